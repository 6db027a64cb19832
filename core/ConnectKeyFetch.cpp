/*
 * Shares one key request among many waiters. join() adds a waiter with its own cancellable
 * operation and starts a transfer when none runs. Each transfer's handlers claim the waiters
 * through finish() by generation, so the report of a stopped or superseded transfer reaches
 * nobody. leave() and stop() drop the transfer once nobody waits for it.
 */
#include "core/ConnectKeyFetch.h"

#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace vuvar {

using platform::HttpError;
using platform::Json;

ConnectKeyFetch& ConnectKeyFetch::shared() {
    static ConnectKeyFetch fetch;
    return fetch;
}

std::shared_ptr<platform::HttpOperation> ConnectKeyFetch::join(RequestBlocks blocks) {
    platform::assertMainThread("ConnectKeyFetch::join");
    // Ids start at 1 and only grow, so a cancelled operation finds its own waiter even after
    // others have joined or left.
    const std::uint64_t id = ++m_nextWaiter;
    // Cancelling removes the waiter at once but posts the cancellation report to the main run
    // loop, so the caller's block does not run inside its own cancel call.
    auto operation = platform::OnceOperation::create([id, netError = blocks.netError] {
        shared().leave(id);
        platform::RunLoop::main().post([netError] {
            if (netError) netError(HttpError::cancelled());
        });
    });
    m_waiters.push_back({id, operation, std::move(blocks)});
    if (!m_request) start();
    return operation;
}

void ConnectKeyFetch::leave(std::uint64_t waiter) {
    std::erase_if(m_waiters, [waiter](const Waiter& w) { return w.id == waiter; });
    // Only the last waiter leaving cancels the transfer; while others still wait, it keeps
    // running.
    if (m_waiters.empty() && m_request) stop();
}

void ConnectKeyFetch::reset() {
    // Dropping a waiter can destroy a screen whose destructor leaves this fetch: the list is moved
    // out first, so leave() never erases from a list that is being cleared.
    std::vector<Waiter> waiters = std::move(m_waiters);
    m_waiters.clear();
    if (m_request) stop();
    waiters.clear();
}

void ConnectKeyFetch::start() {
    // The handlers capture this generation, and stop() and finish() both advance it, so only the
    // handlers of the current transfer act.
    const auto generation = ++m_generation;
    m_request = RequestManager::create(
        RequestManager::GET, KZQAPIUrl::urlForAutorityConnectInfo(), Json(),
        {.success =
             [generation](const Json& data, const Message& msg) {
                 auto key = usableKey(data);
                 // The key is kept before anyone hears of the reply.
                 if (key && shared().m_generation == generation) {
                     RunSession::shared().setConnectInfo(key);
                     KZQRule::setConnectToken(data);
                 }
                 const HttpError noKey{HttpError::Kind::Parse, "key reply holds no usable connect key"};
                 // For a stale generation, finish() gives no waiters, so such a reply stores
                 // nothing and answers no one.
                 for (auto& w : shared().finish(generation)) {
                     if (key) {
                         if (w.blocks.success) w.blocks.success(Json(data), msg);
                     } else if (w.blocks.netError) {
                         w.blocks.netError(noKey);
                     }
                 }
             },
         .dataError =
             [generation](std::int64_t code, const Message& msg) {
                 for (auto& w : shared().finish(generation))
                     if (w.blocks.dataError) w.blocks.dataError(code, msg);
             },
         .netError =
             [generation](const HttpError& error) {
                 for (auto& w : shared().finish(generation))
                     if (w.blocks.netError) w.blocks.netError(error);
             }});
    m_operation = m_request->startRequest();
}

void ConnectKeyFetch::stop() {
    ++m_generation; // the cancelled transfer's report is not for anyone
    if (m_operation) m_operation->cancel();
    m_operation.reset();
    m_request.reset();
}

std::vector<ConnectKeyFetch::Waiter> ConnectKeyFetch::finish(std::uint64_t generation) {
    if (generation != m_generation) return {};
    // Advancing the generation here makes a second report of the same transfer find no waiters.
    ++m_generation;
    m_request.reset();
    m_operation.reset();
    std::vector<Waiter> waiters = std::move(m_waiters);
    m_waiters.clear();
    // A waiter cancelled from here on hears nothing more.
    std::erase_if(waiters, [](const Waiter& w) { return !w.operation->finish(); });
    return waiters;
}

std::shared_ptr<AuthorityConnect> ConnectKeyFetch::usableKey(const Json& data) {
    if (!data.is_object()) return nullptr;
    auto key = std::make_shared<AuthorityConnect>(platform::fromJson<AuthorityConnect>(data));
    // An empty session key or secret counts the same as a missing one, and so does an expiry
    // already reached on the server's clock from the reply.
    if (!key->session_key || key->session_key->empty() || !key->session_secret ||
        key->session_secret->empty() || key->isExpired())
        return nullptr;
    return key;
}

void ConnectKeyFetch::forgetKey() {
    RunSession::shared().setConnectInfo(nullptr);
    KZQRule::setConnectToken(Json());
}

} // namespace vuvar

#include "core/RequestQueue.h"

#include "core/ConnectKeyFetch.h"
#include "core/KZQAPIUrl.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace vuvar {

using platform::HttpError;
using platform::Json;

struct RequestQueue::Queued {
    std::shared_ptr<RequestManager> request;
    bool connectKey = false;
    // A key request is sent through the app-wide key fetch with these.
    RequestBlocks handlers;
    // Sent again once already after the server refused its key.
    bool resentAfterKeyRefusal = false;
};

std::shared_ptr<RequestQueue> RequestQueue::create(std::weak_ptr<Owner> owner) {
    return platform::make<RequestQueue>(std::move(owner));
}

RequestQueue::RequestQueue(platform::CreateKey, std::weak_ptr<Owner> owner) : m_owner(std::move(owner)) {}

RequestQueue::~RequestQueue() {
    if (m_currentOperation && !m_currentOperation->isCancelled()) m_currentOperation->cancel();
}

void RequestQueue::clear() {
    platform::assertMainThread("RequestQueue::clear");
    m_queue.clear();
    m_running = nullptr;
}

std::vector<std::shared_ptr<RequestManager>> RequestQueue::requests() const {
    std::vector<std::shared_ptr<RequestManager>> requests;
    for (const auto& q : m_queue)
        requests.push_back(q->request);
    return requests;
}

void RequestQueue::add(std::int32_t type, const std::string& url, Json params, RequestBlocks blocks) {
    enqueue(type, url, std::move(params), std::move(blocks), false);
}

void RequestQueue::enqueue(std::int32_t type, const std::string& url, Json params, RequestBlocks blocks,
                           bool connectKey) {
    platform::assertMainThread("RequestQueue::add");
    // The handlers know their request only once it is made.
    auto identity = std::make_shared<const RequestManager*>(nullptr);
    auto wrapped = handlers(identity, std::move(blocks), connectKey);
    auto queued = std::make_shared<Queued>();
    queued->connectKey = connectKey;
    if (connectKey) {
        queued->request = RequestManager::create(type, url, std::move(params), {});
        queued->handlers = std::move(wrapped);
    } else {
        queued->request = RequestManager::create(type, url, std::move(params), std::move(wrapped));
    }
    *identity = queued->request.get();
    m_queue.push_back(std::move(queued));
}

RequestBlocks RequestQueue::handlers(const std::shared_ptr<const RequestManager*>& identity,
                                     RequestBlocks blocks, bool connectKey) {
    // Replies outlive the queue by design: they bind to it weakly.
    auto weak = weak_from_this();
    RequestBlocks h;
    h.success = [weak, identity, success = std::move(blocks.success)](Json&& data, const Message& msg) {
        if (auto self = weak.lock()) self->succeeded(*identity, success, std::move(data), msg);
    };
    h.dataError = [weak, identity, dataErrorBlock = std::move(blocks.dataError),
                   connectKey](std::int64_t code, const Message& msg) {
        if (auto self = weak.lock()) self->refused(*identity, dataErrorBlock, code, msg, connectKey);
    };
    h.netError = [weak, identity, netErrorBlock = std::move(blocks.netError)](const HttpError& error) {
        if (error.kind == HttpError::Kind::Cancelled) return;
        if (auto self = weak.lock()) self->failedTransfer(*identity, netErrorBlock, error);
    };
    return h;
}

void RequestQueue::finishRunning(const RequestManager* request) {
    if (m_running == request) m_running = nullptr;
}

void RequestQueue::succeeded(const RequestManager* request, const RequestSuccessBlock& success, Json&& data,
                             const Message& msg) {
    // The owner may go away inside the caller's block (a switch of the window's root): it is kept
    // until the queue is done telling it.
    auto owner = m_owner.lock();
    if (!owner) return;
    finishRunning(request);
    if (success) success(std::move(data), msg);
    // By identity: the reply of a request cleared meanwhile leaves the requests queued since.
    std::erase_if(m_queue, [request](const auto& q) { return q->request.get() == request; });
    if (!m_queue.empty())
        owner->requestQueueGoesOn();
    else
        owner->requestQueueDidFinish();
}

void RequestQueue::refused(const RequestManager* request, const RequestDataErrorBlock& dataErrorBlock,
                           std::int64_t code, const Message& msg, bool connectKey) {
    auto owner = m_owner.lock();
    if (!owner) return;
    finishRunning(request);
    // The server no longer knows the key (it forgot the session): the request goes again at once
    // behind a new key, and its second answer is the one the user sees. Without this, the user
    // would meet a failure view that only a tap on it gets past, towards the same answer.
    if (!connectKey && ConnectKeyFetch::isKeyRefusal(code)) {
        auto queued = std::find_if(m_queue.begin(), m_queue.end(),
                                   [request](const auto& q) { return q->request.get() == request; });
        if (queued != m_queue.end() && !(*queued)->resentAfterKeyRefusal) {
            (*queued)->resentAfterKeyRefusal = true;
            owner->requestQueueGoesOn(); // no key is held now: the key request goes first
            return;
        }
    }
    if (dataErrorBlock) dataErrorBlock(code, msg);
    owner->requestQueueDidFail(code, msg, static_cast<bool>(dataErrorBlock), connectKey);
}

void RequestQueue::failedTransfer(const RequestManager* request, const RequestNetErrorBlock& netErrorBlock,
                                  const HttpError& error) {
    auto owner = m_owner.lock();
    if (!owner) return;
    finishRunning(request);
    if (netErrorBlock) netErrorBlock(error);
    owner->requestQueueDidFailTransfer();
}

void RequestQueue::start() {
    platform::assertMainThread("RequestQueue::start");
    if (!RunSession::shared().connectInfo()) addConnectKeyRequest();
    if (m_queue.empty() || m_running) return;
    auto head = m_queue.front();
    m_running = head->request.get();
    m_currentOperation =
        head->connectKey ? ConnectKeyFetch::shared().join(head->handlers) : head->request->startRequest();
    if (!m_currentOperation && m_running == head->request.get()) m_running = nullptr;
}

void RequestQueue::addConnectKeyRequest() {
    if (std::any_of(m_queue.begin(), m_queue.end(), [](const auto& q) { return q->connectKey; })) return;
    auto failed = platform::ignoreArgs(platform::weakCall(this, &RequestQueue::keyRequestFailed));
    enqueue(RequestManager::GET, KZQAPIUrl::urlForAutorityConnectInfo(), Json(),
            {.dataError = failed, .netError = failed}, true);
    std::rotate(m_queue.rbegin(), m_queue.rbegin() + 1, m_queue.rend());
}

void RequestQueue::keyRequestFailed() {
    if (auto owner = m_owner.lock()) owner->requestQueueKeyRequestFailed();
}

} // namespace vuvar

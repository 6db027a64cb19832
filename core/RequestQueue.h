#pragma once
// A screen's serial queue of server requests. It sends one request at a time, head first, and
// removes a request once it has succeeded. The first failure stops it with the failed request kept
// at its head, so the next start sends that one again. With no connect key held, a start puts a
// key request in front. A request the server refused for its key (1101, 1103) goes again once, at
// once, behind a new key, and only that second answer reaches its caller.
//
// What an outcome means to the user (the loading views, the reply codes, the return to login) is
// the owner's business: the queue tells its owner, which it refers to weakly and keeps alive while
// it tells it. Each go-on (the next request, the resend behind a new key) also goes through the
// owner, so a screen that does more at a start does it then too.
//
// Lifetime: the replies refer to the queue weakly; destroying the queue cancels the transfer of its
// head, whose caller then hears nothing. Main thread only.
#include "core/RequestManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class RequestQueue : public std::enable_shared_from_this<RequestQueue> {
  public:
    class Owner {
      public:
        virtual ~Owner() = default;
        // The queue goes on: the owner starts it the way it always does, which ends in start().
        virtual void requestQueueGoesOn() = 0;
        // The last request succeeded: the queue is empty.
        virtual void requestQueueDidFinish() = 0;
        // The head was answered with a reply code other than success and the queue stopped.
        // `handled` when its caller's data-error block took the answer; `connectKey` for the
        // queue's own key request.
        virtual void requestQueueDidFail(std::int64_t code, const Message& msg, bool handled,
                                         bool connectKey) = 0;
        // The head's transfer failed (not cancelled) and the queue stopped.
        virtual void requestQueueDidFailTransfer() = 0;
        // The queue's key request failed, either way; told before the failure itself.
        virtual void requestQueueKeyRequestFailed() = 0;
    };

    static std::shared_ptr<RequestQueue> create(std::weak_ptr<Owner> owner);
    RequestQueue(platform::CreateKey, std::weak_ptr<Owner> owner);
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    // Appends a GET or POST (RequestManager::GET or POST); starts nothing.
    void add(std::int32_t type, const std::string& url, platform::Json params, RequestBlocks blocks);
    // Puts a connect-key request at the head, unless one is queued already.
    void addConnectKeyRequest();
    // Sends the head (a key request first when no key is held). Ignored while the head is in flight.
    void start();
    // Removes every request. A transfer already running is not cancelled: it no longer counts as
    // the head, so a new start may go ahead, but its reply is still handled as a head's is. Its
    // caller's block runs and the owner is told the outcome (finished, going on when requests were
    // queued since, or failed); it removes nothing from the queue.
    void clear();

    // The queued requests, head first.
    std::vector<std::shared_ptr<RequestManager>> requests() const;
    // What the last start of the head returned.
    const std::shared_ptr<platform::HttpOperation>& currentOperation() const { return m_currentOperation; }
    // True while the head's transfer runs.
    bool isRunning() const { return m_running != nullptr; }

  private:
    struct Queued;

    void enqueue(std::int32_t type, const std::string& url, platform::Json params, RequestBlocks blocks,
                 bool connectKey);
    // The caller's blocks wrapped in the queue's own handling of each outcome.
    RequestBlocks handlers(const std::shared_ptr<const RequestManager*>& identity, RequestBlocks blocks,
                           bool connectKey);
    void succeeded(const RequestManager* request, const RequestSuccessBlock& success, platform::Json&& data,
                   const Message& msg);
    void refused(const RequestManager* request, const RequestDataErrorBlock& dataErrorBlock,
                 std::int64_t code, const Message& msg, bool connectKey);
    void failedTransfer(const RequestManager* request, const RequestNetErrorBlock& netErrorBlock,
                        const platform::HttpError& error);
    void finishRunning(const RequestManager* request);
    void keyRequestFailed();

    std::weak_ptr<Owner> m_owner;
    std::vector<std::shared_ptr<Queued>> m_queue;
    std::shared_ptr<platform::HttpOperation> m_currentOperation;
    const RequestManager* m_running = nullptr;
};

} // namespace vuvar

#pragma once
// The app-wide connect-key fetch, and the keeping and forgetting of the held key.
//
// One "account.authority.getkey" request runs at a time for the whole app: whoever asks while it
// runs waits for the same reply, so screens that all find no key send one request between them.
//  - A reply with code 0 that holds a usable key (session key and secret present, not expired on
//    the server's clock) is kept before any waiter hears of it: held for the run (RunSession) and
//    its copy stored (KZQRule). Waiters then hear success with the reply's data.
//  - A reply with code 0 but no usable key is a malformed reply: waiters hear a transport error
//    (kind Parse), never a success, so no caller takes the lack of a key as a reason to ask again
//    at once.
//  - Other codes and transport failures reach the waiters as they came.
// The server forgetting a key (a restart, or the key's expiry) shows as reply code 1101 or 1103 on
// any request; the request layer then calls forgetKey(), which drops the held key and its copy,
// so the next request fetches a new one instead of signing with the dead one again.
//
// Main thread only.
#include "core/AuthorityConnect.h"
#include "core/RequestManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vuvar {

class ConnectKeyFetch {
  public:
    // The reply codes that say the server no longer knows the key a request was signed with.
    static constexpr std::int64_t kKeyUnknown = 1101;
    static constexpr std::int64_t kKeyRefused = 1103;
    static bool isKeyRefusal(std::int64_t code) { return code == kKeyUnknown || code == kKeyRefused; }

    static ConnectKeyFetch& shared();

    // Waits for the fetch in flight, or starts one; the waiter's blocks (each may be empty) hear
    // its outcome. The operation cancels this waiter alone: its
    // network-error block hears the cancellation once, and the transfer stops when nobody waits
    // for it any more.
    std::shared_ptr<platform::HttpOperation> join(RequestBlocks blocks);
    // Drops every waiter, unanswered, and the transfer (test fixtures whose run loop was reset).
    void reset();

    // The key a key reply's data holds when it is usable, else nothing.
    static std::shared_ptr<AuthorityConnect> usableKey(const platform::Json& data);
    // Forgets the held key and its stored copy.
    static void forgetKey();

  private:
    struct Waiter {
        std::uint64_t id = 0;
        std::shared_ptr<platform::OnceOperation> operation;
        RequestBlocks blocks;
    };

    ConnectKeyFetch() = default;
    void start();
    void stop();
    void leave(std::uint64_t waiter);
    // The waiters of the transfer of that generation, which is over; none for an older one.
    std::vector<Waiter> finish(std::uint64_t generation);

    std::vector<Waiter> m_waiters;
    std::uint64_t m_nextWaiter = 0;
    std::shared_ptr<RequestManager> m_request;
    std::shared_ptr<platform::HttpOperation> m_operation;
    std::uint64_t m_generation = 0;
};

} // namespace vuvar

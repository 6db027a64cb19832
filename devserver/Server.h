#pragma once
// The stand-in company server on 127.0.0.1: the signed service protocol on /app.do, the object
// store (/store/upload, /store/<hash>, its files in the upload folder) and the fixture pictures
// (/pictures/<name>). Every member is safe to call from any thread.
#include "devserver/Hook.h"
#include "devserver/LoggedRequest.h"
#include "devserver/Options.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

class Server {
  public:
    // Loads the fixtures; throws std::runtime_error when one is corrupt or the chosen update
    // notice does not exist.
    explicit Server(Options options);
    ~Server(); // stops
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1 and returns once it accepts connections; throws when it cannot bind.
    void start();
    void stop();
    int port() const;
    std::string baseHost() const; // "127.0.0.1:PORT"

    // The server's clock is the real time plus this offset.
    void setClockOffset(std::chrono::seconds offset);
    std::int64_t now() const; // the server's clock, seconds since the epoch

    // Changes how the next request of that method is answered; hooks of one method queue up.
    void hookNext(const std::string& method, Hook hook);
    // Lets every held answer go (Hook::heldBack), those already waiting and those hooked before now.
    void releaseHeld();
    std::size_t answersHeld() const; // held answers waiting now
    // The next n uploads answer HTTP 500.
    void failNextUploads(int n);

    // The latest service calls (Options::requestLogLength of them), oldest first.
    std::vector<LoggedRequest> requestLog() const;
    std::size_t issuedKeys() const;
    std::size_t heldKeys() const;         // connect keys still kept (expired ones are dropped)
    std::size_t heldUploadTokens() const; // upload tokens still kept (expired ones are dropped)
    std::string lastUpload() const;       // the bytes of the last stored upload, read from its file

    // Forgets every connect key (so the next signed request answers 1101).
    void expireSessionKeys();
    // Forgets every access token (so the next signed-in request answers 1104).
    void revokeTokens();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace devserver

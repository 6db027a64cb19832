#pragma once
// The cloud object store's upload client: puts a block of bytes into the store with an upload
// token. The store's host is the setting server.uploadHost.
#include "platform/foundation/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

class ObjectStoreClient {
  public:
    // The HTTP status of the store's answer and its reply dictionary (null when the answer is not
    // one). A transfer that failed, or a success without a reply dictionary, gives status 0.
    using Completion = std::function<void(long status, const Json& reply)>;

    static ObjectStoreClient& shared();

    // Without a key the store names the object by its content. Called on the main thread; the
    // completion runs later on the main loop.
    void put(std::string data, std::optional<std::string> key, std::string token, Completion completion);
    // http://<server.uploadHost>/store/upload, or empty when no host is configured.
    std::string uploadUrl() const;

  private:
    ObjectStoreClient() = default;
};

} // namespace platform

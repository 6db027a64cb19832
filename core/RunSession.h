#pragma once
// The two run-wide values every request reads when it starts: the held connect key and the
// signed-in steward's access token. None of either at launch; they live for the process.
// A held key whose expiry has passed on the server's clock reads as none. Main thread only.
#include "core/AuthorityConnect.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class RunSession {
  public:
    static RunSession& shared();

    // The held connect key; none when none is held or the held one has expired.
    std::shared_ptr<AuthorityConnect> connectInfo() const;
    void setConnectInfo(std::shared_ptr<AuthorityConnect> key) { m_connectInfo = std::move(key); }
    const std::optional<std::string>& accessToken() const { return m_accessToken; }
    void setAccessToken(std::optional<std::string> token) { m_accessToken = std::move(token); }
    // Back to the launch state (tests).
    void reset();

  private:
    std::shared_ptr<AuthorityConnect> m_connectInfo;
    std::optional<std::string> m_accessToken;
};

} // namespace vuvar

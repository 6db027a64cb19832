/*
 * Holds one session for the whole run, built on first use, and hides an expired connect key from
 * every reader.
 */
#include "core/RunSession.h"

namespace vuvar {

RunSession& RunSession::shared() {
    static RunSession session;
    return session;
}

std::shared_ptr<AuthorityConnect> RunSession::connectInfo() const {
    if (m_connectInfo && m_connectInfo->isExpired()) return nullptr;
    return m_connectInfo;
}

void RunSession::reset() {
    m_connectInfo.reset();
    m_accessToken.reset();
}

} // namespace vuvar

#include "core/RunSession.h"

namespace vuvar {

RunSession& RunSession::shared() {
    static RunSession session;
    return session;
}

void RunSession::reset() {
    m_connectInfo.reset();
    m_accessToken.reset();
}

} // namespace vuvar

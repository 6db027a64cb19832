#include "platform/web/GLibPump.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace platform {

GLibPump::GLibPump(GMainContext* context, std::function<bool()> isBusy)
    : m_context(g_main_context_ref(context)), m_isBusy(std::move(isBusy)) {}

GLibPump::~GLibPump() {
    g_main_context_unref(m_context);
}

std::size_t GLibPump::dispatchReady() {
    return g_main_context_iteration(m_context, FALSE) ? 1 : 0;
}

// One round of what g_main_context_iteration does, with our own bound on the poll: prepare, poll
// the context's descriptors (its wake-up descriptor among them), check, dispatch.
std::size_t GLibPump::waitAndDispatch(Duration timeout) {
    if (!g_main_context_acquire(m_context)) return 0; // another thread owns it: not ours to run
    gint priority = 0;
    g_main_context_prepare(m_context, &priority);
    gint glibTimeout = -1;
    if (m_fds.empty()) m_fds.resize(16);
    gint count;
    while ((count = g_main_context_query(m_context, priority, &glibTimeout, m_fds.data(),
                                         gint(m_fds.size()))) > gint(m_fds.size()))
        m_fds.resize(std::size_t(count));
    const double ms = std::ceil(std::max(0.0, timeout.count()) * 1000);
    const gint ours = ms > 3'600'000 ? 3'600'000 : gint(ms);
    const gint wait = glibTimeout < 0 ? ours : std::min(glibTimeout, ours);
    g_main_context_get_poll_func(m_context)(m_fds.data(), guint(count), wait);
    std::size_t ran = 0;
    if (g_main_context_check(m_context, priority, m_fds.data(), count)) {
        g_main_context_dispatch(m_context);
        ran = 1;
    }
    g_main_context_release(m_context);
    return ran;
}

void GLibPump::wake() {
    g_main_context_wakeup(m_context);
}

bool GLibPump::isBusy() const {
    return m_isBusy && m_isBusy();
}

} // namespace platform

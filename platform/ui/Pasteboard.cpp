/*
 * Each call goes either to the installed store's functions or to the text kept in m_string, and
 * every call but reset checks that it runs on the main thread.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::readString(Answer answer) {
    assertMainThread("Pasteboard");
    if (m_store.read)
        m_store.read(std::move(answer));
    else
        answer(m_string);
}

void Pasteboard::tellPasteCut() const {
    assertMainThread("Pasteboard");
    if (m_store.pasteCut) m_store.pasteCut();
}

bool Pasteboard::hasStrings() const {
    assertMainThread("Pasteboard");
    // A store without `has` is taken to hold a text.
    if (!m_store.read) return !m_string.empty();
    return m_store.has ? m_store.has() : true;
}

void Pasteboard::setString(std::string text) {
    assertMainThread("Pasteboard");
    if (m_store.write)
        m_store.write(text);
    else
        m_string = std::move(text);
}

void Pasteboard::setStore(Store store) {
    assertMainThread("Pasteboard");
    // An incomplete store is replaced by an empty one, so all calls fall back to the kept text.
    if (!store.read || !store.write) store = {};
    m_store = std::move(store);
}

void Pasteboard::reset() {
    m_store = {};
    m_string.clear();
}

} // namespace platform

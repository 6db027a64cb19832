#include "platform/ui/Pasteboard.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

std::string Pasteboard::string() const {
    assertMainThread("Pasteboard");
    return m_store.read ? m_store.read() : m_string;
}

bool Pasteboard::hasStrings() const {
    assertMainThread("Pasteboard");
    return m_store.has ? m_store.has() : !string().empty();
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
    if (!store.read || !store.write) store = {};
    m_store = std::move(store);
}

void Pasteboard::reset() {
    m_store = {};
    m_string.clear();
}

} // namespace platform

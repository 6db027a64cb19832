#include "platform/foundation/LateLibrary.h"

#include "platform/foundation/Log.h"

#include <dlfcn.h>

namespace platform {

void* LateSymbols::find(const char* name) {
    void* symbol = dlsym(m_handle, name);
    if (!symbol && m_missing.empty()) m_missing = name;
    return symbol;
}

void* openLateLibrary(const char* soname) {
    // Local: its symbols stay out of the way of everything loaded after it.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        logLateLibraryFailure(soname, why ? why : "it cannot be opened");
    }
    return handle;
}

void logLateLibraryFailure(const char* soname, const std::string& why) {
    debugLog(std::string("the library ") + soname + " cannot be used: " + why);
}

} // namespace platform

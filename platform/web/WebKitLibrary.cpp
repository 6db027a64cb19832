#include "platform/web/WebKitLibrary.h"

#include "platform/foundation/LateLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

WebKitLibrary& table() {
    static WebKitLibrary* library = new WebKitLibrary(); // never destroyed: pages outlive statics
    return *library;
}

} // namespace

bool loadWebKit(std::string& error) {
    // Loaded by the engine thread as the engine starts; a later start (after a shutdown, or after
    // a start that failed) finds it loaded, or the reason it could not be.
    static std::once_flag once;
    // Never destroyed: the engine thread may still be loading when the process exits.
    static std::string& failure = *new std::string();
    std::call_once(once, [] {
        // The engine brings in some hundred and fifty libraries; opened in one go, they would keep
        // every other thread from starting one until all are in (see openDependenciesInSteps).
        openDependenciesInSteps(VUVAR_WEBKIT_LIBRARY);
        // Kept open for the rest of the run: GTK and the engine cannot be unloaded.
        void* handle = dlopen(VUVAR_WEBKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            failure =
                std::string("the browser engine could not be loaded: ") + (why ? why : VUVAR_WEBKIT_LIBRARY);
        } else {
            WebKitLibrary& library = table();
            LateSymbols find(handle);
#define VUVAR_WEBKIT_FIND(name) find(#name, library.name);
            VUVAR_WEBKIT_FUNCTIONS(VUVAR_WEBKIT_FIND)
#undef VUVAR_WEBKIT_FIND
            if (!find.missing().empty()) failure = "the browser engine's library has no " + find.missing();
        }
    });
    error = failure;
    return failure.empty();
}

const WebKitLibrary& webKit() {
    return table();
}

} // namespace platform

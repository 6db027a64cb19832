/*
 * Gives the process one libcurl table, loaded and globally initialised on first use.
 */
#include "platform/net/CurlLibrary.h"

namespace platform {

namespace {

VUVAR_LATE_ACCESSOR(CurlLibrary, loadCurl, VUVAR_CURL_LIBRARY, VUVAR_CURL_FUNCTIONS)

} // namespace

const CurlLibrary* curlLibrary() {
    // The local static runs this once; a failure stays nullptr and is never retried.
    static const CurlLibrary* const curl = []() -> const CurlLibrary* {
        const CurlLibrary* loaded = loadCurl();
        if (!loaded) return nullptr;
        if (loaded->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            logLateLibraryFailure(VUVAR_CURL_LIBRARY, "it could not be initialised");
            return nullptr;
        }
        return loaded;
    }();
    return curl;
}

} // namespace platform

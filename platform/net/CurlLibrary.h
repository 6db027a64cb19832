#pragma once
// libcurl, loaded when it is first needed instead of by the loader at start: with the libraries it
// pulls in (HTTP/2, IDN, TLS, Kerberos, LDAP, SSH ...) it is the largest share of the app's start,
// and the first screen needs none of it. Requests load it on the network thread; the URL parser
// (Url.h) on the thread that first reads an address (opening a web page, long after launch).
//
// Every call goes through the table: `curlLibrary()->curl_easy_init()`.
#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK // the table's members must not be taken for curl's checking macros
#endif
#include "platform/foundation/LateLibrary.h"

#include <curl/curl.h>

#define VUVAR_CURL_FUNCTIONS(X)                                                                              \
    X(curl_global_init)                                                                                      \
    X(curl_free)                                                                                             \
    X(curl_easy_cleanup)                                                                                     \
    X(curl_easy_getinfo)                                                                                     \
    X(curl_easy_init)                                                                                        \
    X(curl_easy_setopt)                                                                                      \
    X(curl_easy_strerror)                                                                                    \
    X(curl_mime_addpart)                                                                                     \
    X(curl_mime_data)                                                                                        \
    X(curl_mime_filename)                                                                                    \
    X(curl_mime_free)                                                                                        \
    X(curl_mime_init)                                                                                        \
    X(curl_mime_name)                                                                                        \
    X(curl_mime_type)                                                                                        \
    X(curl_multi_add_handle)                                                                                 \
    X(curl_multi_cleanup)                                                                                    \
    X(curl_multi_info_read)                                                                                  \
    X(curl_multi_init)                                                                                       \
    X(curl_multi_perform)                                                                                    \
    X(curl_multi_poll)                                                                                       \
    X(curl_multi_remove_handle)                                                                              \
    X(curl_multi_timeout)                                                                                    \
    X(curl_multi_wakeup)                                                                                     \
    X(curl_slist_append)                                                                                     \
    X(curl_slist_free_all)                                                                                   \
    X(curl_url)                                                                                              \
    X(curl_url_cleanup)                                                                                      \
    X(curl_url_get)                                                                                          \
    X(curl_url_set)

namespace platform {

VUVAR_LATE_TABLE(CurlLibrary, VUVAR_CURL_FUNCTIONS, VUVAR_LATE_MEMBER)

// Loads and initialises libcurl on the first call (other callers wait for it); nullptr when it
// cannot be loaded or initialised, with the reason in the debug log.
const CurlLibrary* curlLibrary();

// What a request that cannot be made without the library says.
inline constexpr const char* kCurlMissing = "the HTTP library could not be loaded";

} // namespace platform

#include "platform/foundation/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define VUVAR_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VUVAR_LEAK_CHECK 1
#endif
#endif
#ifdef VUVAR_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

void endProcess(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#ifdef VUVAR_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::quick_exit(status);
}

} // namespace platform

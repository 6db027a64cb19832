// A library loaded when first needed: its functions come from the library the loader opens, and
// a missing library or function gives no table and says why.
#include "platform/foundation/LateLibrary.h"
#include "platform/foundation/LogCapture.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

namespace {

using platform::LateSymbols;
using platform::LogCapture;

#define ZLIB_FUNCTIONS(X)                                                                                    \
    X(zlibVersion)                                                                                           \
    X(crc32)

VUVAR_LATE_LIBRARY(Zlib, zlibLibrary, "libz.so.1", ZLIB_FUNCTIONS, VUVAR_LATE_MEMBER)

TEST(LateLibrary, FindsTheFunctionsInTheLibraryItOpensOnce) {
    const Zlib* zlib = zlibLibrary();
    ASSERT_TRUE(zlib);
    EXPECT_EQ(zlibLibrary(), zlib);
    // The test itself does not link zlib: these answers come from the library the table opened.
    EXPECT_STREQ(zlib->zlibVersion(), ZLIB_VERSION);
    const char text[] = "vuvar";
    EXPECT_EQ(zlib->crc32(0, reinterpret_cast<const Bytef*>(text), std::strlen(text)), 0x7ec0ecc8u);
}

TEST(LateLibrary, AMissingLibraryOrFunctionGivesNoTableAndSaysWhich) {
    struct Case {
        const char* library;
        const char* said;
    };
    for (const auto& c : {Case{"libvuvar-none.so.0", "libvuvar-none.so.0 cannot be used"},
                          Case{"libz.so.1", "libz.so.1 cannot be used: it has no vuvarMissing"}}) {
        LogCapture log;
        struct Table {
            int (*zlibVersion)() = nullptr;
            int (*vuvarMissing)() = nullptr;
        };
        const auto table = platform::lateTable<Table>(c.library, [](Table& table, LateSymbols& find) {
            find("zlibVersion", table.zlibVersion);
            find("vuvarMissing", table.vuvarMissing);
        });
        EXPECT_FALSE(table) << c.library;
        EXPECT_TRUE(log.containsText(c.said)) << c.library;
    }
}

// The code reader's library pulls in others, some of them through one another: each is opened on
// its own ahead of it, and the library itself is left to its own loading.
TEST(LateLibrary, TheLibrariesALibraryNeedsAreOpenedAheadOfIt) {
    auto loaded = [](const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_NOLOAD) != nullptr; };
    ASSERT_FALSE(loaded("libzbar.so.0"));
    ASSERT_FALSE(loaded("libv4lconvert.so.0")) << "needed only by a library zbar needs";
    platform::openDependenciesInSteps("libzbar.so.0");
    EXPECT_TRUE(loaded("libv4l2.so.0"));
    EXPECT_TRUE(loaded("libv4lconvert.so.0"));
    EXPECT_FALSE(loaded("libzbar.so.0"));
    // A library that is not there has nothing to open.
    platform::openDependenciesInSteps("libvuvar-none.so.0");
}

} // namespace

// The engine's own sanitizer reports (memory it keeps to the end of the process, the types of its
// own objects) are filtered for every test that runs it: both filters must reach the test process,
// or the engine's "invalid vptr" reports fail web tests at random.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(EngineSanitizerFilter, BothFiltersReachTheTestProcess) {
    const auto leaks = environment("LSAN_OPTIONS");
    if (leaks.find("engine-lsan.supp") == std::string::npos)
        GTEST_SKIP() << "not started by ctest with the engine's filters";
    const auto undefined = environment("UBSAN_OPTIONS");
    EXPECT_NE(undefined.find("suppressions="), std::string::npos) << undefined;
    EXPECT_NE(undefined.find("engine-ubsan.supp"), std::string::npos) << undefined;
    EXPECT_NE(undefined.find("halt_on_error=1"), std::string::npos) << undefined;
}

} // namespace

#pragma once
// A test with a fresh key window of the phone's screen size on the manual clock, in a temporary
// data directory. Tests of the app's own screens use AppWindowTest, which puts the app's state
// back too.
#include "tests/support/PlatformTest.h"

namespace support {

class WindowTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        showWindow();
    }
};

} // namespace support

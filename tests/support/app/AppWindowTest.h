#pragma once
// A key window on the manual clock for tests of the app's own screens: the app's process-wide
// state is put back too.
#include "tests/support/WindowTest.h"
#include "tests/support/app/AppState.h"

namespace support {

class AppWindowTest : public WindowTest {
  protected:
    void resetState() override { resetAppState(); }
};

} // namespace support

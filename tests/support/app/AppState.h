#pragma once
// The one reset of the process-wide state the app keeps between tests: the session and its flags,
// the URL table, the base screens' shared state, the platform's services and overlays, the device
// overrides. Every fixture that starts or ends a test of app code calls it, so a new singleton is
// reset in one place and no fixture forgets one. Call it with the test's temporary data directory
// in place: the URL table reads the store of the current directory. The run loop and the data
// directory stay the fixture's business.
namespace support {

void resetAppState();

} // namespace support

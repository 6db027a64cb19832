#pragma once
// A clean launch state for tests of the app's code: a temporary data directory, the manual clock, no
// connect key or access token, and the URL table reading the fresh store. A test that talks to the
// stand-in server starts it with startServer(); one that shows screens makes its key window with
// showWindow(). Everything is taken down in the reverse order, the window's screens first.
#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "tests/support/DevServer.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/app/AppState.h"

#include <memory>
#include <string>

namespace vuvar::test {

class CoreTest : public support::PlatformTest {
  protected:
    using PlatformTest::PlatformTest;

    void resetState() override { support::resetAppState(); }
    void TearDown() override {
        PlatformTest::TearDown();
        server.reset();
        // The URL table reads the store of the data directory in use before the test's.
        KZQAPIUrl::sharedInstance().reload();
    }

    // Starts the stand-in server and points the URL table at it.
    void startServer() {
        server = support::DevServer::start();
        KZQAPIUrl::sharedInstance().setRootDomain(server->host());
    }

    // Holds a connect key whose clock agrees with the phone's.
    void holdKey(const std::string& ver = "1.0", const std::string& key = "K",
                 const std::string& secret = "S") {
        auto connect = std::make_shared<AuthorityConnect>();
        connect->ver = ver;
        connect->session_key = key;
        connect->session_secret = secret;
        connect->setTimestamp(clock->now());
        RunSession::shared().setConnectInfo(connect);
    }

    std::unique_ptr<support::DevServer> server;
};

} // namespace vuvar::test

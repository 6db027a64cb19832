#pragma once
// Publishing tests: the stand-in server as the app's server and object store with the steward
// signed in, a key window with a navigation stack, pictures stored in the object store under
// their hashes, and what the server was sent.
#include "tests/media/MediaFixture.h"
#include "tests/support/ReplyFaults.h"

#include "app/ScreenTargets.h"
#include "core/KZQRule.h"
#include "devserver/Server.h"
#include "platform/foundation/Digest.h"
#include "uikit/ZIZAlertView.h"

#include <string>
#include <vector>

namespace vuvar::test {

class PublishTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The forms' community row opens the app's community chooser.
        registerScreenTargets();
        connectServer();
        // Signed in this run: a refusal does not send the steward back to the login screen.
        KZQRule::instanceSingleton().didSuccessLogin = true;
        mount();
    }

    // A picture kept in the object store; its hash.
    std::string storedPicture(int n) {
        const std::string bytes = support::markedPicture(20 + n, 20)->pngData();
        const auto hash = platform::sha1Hex(bytes);
        EXPECT_TRUE(
            platform::writeFileAtomically(std::filesystem::path(server->options().uploadDir) / hash, bytes));
        return hash;
    }
    // The params of every request for that method, in order.
    std::vector<platform::Json> sent(const std::string& method) const {
        std::vector<platform::Json> params;
        for (const auto& request : server->server().requestLog())
            if (request.method == method) {
                auto it = request.fields.find("params");
                params.push_back(it == request.fields.end()
                                     ? platform::Json()
                                     : platform::parseJson(it->second).value_or(platform::Json()));
            }
        return params;
    }
    // Lets a tip leave.
    void letTipGo() { settle(2.0); }
};

} // namespace vuvar::test

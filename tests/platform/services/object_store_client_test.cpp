// The upload client against the stand-in server's object store.
#include "ServicesFixture.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ObjectStoreClient.h"
#include "tests/devserver/client.h"
#include "tests/support/DevServer.h"

#include <optional>
#include <string>

using namespace platform;
using services_test::ServicesTest;

namespace {

// Each test starts its own dev server and points the upload host setting at it before any upload.
class ObjectStoreUpload : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        pointUploadsAt(dev->host());
    }

    // The upload host is a setting; the data directory's settings file overrides it.
    void pointUploadsAt(const std::string& host) {
        // Writes the overriding settings file, then reloads. The ASSERT confirms that Settings now
        // answers with the new host, including "" as used in
        // AFailedTransferGivesStatusZeroAndNoReply.
        ASSERT_TRUE(writeFileAtomically(appDataDir() / "settings.json",
                                        writeJson({{"server", {{"uploadHost", host}}}})));
        setAppDataDir(appDataDir()); // the settings reload with the directory
        ASSERT_EQ(Settings::shared().string("server.uploadHost"), host);
    }

    // A token issued the way the app gets one: signed in, then asked for.
    std::string uploadToken() {
        // Follows the same steps as the app: getkey, signIn with that key, then a signed getToken
        // call carrying the access token. If the reply has no uploadToken, an empty string comes
        // back, which the tests assert against.
        devserver_test::Client client(*dev);
        auto key = client.getkey();
        auto accessToken = client.signIn(key);
        auto reply = client.get(devserver_test::Client::signedCall("base.QiniuService.getToken",
                                                                   {{"accessToken", accessToken}}, key));
        return reply["data"]["infos"].value("uploadToken", "");
    }

    // status starts at -1, so a put whose answer never came can be told apart from a failed
    // transfer, which gives 0.
    struct Answer {
        long status = -1;
        Json reply;
    };
    // Starts an upload and waits for its callback. EXPECT_FALSE checks that the answer is not
    // given synchronously inside put(), then waitUntil polls until it arrives. With no answer,
    // Answer{} is returned: status -1 and a null reply.
    Answer put(const std::string& data, std::optional<std::string> key, const std::string& token) {
        std::optional<Answer> answer;
        ObjectStoreClient::shared().put(data, std::move(key), token, [&](long status, const Json& reply) {
            answer = Answer{status, reply};
        });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        EXPECT_TRUE(support::waitUntil([&] { return answer.has_value(); }, "the object store's answer"));
        return answer.value_or(Answer{});
    }

    // Made when the fixture is constructed, before SetUp reads its host. A test may reset it to
    // stop the server.
    std::unique_ptr<support::DevServer> dev = support::DevServer::start();
};

} // namespace

TEST_F(ObjectStoreUpload, AGoodTokenStoresTheBytesUnderTheirHash) {
    // The explicit length keeps the embedded zero byte in the data, where a plain char*
    // constructor would stop. The upload must carry the bytes past it.
    const std::string bytes("\xff\xd8\xff\xe0 picture bytes \0 with a zero", 30);
    auto token = uploadToken();
    ASSERT_FALSE(token.empty());

    // With no key, the object is stored under its content, so the reply's hash is the SHA-1 of the
    // bytes sent.
    auto answer = put(bytes, std::nullopt, token);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.reply["hash"], sha1Hex(bytes));
    EXPECT_EQ(dev->server().lastUpload(), bytes);

    auto named = put("named bytes", std::string("avatar/20001"), token);
    EXPECT_EQ(named.status, 200);
    EXPECT_EQ(named.reply["key"], "avatar/20001");
    EXPECT_EQ(named.reply["hash"], sha1Hex("named bytes"));
}

TEST_F(ObjectStoreUpload, TheStoresRefusalsComeBackWithTheirStatus) {
    auto token = uploadToken();
    struct Case {
        const char* what;
        std::string token;
        int failing;
        long status;
    };
    // Cases run in order. failNextUploads(1) fails only the next upload, with 500, and the row
    // after it shows the store working again with the same token.
    const Case cases[] = {
        {"unknown token", "not-a-token", 0, 401},
        {"store unavailable", token, 1, 500},
        {"and then fine again", token, 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.failing) dev->server().failNextUploads(c.failing);
        auto answer = put("bytes", std::nullopt, c.token);
        EXPECT_EQ(answer.status, c.status);
        // A refusal still comes with an object body, unlike a failed transfer.
        EXPECT_TRUE(answer.reply.is_object()) << answer.reply.dump();
    }
}

TEST_F(ObjectStoreUpload, AFailedTransferGivesStatusZeroAndNoReply) {
    auto token = uploadToken();
    auto host = dev->host();
    // Destroying the server closes its port, so the transfer itself fails and the callback gets
    // status 0 and a null reply.
    dev.reset(); // nothing listens there any more
    auto answer = put("bytes", std::nullopt, token);
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(answer.reply.is_null());

    // An empty upload host gives the same status 0 and null reply as an unreachable one.
    pointUploadsAt("");
    auto unconfigured = put("bytes", std::nullopt, token);
    EXPECT_EQ(unconfigured.status, 0);
    EXPECT_TRUE(unconfigured.reply.is_null());
}

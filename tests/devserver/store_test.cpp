#include "tests/devserver/client.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using devserver_test::Client;
using devserver_test::codeOf;
using platform::Json;

namespace {

// The smallest PNG header is enough for the store to call it a picture.
const std::string pngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR-picture", 15);

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class ObjectStore : public ::testing::Test {
  protected:
    httplib::Result upload(const std::string& token, const std::optional<std::string>& file,
                           const std::string& key = "") {
        httplib::MultipartFormDataItems items{{"token", token, "", ""}};
        if (file) items.push_back({"file", *file, "photo.png", "image/png"});
        if (!key.empty()) items.push_back({"key", key, "", ""});
        return client.http.Post("/store/upload", items);
    }
    std::string uploadToken() {
        auto key = client.getkey();
        auto reply = client.get(
            Client::signedCall("base.QiniuService.getToken", {{"accessToken", client.signIn(key)}}, key));
        return reply["data"]["infos"].value("uploadToken", "");
    }

    std::unique_ptr<support::DevServer> dev = support::DevServer::start();
    devserver::Server& server = dev->server();
    Client client{*dev};
};

TEST_F(ObjectStore, StoresUnderTheContentDigestAndServesItBack) {
    auto res = upload(uploadToken(), pngBytes);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto reply = platform::parseJson(res->body).value_or(nullptr);
    EXPECT_EQ(reply["hash"], platform::sha1Hex(pngBytes));
    EXPECT_EQ(reply["key"], reply["hash"]);
    EXPECT_EQ(server.lastUpload(), pngBytes);

    auto back = client.http.Get("/store/" + platform::sha1Hex(pngBytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200);
    EXPECT_EQ(back->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(back->body, pngBytes);

    auto named = upload(uploadToken(), "plain bytes", "notes.txt");
    ASSERT_TRUE(named);
    EXPECT_EQ(platform::parseJson(named->body).value_or(nullptr)["key"], "notes.txt");
    auto byKey = client.http.Get("/store/notes.txt");
    ASSERT_TRUE(byKey);
    EXPECT_EQ(byKey->body, "plain bytes");
}

TEST_F(ObjectStore, RejectsBadTokensAndMissingFiles) {
    const std::string token = uploadToken();
    const struct {
        const char* what;
        std::string token;
        std::optional<std::string> file;
        int status;
        const char* error;
    } cases[] = {
        {"unknown token", "not-issued", pngBytes, 401, "bad token"},
        {"empty token", "", pngBytes, 401, "bad token"},
        {"no file", token, std::nullopt, 400, "missing file"},
    };
    for (const auto& c : cases) {
        auto res = upload(c.token, c.file);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        EXPECT_EQ(platform::parseJson(res->body).value_or(nullptr)["error"], c.error) << c.what;
    }
    EXPECT_EQ(server.lastUpload(), "");
}

TEST_F(ObjectStore, FailsTheNextUploadsWhenAsked) {
    const std::string token = uploadToken();
    server.failNextUploads(2);
    for (int expected : {500, 500, 200}) {
        auto res = upload(token, pngBytes);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, expected);
    }
}

TEST(ObjectStoreLimit, RejectsFilesOverTheLimit) {
    devserver::Options options;
    options.uploadLimit = 16;
    auto dev = support::DevServer::start(options);
    Client client{*dev};
    auto key = client.getkey();
    auto token = client
                     .get(Client::signedCall("base.QiniuService.getToken",
                                             {{"accessToken", client.signIn(key)}}, key))["data"]["infos"]
                     .value("uploadToken", "");
    for (auto [size, status] : {std::pair{16, 200}, std::pair{17, 413}}) {
        httplib::MultipartFormDataItems items{
            {"token", token, "", ""}, {"file", std::string(static_cast<std::size_t>(size), 'x'), "f", ""}};
        auto res = client.http.Post("/store/upload", items);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, status) << size;
    }
}

TEST(Pictures, ServesOnlyPlainFilesOfThePictureFolder) {
    support::TempDir data;
    writeFile(data.path() / "pictures" / "start_advert.png", pngBytes);
    writeFile(data.path() / "pictures" / ".hidden.png", pngBytes);
    writeFile(data.path() / "pictures" / "sub" / "inner.png", pngBytes);
    writeFile(data.path() / "secret.png", pngBytes);
    auto dev = support::DevServer::start(data.path());
    Client client{*dev};

    auto res = client.http.Get("/pictures/start_advert.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(res->body, pngBytes);

    for (const char* path : {"/pictures/../secret.png", "/pictures/%2e%2e/secret.png",
                             "/pictures/..%2fsecret.png", "/pictures/%2E%2E%2Fsecret.png",
                             "/pictures/.hidden.png", "/pictures/sub/inner.png", "/pictures/sub%2finner.png",
                             "/pictures/sub", "/pictures/missing.png", "/pictures/%2Fetc%2Fpasswd"}) {
        auto refused = client.http.Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
        EXPECT_NE(refused->body, pngBytes) << path;
    }
}

TEST(Pictures, ShipsTheStartAdvert) {
    auto dev = support::DevServer::start();
    Client client{*dev};
    auto res = client.http.Get("/pictures/start_advert.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
}

TEST(Fixtures, CorruptFixturesStopTheServerWithAClearError) {
    for (const char* stewards :
         {"[{\"staffNo\": \"1\"", "{}", R"([{"staffNo": "1", "password": "p"}])",
          R"([{"staffNo": "1", "password": "p", "uid": "2", "name": "n", "communities": 3}])"}) {
        support::TempDir data;
        writeFile(data.path() / "stewards.json", stewards);
        devserver::Options options;
        options.dataDir = data.path().string();
        try {
            devserver::Server server(options);
            ADD_FAILURE() << "accepted " << stewards;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("stewards.json"), std::string::npos) << e.what();
        }
    }
}

} // namespace

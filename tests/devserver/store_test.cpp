/*
 * Tests the development server's object store over HTTP. Each upload gets a token through a
 * connect key and a sign-in, posts a multipart form to /store/upload, and is read back from
 * /store/<key>. The ObjectStore fixture builds the forms and fetches tokens. Other tests start
 * their own server with a changed upload folder or size limit. The tests check that uploads live
 * on disk and not in memory, that tokens expire by the server's adjustable clock, that refused
 * uploads leave no file, and that bad fixture files or picture paths are refused.
 */
#include "devserver/Store.h"
#include "tests/devserver/client.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

using devserver_test::Client;
using devserver_test::codeOf;
using platform::Json;

namespace {

// The smallest PNG header is enough for the store to call it a picture.
const std::string pngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR-picture", 15);

// Creates parent folders so tests can place files at nested paths; it is also used to put a plain
// file where a folder is expected.
void writeStoreFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Reads the whole file as bytes; a missing file gives an empty string because the stream starts
// out failed.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names of the files in a folder, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overload makes a missing folder give an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    // Sorted because the order of directory entries is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

// The resident memory of this process in bytes, from /proc.
std::size_t residentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024; // in kB
    // 0 when no VmRSS line is found.
    return 0;
}

// A token issued the way the app gets one: a connect key, signed in, then asked for.
std::string uploadTokenFrom(Client& client) {
    // Every call fetches a new connect key and signs in again, so each token is newly issued.
    auto key = client.getkey();
    auto reply = client.get(
        Client::signedCall("base.QiniuService.getToken", {{"accessToken", client.signIn(key)}}, key));
    // An empty string when the reply has no uploadToken, which the store answers like any other
    // bad token.
    return reply["data"]["infos"].value("uploadToken", "");
}

class ObjectStore : public devserver_test::ServerTest {
  protected:
    httplib::Result upload(const std::string& token, const std::optional<std::string>& file,
                           const std::string& key = "") {
        // An empty optional file leaves the file part out, so a form without one can be tested; a
        // key part is added only when it is non-empty.
        httplib::MultipartFormDataItems items{{"token", token, "", ""}};
        if (file) items.push_back({"file", *file, "photo.png", "image/png"});
        if (!key.empty()) items.push_back({"key", key, "", ""});
        return client->http.Post("/store/upload", items);
    }
    // The HTTP status of the answer, or -1 without one.
    int uploadStatus(const std::string& token, const std::string& file) {
        auto res = upload(token, file);
        // Gives -1 when no HTTP response came back at all, for example on a dropped connection.
        return res ? res->status : -1;
    }
    std::string uploadToken() { return uploadTokenFrom(*client); }

    // The folder the running server writes uploads into, taken from its own options.
    std::filesystem::path uploadDir() const { return dev->options().uploadDir; }
};

TEST_F(ObjectStore, StoresUnderTheContentDigestAndServesItBack) {
    auto res = upload(uploadToken(), pngBytes);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto reply = platform::parseJson(res->body).value_or(nullptr);
    // Without a key part the hash is the SHA-1 hex of the bytes, and the key equals it.
    EXPECT_EQ(reply["hash"], platform::sha1Hex(pngBytes));
    EXPECT_EQ(reply["key"], reply["hash"]);
    EXPECT_EQ(server().lastUpload(), pngBytes);

    auto back = client->http.Get("/store/" + platform::sha1Hex(pngBytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200);
    EXPECT_EQ(back->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(back->body, pngBytes);

    // With a key part, the object is stored and served under that key.
    auto named = upload(uploadToken(), "plain bytes", "notes.txt");
    ASSERT_TRUE(named);
    EXPECT_EQ(platform::parseJson(named->body).value_or(nullptr)["key"], "notes.txt");
    auto byKey = client->http.Get("/store/notes.txt");
    ASSERT_TRUE(byKey);
    EXPECT_EQ(byKey->body, "plain bytes");
}

TEST_F(ObjectStore, KeepsEachUploadAsAFileAndServesItFromThere) {
    auto res = upload(uploadToken(), pngBytes, "avatar/20001");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const std::string hash = platform::sha1Hex(pngBytes);
    // Even with the key avatar/20001, the folder holds only one file, named by the hash rather
    // than by the key.
    EXPECT_EQ(filesIn(uploadDir()), std::vector<std::string>{hash});
    EXPECT_EQ(readFile(uploadDir() / hash), pngBytes);

    // Nothing of the upload stays in memory: without its file the store has nothing to give.
    std::filesystem::remove(uploadDir() / hash);
    for (const std::string& name : {hash, std::string("avatar/20001")}) {
        auto gone = client->http.Get("/store/" + name);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->status, 404) << name;
    }
    EXPECT_EQ(server().lastUpload(), "");
}

TEST_F(ObjectStore, RefusedUploadsLeaveNoFileBehind) {
    const std::string token = uploadToken();
    // A token that was never issued gets 401.
    EXPECT_EQ(uploadStatus("not-issued", pngBytes), 401);
    // The count of 1 makes only the next upload answer 500.
    server().failNextUploads(1);
    EXPECT_EQ(uploadStatus(token, pngBytes), 500);
    // A raw body that is not multipart gets 400.
    auto notMultipart = client->http.Post("/store/upload", pngBytes, "image/png");
    ASSERT_TRUE(notMultipart);
    EXPECT_EQ(notMultipart->status, 400);
    // A form part other than the file is small; a huge one is refused, not kept in memory.
    httplib::MultipartFormDataItems longKey{{"token", token, "", ""},
                                            {"file", pngBytes, "photo.png", "image/png"},
                                            {"key", std::string(8192, 'k'), "", ""}};
    auto refused = client->http.Post("/store/upload", longKey);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    // After the four refused uploads the folder has to be empty; the next line shows that a good
    // upload still succeeds on the same client.
    EXPECT_EQ(filesIn(uploadDir()), std::vector<std::string>{});
    EXPECT_EQ(uploadStatus(token, pngBytes), 200) << "the connection still serves";
}

TEST_F(ObjectStore, UploadTokensExpireAndAreThenDropped) {
    const std::string token = uploadToken();
    // Issuing one token leaves exactly one held.
    EXPECT_EQ(server().heldUploadTokens(), 1u);
    // setClockOffset moves the server's clock forward: at the lifetime minus 60 s the token still
    // works, and at the lifetime plus 60 s it is refused as "bad token".
    server().setClockOffset(std::chrono::seconds(devserver::Store::uploadTokenLifetime - 60));
    EXPECT_EQ(uploadStatus(token, pngBytes), 200) << "a token a minute from its expiry";
    server().setClockOffset(std::chrono::seconds(devserver::Store::uploadTokenLifetime + 60));
    auto expired = upload(token, "other bytes");
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->status, 401);
    EXPECT_EQ(platform::parseJson(expired->body).value_or(nullptr)["error"], "bad token");

    const std::string fresh = uploadToken();
    EXPECT_EQ(uploadStatus(fresh, "other bytes"), 200);
    // After a fresh token, still only one is held, so the expired token was dropped rather than
    // kept.
    EXPECT_EQ(server().heldUploadTokens(), 1u);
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
        // Each refusal gives its reason in a JSON error field.
        EXPECT_EQ(platform::parseJson(res->body).value_or(nullptr)["error"], c.error) << c.what;
    }
    EXPECT_EQ(server().lastUpload(), "");
}

TEST_F(ObjectStore, FailsTheNextUploadsWhenAsked) {
    const std::string token = uploadToken();
    server().failNextUploads(2);
    // A count of 2 fails two uploads in a row and the third succeeds, so the count goes down by
    // one for each upload.
    for (int expected : {500, 500, 200}) {
        auto res = upload(token, pngBytes);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, expected);
    }
}

TEST_F(ObjectStore, TwentyUploadsOf19MegabytesGoToDiskNotToMemory) {
    const std::string token = uploadToken();
    // One buffer for every upload, sent without copies, so that the memory measured is the server's.
    std::string payload(19 * 1024 * 1024, 'p');
    const std::string boundary = "vuvar-boundary-7d1e";
    // A multipart body built by hand: head holds the token part and the file part's headers, and
    // tail closes the boundary.
    const std::string head = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" +
                             token + "\r\n--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"big\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n";
    const std::string tail = "\r\n--" + boundary + "--\r\n";
    // Asked for a range of the total length, the provider subtracts each part's size from offset
    // until offset falls inside a part, then writes up to that part's end; for an offset of
    // head.size() + 5 it skips head and writes from payload[5].
    auto send = [&] {
        const std::string_view parts[] = {head, payload, tail};
        return client->http.Post(
            "/store/upload", head.size() + payload.size() + tail.size(),
            [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                for (std::string_view part : parts) {
                    if (offset >= part.size()) {
                        offset -= part.size();
                        continue;
                    }
                    return sink.write(part.data() + offset, std::min(length, part.size() - offset));
                }
                // Returns false when the offset lies past all three parts.
                return false;
            },
            "multipart/form-data; boundary=" + boundary);
    };

    std::size_t before = 0;
    // 21 uploads: number 0 warms up and sets the baseline, and the next 20 are measured.
    for (int i = 0; i <= 20; ++i) {
        // Writes a distinct label into the first bytes so that every upload has its own hash and
        // file; snprintf writes at most 16 bytes, the terminator included.
        std::snprintf(payload.data(), 16, "upload %04d", i);
        auto res = send();
        ASSERT_TRUE(res) << i;
        ASSERT_EQ(res->status, 200) << i << " " << res->body;
        const std::string hash = platform::sha1Hex(payload);
        EXPECT_EQ(platform::parseJson(res->body).value_or(nullptr)["hash"], hash) << i;
        EXPECT_EQ(std::filesystem::file_size(uploadDir() / hash), payload.size()) << i;
        std::filesystem::remove(uploadDir() / hash); // the disk need not hold all of them
        if (i == 0) before = residentBytes();        // after one upload: the workers and buffers exist
    }
    // 20 uploads of 19 MB kept in memory would add 380 MB.
    const std::size_t after = residentBytes();
    // Allows 64 MiB of growth, against the 380 MB that keeping 20 uploads in memory would take.
    EXPECT_LT(after, before + 64 * 1024 * 1024) << "resident memory grew from " << before << " to " << after;
}

TEST(ObjectStoreFolder, AFolderThatCannotBeWrittenAnswers500AndKeepsNothing) {
    support::TempDir dir;
    // A plain file stands where the upload folder should be, so writing an upload there fails.
    writeStoreFile(dir.path() / "not-a-folder", "x");
    devserver::Options options;
    options.uploadDir = (dir.path() / "not-a-folder").string();
    auto dev = support::DevServer::start(options);
    Client client{*dev};
    auto token = uploadTokenFrom(client);
    httplib::MultipartFormDataItems items{{"token", token, "", ""},
                                          {"file", pngBytes, "photo.png", "image/png"}};
    auto res = client.http.Post("/store/upload", items);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    EXPECT_EQ(platform::parseJson(res->body).value_or(nullptr)["error"], "cannot write the upload");
    EXPECT_EQ(dev->server().lastUpload(), "");
}

TEST(ObjectStoreLimit, RejectsFilesOverTheLimit) {
    devserver::Options options;
    // A 16-byte file is accepted and a 17-byte one gets 413, so a file of exactly the limit
    // passes.
    options.uploadLimit = 16;
    auto dev = support::DevServer::start(options);
    Client client{*dev};
    auto token = uploadTokenFrom(client);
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
    writeStoreFile(data.path() / "pictures" / "start_advert.png", pngBytes);
    writeStoreFile(data.path() / "pictures" / ".hidden.png", pngBytes);
    writeStoreFile(data.path() / "pictures" / "sub" / "inner.png", pngBytes);
    writeStoreFile(data.path() / "secret.png", pngBytes);
    auto dev = support::DevServer::start(data.path());
    Client client{*dev};

    auto res = client.http.Get("/pictures/start_advert.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(res->body, pngBytes);

    // Plain and encoded dot-dot paths, encoded slashes, a hidden file, a subfolder and its file,
    // and a missing name all get 404, and the body must not be the picture.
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
    // Truncated JSON, an object instead of an array, an entry with only staffNo and password, and
    // communities given as a number; each has to throw an error that names the file.
    for (const char* stewards :
         {"[{\"staffNo\": \"1\"", "{}", R"([{"staffNo": "1", "password": "p"}])",
          R"([{"staffNo": "1", "password": "p", "uid": "2", "name": "n", "communities": 3}])"}) {
        support::TempDir data;
        writeStoreFile(data.path() / "stewards.json", stewards);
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

// A fixture file rewritten between two starts is read anew, even at once and at the same size.
TEST(Fixtures, AFileRewrittenBetweenStartsIsReadAnew) {
    support::TempDir data;
    devserver::Options options;
    options.dataDir = data.path().string();
    writeStoreFile(data.path() / "adverts.json", "[1]");
    { devserver::Server first(options); }
    // "[1]" and "[1 " are both 3 bytes, so the second server must read the content again rather
    // than go by an unchanged size.
    writeStoreFile(data.path() / "adverts.json", "[1 ");
    try {
        devserver::Server second(options);
        ADD_FAILURE() << "a server started on the file as it was before";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("adverts.json"), std::string::npos) << e.what();
    }
}

} // namespace

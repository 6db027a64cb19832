/*
 * Exercises the app's on-disk storage: where the app data folder comes from and how switching it
 * reopens the standard stores, writeFileAtomically and moveAside, UserDefaults, and the Keychain
 * file. The stores are expected to write each change to disk at once without leaving temporaries,
 * to move a damaged file aside under a timestamped name and start empty, and to leave alone an
 * unreadable file, a FIFO, or a file reached through another name. support::TempHome and TempDir
 * give each test folders of its own, and EnvGuard and the umask changes are undone within each
 * test, so later tests see the process as it was.
 */
#include "platform/foundation/AppData.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/NestedJson.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unreadable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <pwd.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Sets or clears environment variables for one scope and puts the old values back.
class EnvGuard {
  public:
    // Only the first value seen for a name is saved, so setting it twice in one scope still
    // restores what the process had before the guard.
    void set(const std::string& name, const std::optional<std::string>& value) {
        if (!m_saved.contains(name)) {
            const char* old = std::getenv(name.c_str());
            // nullopt records that the variable was unset, so the destructor unsets it instead of
            // setting it empty.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Restores every saved name, in whatever order they were set.
    ~EnvGuard() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

  private:
    // One entry per variable this guard has touched.
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Compared against an exact set to prove no temporary or moved-aside file was left beside a store.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A missing or unreadable file becomes a fixed marker text, so a comparison fails showing a
// readable value instead of reading an empty optional.
std::string contentOf(const fs::path& p) {
    return readFile(p).value_or("<unreadable>");
}

// Keeps the permission bits plus the set-id and sticky bits, dropping the file type; a failed stat
// is reported and yields 0.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// An ASSERT here returns only from this helper; the caller goes on with the failure recorded.
void writeRaw(const fs::path& p, const std::string& bytes) {
    ASSERT_TRUE(writeFileAtomically(p, bytes));
}

} // namespace

// --- the app data directory -------------------------------------------------------------------

TEST(AppDataDir, ResolvesFromTheEnvironmentInOrder) {
    // The expected folder for the last case, where HOME is unset.
    const fs::path passwdHome = getpwuid(getuid())->pw_dir;
    struct Case {
        const char* name;
        std::optional<std::string> vuvarHome, xdgDataHome, home;
        fs::path expected;
    };
    // The order is VUVAR_HOME as given, else an absolute XDG_DATA_HOME plus "vuvar", else HOME
    // plus ".local/share/vuvar", else the password database's home. For example, an empty
    // VUVAR_HOME with XDG_DATA_HOME "/xdg" gives "/xdg/vuvar", and a relative "rel/xdg" is passed
    // over for "/h/.local/share/vuvar".
    const Case cases[] = {
        {"VUVAR_HOME wins", "/v/home", "/xdg", "/h", "/v/home"},
        {"empty VUVAR_HOME is unset", "", "/xdg", "/h", "/xdg/vuvar"},
        {"XDG_DATA_HOME next", std::nullopt, "/xdg", "/h", "/xdg/vuvar"},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, "rel/xdg", "/h", "/h/.local/share/vuvar"},
        {"HOME last", std::nullopt, std::nullopt, "/h", "/h/.local/share/vuvar"},
        {"no HOME: the password database", std::nullopt, std::nullopt, std::nullopt,
         passwdHome / ".local/share/vuvar"},
    };
    for (const auto& c : cases) {
        // A guard per case, so each case starts from the process's own environment.
        EnvGuard env;
        env.set("VUVAR_HOME", c.vuvarHome);
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", c.home);
        EXPECT_EQ(defaultAppDataDir(), c.expected) << c.name;
    }
}

TEST(AppDataDir, WithoutAnOverrideUsesTheEnvironmentAndCreatesTheFolder) {
    support::TempDir tmp;
    const fs::path wanted = tmp.path() / "a" / "b" / "home";
    EnvGuard env;
    env.set("VUVAR_HOME", wanted.string());
    // The override in force is saved and cleared so that appDataDir() has to fall back to the
    // environment.
    const auto previous = appDataDirOverride();
    setAppDataDir({});

    // The wanted folder, with its missing parents a and b, must exist once appDataDir() has been
    // asked for.
    EXPECT_EQ(appDataDir(), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));

    // Puts the saved override back, or an empty path when there was none.
    setAppDataDir(previous.value_or(fs::path()));
}

TEST(AppDataDir, SwitchingTheFolderReopensTheStandardStoresAndTempHomePutsItBack) {
    support::TempHome outer;
    // These go into the outer home's files, which must still hold them after the inner home ends.
    UserDefaults::standard().setString("who", "outer");
    Keychain::standard().set("secret", "outer-secret");
    const std::string outerDevice = Keychain::standard().deviceIdentifier();
    {
        // A new home must change the generation; the standard stores then open in the inner
        // folder, where neither value nor the outer device identifier exists.
        const unsigned before = appDataGeneration();
        support::TempHome inner;
        EXPECT_NE(appDataGeneration(), before);
        EXPECT_EQ(appDataDir(), inner.path());
        EXPECT_EQ(UserDefaults::standard().file(), inner.path() / "defaults.json");
        EXPECT_EQ(UserDefaults::standard().stringForKey("who"), std::nullopt);
        EXPECT_EQ(Keychain::standard().get("secret"), std::nullopt);
        EXPECT_NE(Keychain::standard().deviceIdentifier(), outerDevice);
    }
    // Ending the inner home makes the outer folder current again, and its files give back the
    // earlier value, secret and identifier.
    EXPECT_EQ(appDataDir(), outer.path());
    EXPECT_EQ(UserDefaults::standard().stringForKey("who"), "outer");
    EXPECT_EQ(Keychain::standard().get("secret"), "outer-secret");
    EXPECT_EQ(Keychain::standard().deviceIdentifier(), outerDevice);
}

// A test run leaves no temporary folder behind, however its homes end and whatever the children of
// its death tests make.
TEST(AppDataDir, HomesEndingOutOfOrderLeaveNoFolderAndPutBackTheOneBeforeBoth) {
    // The override before both homes is where everything must end up.
    const auto before = appDataDirOverride();
    auto outer = std::make_unique<support::TempHome>();
    auto inner = std::make_unique<support::TempHome>();
    const fs::path outerFolder = outer->path(), innerFolder = inner->path();
    // The outer home ends first while the inner one is still current, and appDataDir() must keep
    // pointing at the inner folder.
    outer.reset();
    EXPECT_EQ(appDataDir(), innerFolder) << "the home still in use stays in use";
    inner.reset();
    // Once the inner home ends too, both folders are gone and the override is the one from before
    // either home.
    EXPECT_FALSE(fs::exists(outerFolder));
    EXPECT_FALSE(fs::exists(innerFolder));
    EXPECT_EQ(appDataDirOverride(), before);
}

TEST(AppDataDir, WhatADeathTestsChildMakesGoesWithItsParentsFolders) {
    support::TempDir tmp("vuvar-tmpdir");
    EnvGuard env;
    // Pointing TMPDIR at an empty folder of its own lets the final check see any folder a home
    // made and left there.
    env.set("TMPDIR", tmp.path().string());
    {
        // The child runs this test from the start, so it makes this home too, and dies with it.
        support::TempHome home;
        // With the threadsafe style the child starts the test binary again and runs this test from
        // its start, so it makes a home of its own before it aborts.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(std::abort(), "");
    }
    // The child's home went with the child and the parent's with its scope, so tmp is empty.
    EXPECT_EQ(namesIn(tmp.path()), std::set<std::string>{});
}

// --- atomic files -----------------------------------------------------------------------------

TEST(WriteFileAtomically, GivesExactlyTheAskedModeWhateverTheUmaskAndLeavesNoTemporaryFile) {
    support::TempDir tmp;
    struct Case {
        unsigned mode;
        mode_t umask;
    };
    // Each umask would strip bits from the asked mode if it applied, 077 turning 0644 into 0600
    // and 022 turning 0666 into 0644, yet every file must end with exactly the asked mode.
    const Case cases[] = {{0600, 0}, {0644, 077}, {0640, 022}, {0666, 0}, {0600, 077}};
    int i = 0;
    for (const auto& c : cases) {
        // The parents folders do not exist yet; the first write must create them.
        const fs::path file = tmp.path() / "new" / "parents" / ("f" + std::to_string(i++));
        // The umask is process-wide, so it is put back before the ASSERT that could end the test.
        const mode_t old = ::umask(c.umask);
        // The second write replaces an existing file, so the mode is checked on replacement too.
        const bool ok =
            writeFileAtomically(file, "first", c.mode) && writeFileAtomically(file, "second", c.mode);
        ::umask(old);
        ASSERT_TRUE(ok);
        EXPECT_EQ(contentOf(file), "second");
        EXPECT_EQ(modeOf(file), c.mode) << std::oct << c.mode << " umask " << c.umask;
    }
    // Exactly the five files: ten writes leave no temporary.
    EXPECT_EQ(namesIn(tmp.path() / "new" / "parents"), (std::set<std::string>{"f0", "f1", "f2", "f3", "f4"}));
}

TEST(WriteFileAtomically, AFailedWriteReturnsFalseAndLeavesThePreviousFileIntact) {
    support::TempDir tmp;
    const fs::path file = tmp.path() / "data.json";
    writeRaw(file, "old content");
    {
        // A 64-byte file size limit makes the 4096-byte write fail; the limit ends with this
        // scope.
        support::FileSizeLimit limit(64);
        EXPECT_FALSE(writeFileAtomically(file, std::string(4096, 'x')));
    }
    EXPECT_EQ(contentOf(file), "old content");
    // The failed write leaves neither changed content nor a temporary beside the file.
    EXPECT_EQ(namesIn(tmp.path()), std::set<std::string>{"data.json"});

    writeRaw(tmp.path() / "plain", "a regular file");
    // A regular file cannot serve as a parent folder, so the write fails and that file keeps its
    // text.
    EXPECT_FALSE(writeFileAtomically(tmp.path() / "plain" / "child.json", "x"));
    EXPECT_EQ(contentOf(tmp.path() / "plain"), "a regular file");
}

TEST(MoveAside, KeepsEveryDamagedCopyUnderItsOwnTimestampedName) {
    support::TempDir tmp;
    const fs::path file = tmp.path() / "defaults.json";
    // The file name, ".corrupt-", eight and six digits, and an optional numeric suffix that keeps
    // copies made within the same second apart.
    const std::regex pattern(R"(defaults\.json\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::set<fs::path> moved;
    // Three damaged copies moved in a quick loop: each must land under a name of its own with its
    // own bytes and leave the original name free.
    for (int i = 0; i < 3; ++i) {
        writeRaw(file, "damaged " + std::to_string(i));
        auto aside = moveAside(file);
        ASSERT_TRUE(aside);
        EXPECT_TRUE(std::regex_match(aside->filename().string(), pattern)) << *aside;
        EXPECT_EQ(contentOf(*aside), "damaged " + std::to_string(i));
        EXPECT_FALSE(fs::exists(file));
        moved.insert(*aside);
    }
    // Three distinct paths show that no copy replaced another.
    EXPECT_EQ(moved.size(), 3u);
    // A file that does not exist gives an empty result.
    EXPECT_FALSE(moveAside(tmp.path() / "missing"));
}

// --- user defaults ----------------------------------------------------------------------------

class UserDefaultsTest : public support::PlatformTest {
  protected:
    // home comes from the PlatformTest fixture, so each test's file sits in a folder of its own.
    fs::path file = home->path() / "defaults.json";
};

TEST_F(UserDefaultsTest, EverySetterWritesThroughAtOnce) {
    UserDefaults writer(file);
    struct Step {
        std::string key;
        Json value;
    };
    // "count" appears twice to check an overwrite; a new reader after each step shows the change
    // reached the file at once and that the whole dictionary matches the writer's.
    const Step steps[] = {
        {"name", "张三"},
        {"count", 42},
        {"flag", true},
        {"ratio", 0.25},
        {"list", Json::array({1, "two"})},
        {"dict", {{"a", 1}}},
        {"count", 43},
        {"big", 9007199254740993},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(writer.setObject(s.key, s.value));
        UserDefaults reader(file);
        EXPECT_EQ(reader.objectForKey(s.key), s.value) << s.key;
        EXPECT_EQ(reader.dictionaryRepresentation(), writer.dictionaryRepresentation());
    }
    // The typed setters must write through the same way.
    ASSERT_TRUE(writer.setInteger("i", -7));
    ASSERT_TRUE(writer.setBool("b", false));
    ASSERT_TRUE(writer.setDouble("d", 1.5));
    ASSERT_TRUE(writer.setString("s", "text"));
    UserDefaults reader(file);
    EXPECT_EQ(reader.integerForKey("i"), -7);
    EXPECT_EQ(reader.objectForKey("b"), Json(false));
    EXPECT_EQ(reader.doubleForKey("d"), 1.5);
    EXPECT_EQ(reader.stringForKey("s"), "text");
}

TEST_F(UserDefaultsTest, TypedGettersReadWhatIsStored) {
    struct Case {
        const char* name;
        Json stored; // null: the key is absent
        std::int64_t integer;
        bool boolean;
        double real;
        std::optional<std::string> string;
    };
    // The getters convert instead of failing: a float truncates toward zero (-3.9 gives -3), text
    // gives its leading number ("12abc" gives 12, " 2.5x" gives 2 and 2.5), text is true as "YES",
    // "True" or a non-zero number, and only stored text comes back from stringForKey; an array or
    // an absent key gives zero, false and nullopt.
    const Case cases[] = {
        {"absent", nullptr, 0, false, 0.0, std::nullopt},
        {"integer", 12, 12, true, 12.0, std::nullopt},
        {"zero", 0, 0, false, 0.0, std::nullopt},
        {"negative float truncates", -3.9, -3, true, -3.9, std::nullopt},
        {"small float", 0.5, 0, true, 0.5, std::nullopt},
        {"numeric string", "12abc", 12, true, 12.0, "12abc"},
        {"float string", " 2.5x", 2, true, 2.5, " 2.5x"},
        {"zero string", "0", 0, false, 0.0, "0"},
        {"YES", "YES", 0, true, 0.0, "YES"},
        {"true text", "True", 0, true, 0.0, "True"},
        {"word", "no", 0, false, 0.0, "no"},
        {"bool true", true, 1, true, 1.0, std::nullopt},
        {"bool false", false, 0, false, 0.0, std::nullopt},
        {"array", Json::array({1}), 0, false, 0.0, std::nullopt},
    };
    UserDefaults defaults(file);
    for (const auto& c : cases) {
        // Storing null removes the key, which is how the "absent" case is made; one key serves
        // every case.
        ASSERT_TRUE(defaults.setObject("k", c.stored));
        EXPECT_EQ(defaults.integerForKey("k"), c.integer) << c.name;
        EXPECT_EQ(defaults.boolForKey("k"), c.boolean) << c.name;
        EXPECT_DOUBLE_EQ(defaults.doubleForKey("k"), c.real) << c.name;
        EXPECT_FLOAT_EQ(defaults.floatForKey("k"), static_cast<float>(c.real)) << c.name;
        EXPECT_EQ(defaults.stringForKey("k"), c.string) << c.name;
    }
}

TEST_F(UserDefaultsTest, NullAndRemoveDeleteTheKeyOnDisk) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setString("a", "1"));
    ASSERT_TRUE(defaults.setString("b", "2"));
    ASSERT_TRUE(defaults.setString("c", "3"));

    // Null, an empty optional and removeObjectForKey each delete the key and each reports success.
    EXPECT_TRUE(defaults.setObject("a", nullptr));
    EXPECT_TRUE(defaults.setString("b", std::nullopt));
    EXPECT_TRUE(defaults.removeObjectForKey("c"));
    EXPECT_TRUE(defaults.objectForKey("a").is_null());
    // A fresh store reads the file as an empty object, not as keys holding null.
    EXPECT_EQ(UserDefaults(file).dictionaryRepresentation(), Json::object());
}

TEST_F(UserDefaultsTest, KeysNeverBecomeFileNames) {
    UserDefaults defaults(file);
    // Path-like and non-ASCII keys stay keys inside the one JSON file.
    const std::string keys[] = {"a/b", "../escape", "..", "/etc/passwd", "with space", "用户名", "."};
    for (const auto& k : keys)
        ASSERT_TRUE(defaults.setString(k, "v:" + k));
    UserDefaults reader(file);
    for (const auto& k : keys)
        EXPECT_EQ(reader.stringForKey(k), "v:" + k);
    // Only defaults.json exists, and nothing named "escape" appeared beside the home.
    EXPECT_EQ(namesIn(home->path()), std::set<std::string>{"defaults.json"});
    EXPECT_FALSE(fs::exists(home->path().parent_path() / "escape"));
}

TEST_F(UserDefaultsTest, ADamagedFileAtStartIsMovedAsideIntactAndTheStoreStartsEmpty) {
    // Truncated JSON, an array, a bare string, an empty file, a string holding bytes that are not
    // UTF-8, and a literal null: none is a readable object, so each counts as damaged.
    const std::string damaged[] = {"{\"a\": 1", "[1, 2]", "\"text\"", "", "{\"a\": \"\xff\xfe\"}", "null"};
    for (const auto& bytes : damaged) {
        // A fresh home per case keeps each moved-aside copy alone in its folder.
        support::TempHome fresh;
        const fs::path f = fresh.path() / "defaults.json";
        writeRaw(f, bytes);

        LogCapture log;
        UserDefaults defaults(f);
        EXPECT_EQ(defaults.dictionaryRepresentation(), Json::object()) << bytes;
        EXPECT_TRUE(log.containsText("defaults.json")) << bytes;

        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(fresh.path()))
            if (e.path() != f) aside.push_back(e.path());
        // Exactly one entry besides the store's name: the moved-aside copy, still holding the
        // damaged bytes.
        ASSERT_EQ(aside.size(), 1u) << bytes;
        EXPECT_EQ(contentOf(aside[0]), bytes);

        // A later write makes a new file at the name and leaves the copy as it was.
        ASSERT_TRUE(defaults.setInteger("n", 1));
        EXPECT_EQ(UserDefaults(f).integerForKey("n"), 1);
        EXPECT_EQ(contentOf(aside[0]), bytes);
    }
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheValueInMemoryAndThePreviousFile) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setString("kept", "on disk"));
    const std::string before = contentOf(file);
    {
        // Room for the existing file plus eight bytes, too little for the 4096-character value, so
        // the write fails.
        support::FileSizeLimit limit(before.size() + 8);
        EXPECT_FALSE(defaults.setString("big", std::string(4096, 'x')));
    }
    // The refused value stays in memory for this run, while the file keeps its earlier bytes and
    // no temporary remains.
    EXPECT_EQ(defaults.stringForKey("big"), std::string(4096, 'x'));
    EXPECT_EQ(contentOf(file), before);
    EXPECT_EQ(namesIn(home->path()), std::set<std::string>{"defaults.json"});

    writeRaw(home->path() / "blocker", "a regular file");
    // Its folder would have to be made under a regular file, so every write fails, yet the value
    // is kept in memory.
    UserDefaults blocked(home->path() / "blocker" / "defaults.json");
    EXPECT_FALSE(blocked.setInteger("n", 5));
    EXPECT_EQ(blocked.integerForKey("n"), 5);
    EXPECT_EQ(contentOf(home->path() / "blocker"), "a regular file");
}

TEST_F(UserDefaultsTest, AStrayTemporaryFileFromAKilledWriterIsHarmless) {
    {
        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.setString("token", "abc"));
    }
    const std::string before = contentOf(file);
    // Named like the store's own temporaries and holding cut-off JSON, as a writer killed
    // mid-write could leave.
    writeRaw(home->path() / ".defaults.json.tmp-Zq81xx", "{\"token\": \"half-writ");

    UserDefaults defaults(file);
    EXPECT_EQ(defaults.stringForKey("token"), "abc");
    EXPECT_EQ(contentOf(file), before);
    // Opening the store removed the stray temporary instead of reading it.
    EXPECT_EQ(namesIn(home->path()), std::set<std::string>{"defaults.json"}); // removed at start
    ASSERT_TRUE(defaults.setString("token", "def"));
    EXPECT_EQ(UserDefaults(file).stringForKey("token"), "def");
}

TEST_F(UserDefaultsTest, TheFileIsCompactAndEachValueIsBounded) {
    using support::nestedJson;
    using support::Nesting;
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.setObject("kept", {{"a", {1, 2}}, {"b", "中"}}));
    // Compact output with no spaces, non-ASCII text written as is, and a final newline.
    EXPECT_EQ(contentOf(file), R"({"kept":{"a":[1,2],"b":"中"}})"
                               "\n");

    struct Case {
        const char* name;
        Json value;
        bool stored;
    };
    // The top-level object adds one level, so a value nested kMaxJsonDepth - 1 deep reaches the
    // bound in the file and one nested kMaxJsonDepth would pass it. A string of kMaxValueBytes - 2
    // characters writes out with its two quotes as exactly kMaxValueBytes; one character more is
    // refused.
    const Case cases[] = {
        // The file adds one level, and it is read back through the same bound.
        {"one level under the bound", *parseJson(nestedJson(kMaxJsonDepth - 1, Nesting::Arrays)), true},
        {"at the bound", *parseJson(nestedJson(kMaxJsonDepth, Nesting::Arrays)), false},
        {"1 MiB written out", std::string(UserDefaults::kMaxValueBytes - 2, 'x'), true},
        {"a byte over 1 MiB", std::string(UserDefaults::kMaxValueBytes - 1, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The probe is reset for each case, so a refused value must leave "before" in the file.
        ASSERT_TRUE(defaults.setString("probe", "before"));
        LogCapture log;
        EXPECT_EQ(defaults.setObject("probe", c.value), c.stored);
        UserDefaults reopened(file);
        EXPECT_EQ(reopened.objectForKey("probe"), c.stored ? c.value : Json("before"));
        EXPECT_EQ(reopened.objectForKey("kept"), defaults.objectForKey("kept"));
        // Only a refused value is logged, under its key.
        EXPECT_EQ(log.containsText("refused the value of probe"), !c.stored);
    }
}

// --- hostile data folders ---------------------------------------------------------------------

namespace {

// The two stores, seen the same way: open the file, read "token", then try to store "token".
struct StoreUnderTest {
    // The store's file name within the data folder.
    const char* fileName;
    // Returns what was read before the write and reports through `wrote` whether the new value
    // reached the disk.
    std::function<std::optional<std::string>(const fs::path& file, bool* wrote)> openReadWrite;
};

const StoreUnderTest kStores[] = {
    {"defaults.json",
     [](const fs::path& file, bool* wrote) {
         UserDefaults defaults(file);
         auto token = defaults.stringForKey("token");
         *wrote = defaults.setString("token", "new");
         // Even when the write fails, the store must answer with the new value.
         EXPECT_EQ(defaults.stringForKey("token"), "new"); // in memory at least
         return token;
     }},
    {"keychain.json",
     [](const fs::path& file, bool* wrote) {
         Keychain keychain(file);
         auto token = keychain.get("token");
         *wrote = keychain.set("token", "new");
         EXPECT_EQ(keychain.get("token"), "new");
         return token;
     }},
};

} // namespace

TEST(HostileDataFolder, ADeepButValidStoreFileIsMovedAsideAndTheStoreStartsEmpty) {
    using support::nestedJson;
    using support::Nesting;
    for (const auto& store : kStores) {
        // One level past the bound, and nestings far deeper of objects and of arrays.
        for (auto [depth, kind] :
             {std::pair{kMaxJsonDepth + 1, Nesting::Objects}, std::pair{60'000, Nesting::Objects},
              std::pair{300'000, Nesting::Arrays}}) {
            SCOPED_TRACE(std::string(store.fileName) + " nested " + std::to_string(depth));
            support::TempHome home;
            const fs::path file = home.path() / store.fileName;
            // The deep part sits under "token", so the file is valid JSON that only its depth
            // makes unusable.
            const std::string bytes = R"({"token":)" + nestedJson(depth, kind) + "}";
            writeRaw(file, bytes);

            LogCapture log;
            bool wrote = false;
            // The store starts empty, yet its write succeeds and makes a new file beside the
            // single moved-aside copy.
            EXPECT_EQ(store.openReadWrite(file, &wrote), std::nullopt);
            EXPECT_TRUE(wrote);
            EXPECT_TRUE(log.containsText("nested deeper than 512 levels"));
            std::vector<fs::path> aside;
            for (const auto& e : fs::directory_iterator(home.path()))
                if (e.path() != file) aside.push_back(e.path());
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(contentOf(aside[0]), bytes);
            // A second open reads the new file.
            EXPECT_EQ(store.openReadWrite(file, &wrote), "new");
        }
    }
}

TEST(HostileDataFolder, AnUnreadableStoreFileIsLeftAloneAndTheRunKeepsItsValuesInMemory) {
    for (const auto& store : kStores) {
        SCOPED_TRACE(store.fileName);
        support::TempHome home;
        const fs::path file = home.path() / store.fileName;
        writeRaw(file, R"({"token":"signed in"})");
        // Saved to show the unreadable spell left the mode as it was.
        const unsigned mode = modeOf(file);
        {
            support::UnreadableFile unreadable(file);
            if (!unreadable.active())
                GTEST_SKIP() << "cannot make a file unreadable here (no way to drop the file capabilities)";
            LogCapture log;
            bool wrote = true;
            EXPECT_EQ(store.openReadWrite(file, &wrote), std::nullopt);
            // A file that could not be read is not overwritten: the write reports false and the
            // value lives only in memory.
            EXPECT_FALSE(wrote);
            EXPECT_TRUE(
                log.containsText(std::string(store.fileName) + " cannot be read (Permission denied)"));
        }
        // Readable again, the file stands alone with its mode and bytes, and the next open reads
        // the signed-in token.
        EXPECT_EQ(namesIn(home.path()), std::set<std::string>{store.fileName});
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_EQ(contentOf(file), R"({"token":"signed in"})");
        bool wrote = false;
        EXPECT_EQ(store.openReadWrite(file, &wrote), "signed in"); // the sign-in is still there
    }
}

TEST(HostileDataFolder, AFifoInPlaceOfAStoreFileNeitherBlocksTheStartNorIsMoved) {
    for (const auto& store : kStores) {
        SCOPED_TRACE(store.fileName);
        support::TempHome home;
        const fs::path file = home.path() / store.fileName;
        // A FIFO at the store's name: opening it for reading would wait for a writer.
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);

        LogCapture log; // (the sink is process-wide, so it hears the other thread too)
        bool wrote = true;
        // The store is opened on a thread of its own, so that a wait on the FIFO fails the test
        // instead of hanging it; that thread is the main loop's meanwhile, as the store's owner.
        auto opened = std::async(std::launch::async, [&] {
            platform::RunLoop::main().adoptThread();
            return store.openReadWrite(file, &wrote);
        });
        // Waits at most kWaitLimit; a thread still blocked by then fails the test here.
        if (opened.wait_for(support::kWaitLimit) != std::future_status::ready) {
            ADD_FAILURE() << "opening the store did not return in time: it waits on the FIFO";
            // Let the blocked reader go: a writer that comes and leaves gives it an end of file.
            int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        // get() waits for the thread to end; the store must report nothing read.
        EXPECT_EQ(opened.get(), std::nullopt);
        platform::RunLoop::main().adoptThread(); // this thread drives the main loop again
        // Runs whatever is queued on the main loop before the checks below.
        platform::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(wrote);
        EXPECT_TRUE(log.containsText("not a regular file"));
        struct stat st {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        // Still a FIFO under the same name, and nothing else in the folder.
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(namesIn(home.path()), std::set<std::string>{store.fileName});
    }
}

TEST(HostileDataFolder, TemporaryFilesLeftByAKilledWriterAreRemovedAtStart) {
    for (const auto& store : kStores) {
        SCOPED_TRACE(store.fileName);
        support::TempHome home;
        const fs::path file = home.path() / store.fileName;
        writeRaw(file, R"({"token":"abc"})");
        // The store's temporaries are named "." plus its file name plus ".tmp-" and a suffix.
        const std::string own = std::string(".") + store.fileName + ".tmp-";
        writeRaw(home.path() / (own + "Zq81xx"), R"({"token": "half-writ)");
        writeRaw(home.path() / (own + "A0b1C2"), "");
        // Not this store's: another file's temporaries and a damaged copy kept aside.
        writeRaw(home.path() / ".settings.json.tmp-Zq81xx", "x");
        writeRaw(home.path() / (std::string(store.fileName) + ".corrupt-20250101-000000"), "x");

        bool wrote = false;
        EXPECT_EQ(store.openReadWrite(file, &wrote), "abc");
        EXPECT_TRUE(wrote);
        // Only the two temporaries with this store's prefix are gone; the other file's temporary
        // and the kept corrupt copy remain.
        EXPECT_EQ(namesIn(home.path()),
                  (std::set<std::string>{store.fileName, ".settings.json.tmp-Zq81xx",
                                         std::string(store.fileName) + ".corrupt-20250101-000000"}));
    }
}

// --- keychain ---------------------------------------------------------------------------------

TEST(KeychainStore, TheFileIsAlwaysOwnerOnly) {
    support::TempHome home;
    const fs::path file = home.path() / "keychain.json";
    // A zero umask removes no bits from a mode, yet the keychain file must come out 0600.
    const mode_t old = ::umask(0);
    Keychain keychain(file);
    const bool created = keychain.set("password", "p@ss");
    ::umask(old);
    ASSERT_TRUE(created);
    EXPECT_EQ(modeOf(file), 0600u);

    // A mode widened by hand is narrowed again by the next write, and by a removal too.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(keychain.set("token", "t0k"));
    EXPECT_EQ(modeOf(file), 0600u);
    ASSERT_TRUE(keychain.set("password", std::nullopt));
    EXPECT_EQ(modeOf(file), 0600u);

    // The removal reached the file while the other item stayed.
    Keychain reopened(file);
    EXPECT_EQ(reopened.get("token"), "t0k");
    EXPECT_EQ(reopened.get("password"), std::nullopt);
}

TEST(KeychainStore, TheDeviceIdentifierIsAUuidKeptAcrossRuns) {
    support::TempHome home;
    const fs::path file = home.path() / "keychain.json";
    const std::string id = Keychain(file).deviceIdentifier();
    // Uppercase hex in 8-4-4-4-12 groups with version digit 4 and variant digit 8, 9, A or B, the
    // layout of a random UUID.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << id;
    // Made once and stored under "deviceIdentifier", so every later open of the file returns the
    // same text.
    EXPECT_EQ(Keychain(file).deviceIdentifier(), id);
    EXPECT_EQ(Keychain(file).get("deviceIdentifier"), id);

    support::TempHome other;
    // A keychain in another folder gets its own identifier.
    EXPECT_NE(Keychain(other.path() / "keychain.json").deviceIdentifier(), id);
}

TEST(KeychainStore, ADamagedFileIsMovedAsideAndNotOverwritten) {
    // Broken JSON, a non-string value and an array: the keychain treats each as damaged.
    const std::string damaged[] = {"{broken", "{\"token\": 5}", "[\"a\"]"};
    for (const auto& bytes : damaged) {
        support::TempHome home;
        const fs::path file = home.path() / "keychain.json";
        writeRaw(file, bytes);
        LogCapture log;
        Keychain keychain(file);
        EXPECT_EQ(keychain.get("token"), std::nullopt) << bytes;
        EXPECT_TRUE(log.containsText("keychain.json")) << bytes;
        // The new write goes to a fresh file; the one other entry must still hold the damaged
        // bytes.
        ASSERT_TRUE(keychain.set("token", "new"));

        int aside = 0;
        for (const auto& e : fs::directory_iterator(home.path())) {
            if (e.path() == file) continue;
            ++aside;
            EXPECT_EQ(contentOf(e.path()), bytes);
        }
        EXPECT_EQ(aside, 1) << bytes;
        EXPECT_EQ(Keychain(file).get("token"), "new");
    }
}

TEST(KeychainStore, ARemovalOnAFullOrReadOnlyFolderStillTakesTheSecretOffTheDisk) {
    struct Case {
        const char* name;
        // Makes the folder hostile for as long as the returned object lives.
        std::function<std::shared_ptr<void>(const fs::path& folder, const fs::path& file)> hostile;
        bool othersKept; // the items not removed are still in the file
        bool leftOnDisk; // nothing could change the file
    };
    // Gives null where the path cannot be made read-only, which skips the case.
    const auto readOnly = [](const fs::path& path) -> std::shared_ptr<void> {
        auto guard = std::make_shared<support::ReadOnlyPath>(path);
        return guard->active() ? guard : nullptr;
    };
    // In the two read-only cases the file is expected to be rewritten in place and keep the device
    // identifier; on the full disk it keeps neither the secrets nor the identifier; in none is a
    // secret left on disk.
    const Case cases[] = {
        {"a read-only folder", [&](const fs::path& folder, const fs::path&) { return readOnly(folder); },
         true, false},
        // Room for a few bytes only: not for a second copy, nor for the shorter text.
        {"a full disk",
         [](const fs::path&, const fs::path&) { return std::make_shared<support::FileSizeLimit>(16); }, false,
         false},
        // The app's own file, made writable for the write.
        {"a read-only folder and file",
         [&](const fs::path& folder, const fs::path& file) -> std::shared_ptr<void> {
             // The file is made read-only first and the folder only if that worked; the pair holds
             // both guards so they end together.
             auto f = readOnly(file);
             auto d = f ? readOnly(folder) : nullptr;
             return d ? std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(f, d)
                      : nullptr;
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempHome home;
        const fs::path file = home.path() / "keychain.json";
        Keychain keychain(file);
        // Read before the hostile state, so it can be looked for in the file afterwards.
        const std::string device = keychain.deviceIdentifier();
        ASSERT_TRUE(keychain.set("password", "secret-password"));
        ASSERT_TRUE(keychain.set("token", "secret-token"));
        {
            auto guard = c.hostile(home.path(), file);
            if (!guard)
                GTEST_SKIP() << "cannot make a folder read-only here (no way to drop the file capabilities)";
            // The usual write cannot be made, so each removal reports false.
            EXPECT_FALSE(keychain.set("password", std::nullopt));
            EXPECT_FALSE(keychain.set("token", std::nullopt));
            // Tells whether the removal left the secret readable in the file; false in all three
            // cases.
            EXPECT_EQ(keychain.removedItemLeftOnDisk("password"), c.leftOnDisk);
            EXPECT_EQ(keychain.removedItemLeftOnDisk("token"), c.leftOnDisk);
        }
        // This run forgot them whatever the disk did, and keeps the rest.
        EXPECT_EQ(keychain.get("password"), std::nullopt);
        EXPECT_EQ(keychain.deviceIdentifier(), device);

        // The secrets are gone from the bytes in every case, the device identifier survives only
        // where the file was rewritten in place, and after the guards end the mode is 0600.
        const std::string onDisk = contentOf(file);
        EXPECT_EQ(onDisk.find("secret-password") != std::string::npos, c.leftOnDisk) << onDisk;
        EXPECT_EQ(onDisk.find("secret-token") != std::string::npos, c.leftOnDisk) << onDisk;
        EXPECT_EQ(onDisk.find(device) != std::string::npos, c.othersKept) << onDisk;
        EXPECT_EQ(modeOf(file), 0600u);
        // The next run reads what is there as a store, no damaged file to move aside.
        Keychain next(file);
        EXPECT_EQ(next.get("password").has_value(), c.leftOnDisk);
        // Whatever was left, even on the full disk, reads as a store, so no damaged copy is moved
        // aside.
        EXPECT_EQ(namesIn(home.path()), std::set<std::string>{"keychain.json"});

        // A write that reaches the file again ends the doubt.
        ASSERT_TRUE(keychain.set("other", "x"));
        // The flag clears once a later write reaches the file.
        EXPECT_FALSE(keychain.removedItemLeftOnDisk("password"));
        EXPECT_EQ(contentOf(file).find("secret-password"), std::string::npos);
    }
}

namespace {

// What stands at the keychain's name when a removal cannot be written as usual.
struct KeychainAtTheName {
    const char* name;
    // Turns the keychain file into the case's; `outside` is a folder beside the data folder. An
    // empty text when it can be done here, else why not.
    std::function<std::string(const fs::path& file, const fs::path& outside)> arrange;
    bool readOnlyFolder; // the folder is read-only (else the disk is full)
    bool writtenThrough; // the file behind the name is erased in place (else it is left untouched)
    bool nameKept;       // something still stands at the name
    bool leftOnDisk;     // the removal could reach neither the file nor its name
    // Lets gtest show a case by its name alone.
    friend void PrintTo(const KeychainAtTheName& c, std::ostream* out) { *out << c.name; }
};

class KeychainRemoval : public ::testing::TestWithParam<KeychainAtTheName> {};

// pread from an explicit offset ignores the descriptor's position, so the same descriptor can be
// read in full before and after the removal; a read error ends the text as end of file does.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// Gives the keychain file a second name in the folder beside the data folder.
std::string linkFromOutside(const fs::path& file, const fs::path& outside) {
    return ::link(file.c_str(), (outside / "elsewhere.json").c_str()) == 0
               ? std::string()
               : std::string("cannot make a hard link here");
}

} // namespace

// A removal that cannot be written as usual writes in place only into the app's own file: a
// regular file of this user's with no other name. Anything else at the name (a second name of a
// file elsewhere, a symbolic link, another user's file) loses the name, and the file behind it
// keeps what it held.
TEST_P(KeychainRemoval, WritesInPlaceOnlyIntoTheAppsOwnFile) {
    const KeychainAtTheName& c = GetParam();
    support::TempHome home;
    support::TempDir outside;
    const fs::path file = home.path() / "keychain.json";
    Keychain keychain(file);
    ASSERT_TRUE(keychain.set("password", "secret-password"));
    ASSERT_TRUE(keychain.set("token", "secret-token"));
    if (const std::string why = c.arrange(file, outside.path()); !why.empty()) GTEST_SKIP() << why;
    // Opened before the hostile state, so this descriptor stays on the original file even after
    // the name is removed or points elsewhere.
    const int behind = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); // the file behind the name
    ASSERT_GE(behind, 0);
    const std::string before = readAll(behind);
    ASSERT_NE(before.find("secret-password"), std::string::npos);
    struct stat was {};
    // The mode before the removal, to compare with afterwards.
    ASSERT_EQ(::fstat(behind, &was), 0);
    {
        std::shared_ptr<void> hostile;
        // A read-only folder or a 16-byte size limit, per case, alive only for the removal.
        if (c.readOnlyFolder) {
            auto guard = std::make_shared<support::ReadOnlyPath>(home.path());
            if (!guard->active()) GTEST_SKIP() << "cannot make a folder read-only here";
            hostile = guard;
        } else {
            hostile = std::make_shared<support::FileSizeLimit>(16);
        }
        EXPECT_FALSE(keychain.set("password", std::nullopt));
        EXPECT_EQ(keychain.removedItemLeftOnDisk("password"), c.leftOnDisk);
    }
    // In memory the removal happened and the other item stays.
    EXPECT_EQ(keychain.get("password"), std::nullopt);
    EXPECT_EQ(keychain.get("token"), "secret-token");

    const std::string after = readAll(behind);
    struct stat is {};
    ASSERT_EQ(::fstat(behind, &is), 0);
    ::close(behind);
    // A file erased in place must keep its mode, even the 0400 of a read-only one; otherwise the
    // file behind the name must read exactly as before.
    if (c.writtenThrough) {
        EXPECT_EQ(after.find("secret-password"), std::string::npos) << after;
        // It keeps its mode, whatever the write needed.
        EXPECT_EQ(is.st_mode & 07777, was.st_mode & 07777);
    } else {
        EXPECT_EQ(after, before);
    }
    struct stat at {};
    // lstat checks the name itself and does not follow a symbolic link.
    const bool standing = ::lstat(file.c_str(), &at) == 0;
    EXPECT_EQ(standing, c.nameKept);
    // The next run finds the secret only where nothing could take it away.
    EXPECT_EQ(Keychain(file).get("password").has_value(), c.leftOnDisk);
}

// Per row: the app's own file on a full disk is erased in place and keeps its name; a second name
// or a symbolic link on a full disk loses the name while the file behind it is untouched; a hard
// link in a read-only folder can be neither erased nor unnamed, so the secret stays on disk; the
// app's own read-only file in a read-only folder is erased in place; another user's file loses its
// name.
INSTANTIATE_TEST_SUITE_P(
    KeychainStore, KeychainRemoval,
    ::testing::Values(
        KeychainAtTheName{"OwnFile", [](const fs::path&, const fs::path&) { return std::string(); }, false,
                          true, true, false},
        KeychainAtTheName{"HardLinkToAFileOutside", linkFromOutside, false, false, false, false},
        KeychainAtTheName{"HardLinkInAReadOnlyFolder", linkFromOutside, true, false, true, true},
        KeychainAtTheName{"SymbolicLinkToAFileOutside",
                          [](const fs::path& file, const fs::path& outside) {
                              // The real file moves outside and the name becomes a symbolic link
                              // to it.
                              const fs::path target = outside / "elsewhere.json";
                              fs::rename(file, target);
                              fs::create_symlink(target, file);
                              return std::string();
                          },
                          false, false, false, false},
        KeychainAtTheName{"OwnReadOnlyFileInAReadOnlyFolder",
                          [](const fs::path& file, const fs::path&) {
                              // 0400 leaves the owner only reading; the removal must still erase
                              // the file in place.
                              return ::chmod(file.c_str(), 0400) == 0 ? std::string()
                                                                      : std::string("cannot change the mode");
                          },
                          true, true, true, false},
        KeychainAtTheName{"AnotherUsersFile",
                          [](const fs::path& file, const fs::path&) {
                              // Giving a file to another user needs root; otherwise the case is
                              // skipped.
                              if (::geteuid() != 0)
                                  return std::string("only root can give a file to another user");
                              return ::chown(file.c_str(), 65534, 65534) == 0
                                         ? std::string()
                                         : std::string("cannot give the file to another user here");
                          },
                          false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The app's named pictures: every name the code asks for (uikit/PictureNames.h, where each one is
// written out) has its picture in resources/images, and no code asks for a picture by a name
// written anywhere else.
#include "platform/foundation/AppData.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kSource = VUVAR_SOURCE_DIR;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in the one list of pictures: every quoted text of the file.
std::set<std::string> listedNames() {
    const std::string text = readText(kSource / "uikit" / "PictureNames.h");
    std::set<std::string> names;
    static const std::regex quoted("\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

} // namespace

TEST(Pictures, EveryNameTheCodeAsksForHasItsPicture) {
    const auto names = listedNames();
    ASSERT_GT(names.size(), 50u) << "the list was not read";
    EXPECT_TRUE(names.count("navigationbar_btn_back")) << "the plain bar's back button";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // The full-screen pictures the app starts with are JPEGs, every other one a PNG.
        const auto images = platform::resourcesDir() / "images";
        EXPECT_TRUE(std::filesystem::is_regular_file(images / (name + "@2x.png")) ||
                    std::filesystem::is_regular_file(images / (name + "@2x.jpg")));
        EXPECT_TRUE(platform::Image::named(name)) << "cannot be read";
    }
}

TEST(Pictures, CodeNamesItsPicturesOnlyThroughTheList) {
    // A picture named anywhere but the list would escape the check above: no quoted text of the
    // app's code outside the list may be the name of a picture in resources/images.
    std::set<std::string> pictureFiles;
    for (const auto& entry : std::filesystem::directory_iterator(platform::resourcesDir() / "images")) {
        const std::string file = entry.path().filename().string();
        pictureFiles.insert(file.substr(0, file.find('@')));
    }
    ASSERT_TRUE(pictureFiles.count("navigationbar_btn_back"));
    // Comments may speak of a picture; a string-table key may share a picture's name.
    static const std::regex comment("//[^\n]*");
    static const std::regex quoted("(localizedText\\(\\s*)?\"([^\"\\\\\n]+)\"");
    std::vector<std::string> offenders;
    for (const char* folder : {"account", "app", "core", "home", "messages", "uikit", "media", "share", "web",
                               "host", "visitor"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder, ec)) {
            const auto ext = entry.path().extension();
            if ((ext != ".cpp" && ext != ".h") || entry.path().filename() == "PictureNames.h") continue;
            const std::string text = std::regex_replace(readText(entry.path()), comment, "");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted);
                 it != std::sregex_iterator(); ++it) {
                if (!(*it)[1].matched && pictureFiles.count((*it)[2]))
                    offenders.push_back(entry.path().lexically_relative(kSource).string() + ": " +
                                        (*it)[2].str());
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << "picture names outside the list: "
                                   << ::testing::PrintToString(offenders);
}

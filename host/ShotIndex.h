#pragma once
// The index page of a folder of tour pictures: index.html shows every picture in the order it was
// taken, with the title of the screen it shows under it, so a person can look through the app
// without running it. index.json beside it keeps the list, so tours run one after the other into
// one folder add to one index; a picture taken again under its name keeps its place.
#include <filesystem>
#include <string>
#include <vector>

namespace vuvar {

class ShotIndex {
  public:
    struct Entry {
        std::string file;  // the picture's file name in the folder
        std::string title; // the screen's title, empty when it has none
    };

    // Reads the folder's list when there is one (a damaged list starts a new one).
    explicit ShotIndex(std::filesystem::path folder);

    // Records a picture and writes the list and the page again; false when they cannot be written.
    bool add(const std::string& file, const std::string& title);

    const std::vector<Entry>& entries() const { return m_entries; }
    std::filesystem::path pagePath() const { return m_folder / "index.html"; }

  private:
    std::string page() const;

    std::filesystem::path m_folder;
    std::vector<Entry> m_entries;
};

} // namespace vuvar

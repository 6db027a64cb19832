#pragma once
// The app's folders: Documents and Library/Caches in the app data directory.
#include <string>
#include <string_view>

namespace vuvar {

class NSStringFile {
  public:
    static std::string documentFolder();
    static std::string cachesFolder();
    // "folder/name", created with any missing parents unless a folder is already there. The
    // path is answered whether or not the folder could be made.
    static std::string createSubFolder(std::string_view folder, std::string_view name);
};

} // namespace vuvar

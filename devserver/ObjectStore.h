#pragma once
// The cloud object store's files. An upload is written to a file in the store's folder while it
// arrives and kept there under its content hash (SHA-1, lower-case hex), so no upload stays in
// memory and the store serves every object from its file. A name given with an upload ("key")
// points at the hash it was stored under. Safe to use from any thread.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class ObjectStore {
  public:
    // The folder is made with the first upload.
    explicit ObjectStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // One upload on its way in: its bytes go to a temporary file of the folder as they come. The
    // file goes away with this object unless the store kept it.
    class Incoming {
      public:
        ~Incoming();
        Incoming(const Incoming&) = delete;
        Incoming& operator=(const Incoming&) = delete;

        // False when the bytes could not be written (and every later write fails too).
        bool write(std::string_view bytes);
        std::size_t size() const { return size_; }

      private:
        friend class ObjectStore;
        struct Digest;
        Incoming(std::filesystem::path file, std::FILE* stream);
        std::filesystem::path file_;
        std::FILE* stream_;
        std::unique_ptr<Digest> digest_;
        std::size_t size_ = 0;
        bool failed_ = false;
    };

    // A new upload; null when the folder or the file cannot be made.
    std::unique_ptr<Incoming> receive();
    // Keeps the received bytes under their hash (and the key, when one is given) and returns the
    // hash; nullopt when the file could not be written completely.
    std::optional<std::string> keep(Incoming& upload, const std::string& key);

    // The file of a stored object, by hash or by key.
    std::optional<std::filesystem::path> find(const std::string& name) const;
    // The file of the object stored last (none before the first).
    std::optional<std::filesystem::path> lastUploadFile() const;

  private:
    const std::filesystem::path dir_;
    mutable std::mutex mutex_;                // guards the two below
    std::map<std::string, std::string> keys_; // key -> hash
    std::string lastHash_;
};

} // namespace devserver

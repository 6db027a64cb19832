/*
 * Receives uploads into temporary files and serves the stored objects. Each upload streams into a
 * randomly named file while OpenSSL hashes it with SHA-1. keep then renames the file to the hex
 * hash and records the key and the last hash under the mutex. find resolves a key to its hash, or
 * takes the name itself as a hash. It serves only forty-character hex names that exist as regular
 * files, so "incoming-" files are never found. The Incoming destructor closes and deletes whatever
 * file was not renamed away.
 */
#include "devserver/ObjectStore.h"

#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

namespace devserver {

namespace {

bool isHash(std::string_view name) {
    // Forty hex characters for SHA-1's twenty bytes; upper-case letters are refused.
    if (name.size() != 40) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

// The SHA-1 of the bytes written so far.
struct ObjectStore::Incoming::Digest {
    Digest() : context(EVP_MD_CTX_new()) {
        // A failure here only clears ok, so construction does not throw. hex then returns nothing,
        // and keep refuses the upload.
        if (!context || EVP_DigestInit_ex(context, EVP_sha1(), nullptr) != 1) ok = false;
    }
    ~Digest() { EVP_MD_CTX_free(context); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(std::string_view bytes) {
        if (ok && EVP_DigestUpdate(context, bytes.data(), bytes.size()) != 1) ok = false;
    }
    std::optional<std::string> hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!ok || EVP_DigestFinal_ex(context, digest, &length) != 1) return std::nullopt;
        return platform::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), length));
    }

    EVP_MD_CTX* context;
    bool ok = true;
};

ObjectStore::Incoming::Incoming(std::filesystem::path file, std::FILE* stream)
    : file_(std::move(file)), stream_(stream), digest_(std::make_unique<Digest>()) {}

ObjectStore::Incoming::~Incoming() {
    if (stream_) std::fclose(stream_);
    std::error_code ec;
    std::filesystem::remove(file_, ec); // gone already when the store kept it
}

bool ObjectStore::Incoming::write(std::string_view bytes) {
    if (failed_) return false;
    // Once a write falls short, failed_ stays set. Later bytes are refused, so neither the file
    // nor the digest can hold a gap.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        failed_ = true;
        return false;
    }
    digest_->update(bytes);
    size_ += bytes.size();
    return true;
}

std::unique_ptr<ObjectStore::Incoming> ObjectStore::receive() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // Not a hash, so never served while it is being written.
    auto file = dir_ / ("incoming-" + platform::hexEncode(platform::randomBytes(16)));
    // The "x" flag makes fopen fail on an existing file, so a clash of random names gives null
    // instead of two uploads sharing one file.
    std::FILE* stream = std::fopen(file.c_str(), "wbx");
    if (!stream) return nullptr;
    return std::unique_ptr<Incoming>(new Incoming(std::move(file), stream));
}

std::optional<std::string> ObjectStore::keep(Incoming& upload, const std::string& key) {
    if (upload.failed_ || !upload.stream_) return std::nullopt;
    // The stream is closed, and nulled, before the rename, so buffered bytes reach the file and
    // the destructor does not close it again.
    const bool closed = std::fclose(upload.stream_) == 0;
    upload.stream_ = nullptr;
    auto hash = upload.digest_->hex();
    if (!closed || !hash) return std::nullopt;
    std::error_code ec;
    // After a successful rename, the destructor's remove finds no file at the old name.
    std::filesystem::rename(upload.file_, dir_ / *hash, ec);
    if (ec) return std::nullopt;
    std::lock_guard lock(mutex_);
    // An empty key names nothing; a key given again now points at the newest hash.
    if (!key.empty()) keys_[key] = *hash;
    lastHash_ = *hash;
    return hash;
}

std::optional<std::filesystem::path> ObjectStore::find(const std::string& name) const {
    std::string hash;
    {
        std::lock_guard lock(mutex_);
        auto it = keys_.find(name);
        // The lock covers only the map lookup, and the disk is checked after it is released.
        hash = it != keys_.end() ? it->second : name;
    }
    if (!isHash(hash)) return std::nullopt;
    std::error_code ec;
    auto file = dir_ / hash;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> ObjectStore::lastUploadFile() const {
    std::string hash;
    {
        std::lock_guard lock(mutex_);
        hash = lastHash_;
    }
    // Goes through find, so the object's file must still exist.
    return hash.empty() ? std::nullopt : find(hash);
}

} // namespace devserver

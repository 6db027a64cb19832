#include "platform/foundation/Digest.h"

#include "platform/foundation/GObjectHandle.h"

// GLib's checksums and base64 rather than OpenSSL's: GLib is loaded at start anyway (the text and
// picture libraries need it), while libcrypto is then only loaded with libcurl, after the first
// screen is up.
#include <glib.h>
#include <sys/random.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

std::string digestHex(GChecksumType type, std::string_view bytes) {
    GMemory<gchar> hex(
        g_compute_checksum_for_data(type, reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    if (!hex) throw std::runtime_error("digest failed");
    return hex.get(); // lower-case hexadecimal
}

} // namespace

std::string hexEncode(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0x0f]);
    }
    return hex;
}

std::string md5Hex(std::string_view bytes) {
    return digestHex(G_CHECKSUM_MD5, bytes);
}
std::string sha1Hex(std::string_view bytes) {
    return digestHex(G_CHECKSUM_SHA1, bytes);
}
std::string sha256Hex(std::string_view bytes) {
    return digestHex(G_CHECKSUM_SHA256, bytes);
}

std::string base64Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    GMemory<gchar> text(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return text.get();
}

std::optional<std::string> base64Decode(std::string_view text) {
    // GLib skips what is not of the alphabet; a text that is not strictly base64 is refused here.
    if (text.size() % 4 != 0) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                     c == '/';
        bool pad = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!alpha && !pad) return std::nullopt;
    }
    std::string out(3 * (text.size() / 4), '\0');
    gint state = 0;
    guint save = 0;
    const gsize n =
        g_base64_decode_step(text.data(), text.size(), reinterpret_cast<guchar*>(out.data()), &state, &save);
    out.resize(n);
    return out;
}

std::string randomBytes(std::size_t count) {
    // The kernel's generator: it blocks only until it is seeded, once, early in boot.
    std::string out(count, '\0');
    for (std::size_t got = 0; got < count;) {
        const ssize_t n = getrandom(out.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("no random bytes");
        got += static_cast<std::size_t>(n);
    }
    return out;
}

} // namespace platform

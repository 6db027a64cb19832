// Reading a JPEG for libjpeg: its file a piece at a time, and what libjpeg says of it.
#include "platform/gfx/JpegDecoding.h"

#include "platform/foundation/AppData.h"

#include <cerrno>
#include <cstring>

namespace platform::detail::jpeg {

// libjpeg's source manager for a file read a piece at a time, as its own reads a stdio file: at the
// end of the file (or of what it could read) it is given an end-of-image marker and warned, which
// ends the decode as a file cut short.
namespace {

void startFile(j_decompress_ptr) {}

boolean fillFromFile(j_decompress_ptr info) {
    Decoding& d = decodingOf(reinterpret_cast<j_common_ptr>(info));
    const std::int64_t n = d.file->readAt(std::uint64_t(d.givenEnd), d.piece.data(), d.piece.size());
    if (n < 0) {
        d.readFailure = std::strerror(errno);
        ERREXIT(info, JERR_FILE_READ);
    }
    if (n == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
        info->src->next_input_byte = endOfImage;
        info->src->bytes_in_buffer = sizeof endOfImage;
        return TRUE;
    }
    d.givenEnd += n;
    info->src->next_input_byte = d.piece.data();
    info->src->bytes_in_buffer = std::size_t(n);
    return TRUE;
}

void skipInFile(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& source = *info->src;
    if (std::size_t(count) <= source.bytes_in_buffer) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= std::size_t(count);
        return;
    }
    // Past the piece: the next read starts there.
    Decoding& d = decodingOf(reinterpret_cast<j_common_ptr>(info));
    d.givenEnd += std::int64_t(std::size_t(count) - source.bytes_in_buffer);
    source.bytes_in_buffer = 0;
    source.next_input_byte = nullptr;
}

void endFile(j_decompress_ptr) {}

} // namespace

void readFromFile(Decoding& d, const RegularFile& file) {
    d.file = &file;
    d.fileBytes = std::int64_t(file.size());
    d.piece.resize(kFilePieceBytes);
    d.fileSource.init_source = startFile;
    d.fileSource.fill_input_buffer = fillFromFile;
    d.fileSource.skip_input_data = skipInFile;
    d.fileSource.resync_to_restart = jpeg_resync_to_restart;
    d.fileSource.term_source = endFile;
    d.info.src = &d.fileSource;
}

[[noreturn]] void stop(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    Decoding& decoding = decodingOf(info);
    decoding.message = text;
    std::longjmp(decoding.jump, 1);
}

// What libjpeg warns about in the coded data itself, from which it goes on with grey blocks: a
// marker where coded data should be, a code no table has, scans that do not fit together. A file
// that ends early (it gets an end-of-image marker and a warning) is never shown: the rest of it
// would come out grey. Its other warnings are about a header (a JFIF revision it does not know, an
// Adobe transform, a sequential scan's parameters that some encoders write, stray bytes before a
// marker) and say nothing of the picture, which decodes whole.
namespace {
bool showsDamage(int code) {
    switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}
} // namespace

// What the server sends is shown as far as it goes; a copy that can be fetched again whole is
// refused when its data shows damage.
void warn(j_common_ptr info, int level) {
    if (level >= 0) return; // a trace message
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || (decodingOf(info).damageRefused && showsDamage(code))) stop(info);
    ++info->err->num_warnings;
}

} // namespace platform::detail::jpeg

#pragma once
// Internal to platform/gfx: one JPEG decode as libjpeg runs it, shared by the steps that read its
// file (JpegInput), count its work (JpegWorkBudget), hold its coefficients (JpegCoefficients) and
// make its picture (JpegCodec).
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/JpegCoefficients.h"

#include <cstdio> // before jpeglib.h, which uses FILE

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail::jpeg {

struct Decoding;

// libjpeg's error manager and the decoding it reports to (libjpeg hands the manager back as it
// was given).
struct Errors {
    jpeg_error_mgr manager{};
    Decoding* decoding = nullptr;
};

// One decoding: made before libjpeg's jump point and reached only through a pointer, so nothing
// it holds lives in a local variable across libjpeg's longjmp.
struct Decoding {
    CoefficientShare share; // given back once libjpeg has freed the coefficients (members go last)
    jpeg_decompress_struct info{};
    Errors errors{};
    std::jmp_buf jump{};
    std::string message;
    std::shared_ptr<Image> image;
    std::vector<JSAMPROW> rows;
    std::vector<JSAMPLE> inks;
    // The file's length, and where in it the bytes libjpeg has been given end (all of them for bytes
    // in memory).
    std::int64_t fileBytes = 0, givenEnd = 0;
    // A file read a piece at a time: its source manager, the piece libjpeg reads, and one for
    // looking ahead in the file without disturbing it.
    const RegularFile* file = nullptr;
    jpeg_source_mgr fileSource{};
    std::vector<JOCTET> piece, lookAhead;
    std::string readFailure; // why the file could not be read, if it could not
    bool severalScans = false;
    // Whether its coefficients are many enough to be kept compact when decoded smaller (decided
    // once, before they are asked for: see setCompactCoefficientsFrom).
    bool compactBlocks = false;
    JpegWork work;
    int workScan = 0;
    JDIMENSION workRow = 0;
    double bytePrice = JpegCost::perHuffmanByte; // of the bytes of the scan being read
    void (*realizeLibjpegArrays)(j_common_ptr) = nullptr;
    std::int64_t budget = PictureLimits::maxJpegWorkNanoseconds;
    bool damageRefused = false; // see JpegBytes::damageRefused
    // Set: decoded for the size it is shown at, once its header tells its own (see decodeJpegShown).
    const Image::ShownSize* shown = nullptr;
    Decoding() { errors.decoding = this; }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    ~Decoding() { jpeg_destroy_decompress(&info); } // nothing to do before jpeg_create_decompress
};

inline Decoding& decodingOf(j_common_ptr info) {
    return *reinterpret_cast<Errors*>(info->err)->decoding;
}

// The bytes of the file libjpeg has read so far.
inline std::int64_t bytesRead(const Decoding& d) {
    return d.givenEnd - std::int64_t(d.info.src->bytes_in_buffer);
}

// Pieces of a file read at a time: big enough that reading costs nothing beside decoding, small
// beside the picture.
constexpr std::size_t kFilePieceBytes = std::size_t(64) << 10;

// Has libjpeg read the file a piece at a time, as its own source manager reads a stdio file.
void readFromFile(Decoding& d, const RegularFile& file);
// libjpeg's error manager: an error ends the decode at its jump point with the message; a warning
// about the data ends it too where it would leave part of the picture grey (see warn).
[[noreturn]] void stop(j_common_ptr info);
void warn(j_common_ptr info, int level);

} // namespace platform::detail::jpeg

// A JPEG decoded from its file, read a piece at a time, never held whole: the same picture and the
// same counted work as its bytes in memory give, whatever its coding and however its scans fall
// across the pieces; a file cut short, damaged, or changed while it is read ends in an error.
#include "platform/foundation/AppData.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/JpegDecodingTestApi.h"
#include "platform/gfx/PictureLimits.h"
#include "tests/support/HugePicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Soft colours with a sensor's grain, or noise (which costs the most bytes a block, so that a scan
// runs across many of the pieces the file is read in).
std::string photoOf(int width, int height, const support::JpegKind& kind, bool noise = false) {
    support::Noise grain;
    return support::rowWrittenJpeg(width, height, kind, [&](int y, std::vector<JSAMPLE>& row) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = noise ? grain.next() : JSAMPLE(((int(i) / 5 + y) & 0xbf) + (grain.next() & 0x0f));
    });
}

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool samePixels(const Image& a, const Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() && a.scale() == b.scale() &&
           std::memcmp(a.data(), b.data(), std::size_t(a.stride()) * std::size_t(a.pixelHeight())) == 0;
}

} // namespace

// Each file decoded whole and for a small screen (its coefficients kept compact, as a large photo's
// are), within the app's budget and within budgets that cut its scans short (each scan that would
// pass one is found so by reading ahead in the file): from the file, the same pixels and the same
// work, scan for scan, as from memory.
TEST(JpegFileDecode, AJpegFromItsFileGivesThePixelsAndWorkOfItsBytesInMemory) {
    struct Row {
        const char* comment;
        std::string bytes;
        std::vector<double> shares; // of the whole file's work as the budget; 0: the app's own
    };
    std::vector<double> manyShares;
    for (int percent = 20; percent < 100; percent += 7)
        manyShares.push_back(percent / 100.0);
    const std::string progressiveNoise = photoOf(1024, 768, {.progressive = true, .quality = 95}, true);
    const Row rows[] = {
        {"a photo", photoOf(600, 400, {.quality = 90}), {0}},
        {"a photo with a restart marker after every row", photoOf(600, 400, {.restartEveryRow = true}), {0}},
        {"a progressive photo", photoOf(600, 400, {.progressive = true, .quality = 95}), {0}},
        {"progressive noise, its scans across many pieces", progressiveNoise, manyShares},
        {"arithmetic-coded noise",
         photoOf(256, 192, {.progressive = true, .arithmetic = true}, true),
         {0, 0.6}},
        {"progressive noise of inks", photoOf(256, 192, {.progressive = true, .inks = JCS_CMYK}, true), {0}},
        {"a progressive file of 700 scans", photoOf(64, 48, {.subsampled = false, .scans = 700}), {0}},
    };
    const support::TempDir folder("vuvar-jpeg-file");
    const auto path = folder.path() / "photo.jpg";
    const std::int64_t compactFrom = detail::setCompactCoefficientsFrom(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        ASSERT_FALSE(row.bytes.empty());
        write(path, row.bytes);
        std::string error;
        detail::JpegWork all;
        ASSERT_TRUE(detail::decodeJpeg(row.bytes, 1, error, 0, 0, &all, INT64_MAX)) << error;
        for (const double share : row.shares)
            for (const int minSide : {0, 40}) {
                SCOPED_TRACE(testing::Message() << "budget " << share << ", at least " << minSide);
                const std::int64_t budget = share > 0 ? std::int64_t(double(all.units()) * share)
                                                      : PictureLimits::maxJpegWorkNanoseconds;
                detail::JpegWork inMemory, fromFile;
                const auto expected =
                    detail::decodeJpeg(row.bytes, 2, error, minSide, minSide, &inMemory, budget);
                const RegularFile file(path, PictureLimits::maxFileBytes);
                ASSERT_TRUE(file.isOpen()) << file.problem();
                const auto image = detail::decodeJpeg(detail::JpegBytes(file), 2, error, minSide, minSide,
                                                      &fromFile, budget);
                ASSERT_EQ(bool(image), bool(expected)) << error;
                if (image) EXPECT_TRUE(samePixels(*image, *expected));
                EXPECT_EQ(fromFile.cut, inMemory.cut);
                EXPECT_EQ(fromFile.blocks, inMemory.blocks);
                EXPECT_EQ(fromFile.coefficients, inMemory.coefficients);
                EXPECT_EQ(fromFile.bytes, inMemory.bytes);
                EXPECT_EQ(fromFile.units(), inMemory.units());
                EXPECT_EQ(fromFile.coefficientBytes, inMemory.coefficientBytes);
            }
    }
    detail::setCompactCoefficientsFrom(compactFrom);

    // Through the picture's own doors: decoded for the size it is shown at, and its header alone.
    write(path, progressiveNoise);
    const Image::ShownSize shown{100, 100, true};
    const auto expected = Image::decode(progressiveNoise, 1, shown);
    const auto image = Image::decodeFile(path, 1, shown);
    ASSERT_TRUE(expected && image);
    EXPECT_LT(image->pixelWidth(), 1024);
    EXPECT_TRUE(samePixels(*image, *expected));
    const auto header = Image::headerOfFile(path);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, Image::Format::jpeg);
    EXPECT_EQ(header->pixelWidth, 1024);
    EXPECT_EQ(header->pixelHeight, 768);
}

// A file cut short anywhere, one whose header is damaged, and one changed after it was opened: no
// picture, and an error that says so (from memory the same bytes are refused too).
TEST(JpegFileDecode, AJpegFileCutShortDamagedOrChangedWhileReadEndsInAnError) {
    const std::string progressive = photoOf(640, 480, {.progressive = true, .quality = 95}, true);
    const std::string sequential = photoOf(600, 400, {.quality = 90});
    // A Huffman table's length shorter than the length itself.
    std::string damagedHeader = sequential;
    const auto table = damagedHeader.find("\xFF\xC4");
    ASSERT_NE(table, std::string::npos);
    damagedHeader[table + 2] = 0, damagedHeader[table + 3] = 1;
    struct Row {
        const char* comment;
        std::string bytes;
        const char* reason;
    };
    const Row rows[] = {
        {"nothing", "", "not a PNG, JPEG or GIF"},
        {"the start of the header alone", progressive.substr(0, 100), "damaged JPEG"},
        {"a progressive file cut in its first scan", progressive.substr(0, progressive.size() / 10),
         "damaged JPEG"},
        {"a progressive file cut in its last scan", progressive.substr(0, progressive.size() - 100),
         "damaged JPEG"},
        {"a file of one scan cut short", sequential.substr(0, sequential.size() / 2), "damaged JPEG"},
        {"a damaged header", damagedHeader, "damaged JPEG"},
    };
    const support::TempDir folder("vuvar-jpeg-file");
    const auto path = folder.path() / "photo.jpg";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        write(path, row.bytes);
        for (const Image::ShownSize& shown : {Image::ShownSize{}, Image::ShownSize{100, 100, true}}) {
            std::string fromFile, inMemory;
            EXPECT_FALSE(Image::decodeFile(path, 1, shown, &fromFile));
            EXPECT_NE(fromFile.find(path.string()), std::string::npos) << fromFile;
            EXPECT_NE(fromFile.find(row.reason), std::string::npos) << fromFile;
            EXPECT_FALSE(Image::decode(row.bytes, 1, shown, &inMemory));
        }
    }
    std::string error;
    EXPECT_FALSE(Image::decodeFile(folder.path() / "missing.jpg", 1, {}, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

    // Changed once it was opened: cut shorter, grown, or written again at the same length later.
    using Change = void (*)(const std::filesystem::path&, const std::string&);
    struct Changed {
        const char* comment;
        Change change;
        const char* reason;
    };
    const Changed changes[] = {
        {"cut shorter", [](const auto& p, const auto& b) { write(p, b.substr(0, b.size() / 2)); },
         "damaged JPEG"},
        {"grown", [](const auto& p, const auto& b) { write(p, b + b); }, "changed while it was read"},
        {"written again later",
         [](const auto& p, const auto& b) {
             const auto written = std::filesystem::last_write_time(p);
             write(p, b);
             std::filesystem::last_write_time(p, written + std::chrono::seconds(1));
         },
         "changed while it was read"},
    };
    for (const auto& row : changes) {
        SCOPED_TRACE(row.comment);
        write(path, progressive);
        const RegularFile file(path, PictureLimits::maxFileBytes);
        ASSERT_TRUE(file.isOpen());
        row.change(path, progressive);
        EXPECT_FALSE(detail::decodeJpeg(detail::JpegBytes(file), 1, error));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
}

namespace {

// The warnings libjpeg itself gives of a file, read whole.
std::vector<int> libjpegWarnings(const std::string& bytes) {
    struct Seen {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        std::vector<int> warnings;
    };
    jpeg_decompress_struct info{};
    Seen seen{};
    info.err = jpeg_std_error(&seen.manager);
    seen.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<Seen*>(common->err)->jump, 1);
    };
    seen.manager.emit_message = [](j_common_ptr common, int level) {
        if (level < 0) reinterpret_cast<Seen*>(common->err)->warnings.push_back(common->err->msg_code);
    };
    if (setjmp(seen.jump)) {
        jpeg_destroy_decompress(&info);
        return {-1};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(std::size_t(info.output_width) * std::size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return seen.warnings;
}

// Where a file's first scan's coded data starts.
std::size_t scanData(const std::string& jpeg) {
    const auto sos = jpeg.find("\xFF\xDA");
    return sos + 2 + (std::size_t(std::uint8_t(jpeg[sos + 2])) << 8 | std::uint8_t(jpeg[sos + 3]));
}

} // namespace

// A copy kept on disk (read with its damage refused) is refused for what shows damage in its coded
// data, from which libjpeg goes on with grey blocks, and for nothing else: a header libjpeg warns
// about (some cameras and encoders write them) says nothing of the picture, which decodes whole
// and is kept. What a server sends is shown as far as it goes either way, but for a file that ends
// early.
TEST(JpegFileDecode, ACopyOnDiskIsRefusedForDamageInItsDataAndKeptForWarningsAboutItsHeader) {
    const std::string photo = photoOf(240, 160, {.quality = 90});
    ASSERT_TRUE(libjpegWarnings(photo).empty());
    const std::size_t data = scanData(photo), end = photo.size() - 2;
    const auto jfif = photo.find(std::string("JFIF\0", 5));
    ASSERT_NE(jfif, std::string::npos);

    std::string revision3 = photo;
    revision3[jfif + 5] = 3, revision3[jfif + 6] = 1;
    // The JFIF segment (16 bytes after the SOI) given way to Adobe's, its transform one Adobe never
    // defined.
    const std::string adobe("\xFF\xEE\x00\x0E"
                            "Adobe\x00\x64\x00\x00\x00\x00\x07",
                            16);
    const std::string unknownTransform = photo.substr(0, 2) + adobe + photo.substr(2 + 18);
    // Ss, Se and Ah/Al all zero, as some encoders write a sequential scan.
    std::string zeroedScanParameters = photo;
    zeroedScanParameters[data - 3] = zeroedScanParameters[data - 2] = zeroedScanParameters[data - 1] = 0;
    std::string strayBytes = photo;
    strayBytes.insert(photo.find("\xFF\xDA"), "\x01\x02\x03");
    const std::string brokenOff = photo.substr(0, (data + end) / 2) + "\xFF\xD9";
    // Bits all ones, which no Huffman code is, near the end: where libjpeg reads code by code (the
    // look-up it uses while many bytes are left turns a bad code into a zero without a word).
    std::string noTableHasIt = photo;
    for (std::size_t i = end - 160; i < end - 96; i += 2)
        noTableHasIt[i] = '\xFF', noTableHasIt[i + 1] = 0;
    std::string restartMisnumbered = photoOf(240, 160, {.restartEveryRow = true});
    const auto restart = restartMisnumbered.find("\xFF\xD3");
    ASSERT_NE(restart, std::string::npos);
    restartMisnumbered[restart + 1] = '\xD5';
    // Zeros in place of an arithmetic-coded scan's data past its first 200 bytes: a magnitude past
    // any the coding allows.
    std::string arithmeticZeros = photoOf(240, 160, {.arithmetic = true});
    const std::size_t arithmeticData = scanData(arithmeticZeros);
    std::fill(arithmeticZeros.begin() + std::ptrdiff_t(arithmeticData + 200), arithmeticZeros.end() - 2,
              '\0');
    // A progressive file whose first AC scan says it refines bits no scan has sent.
    std::string progression = photoOf(240, 160, {.subsampled = false, .scans = 40});
    for (std::size_t at = progression.find("\xFF\xDA"); at != std::string::npos;
         at = progression.find("\xFF\xDA", at + 2)) {
        const std::size_t parameters = scanData(progression.substr(at)) + at - 3;
        if (progression[parameters] == 0) continue; // a DC scan
        progression[parameters + 2] = char(0x54);   // Ah 5, Al 4
        break;
    }

    struct Row {
        const char* comment;
        std::string bytes;
        int warning;
        bool kept;  // read back from the disk cache
        bool shown; // as a server sends it
    };
    const Row rows[] = {
        {"an unknown JFIF revision (3.01)", revision3, JWRN_JFIF_MAJOR, true, true},
        {"an unknown Adobe transform", unknownTransform, JWRN_ADOBE_XFORM, true, true},
        {"a sequential scan's parameters all zero", zeroedScanParameters, JWRN_NOT_SEQUENTIAL, true, true},
        {"stray bytes before a marker", strayBytes, JWRN_EXTRANEOUS_DATA, true, true},
        {"an end of image where coded data should be", brokenOff, JWRN_HIT_MARKER, false, true},
        {"a code no Huffman table has", noTableHasIt, JWRN_HUFF_BAD_CODE, false, true},
        {"a restart marker out of its turn", restartMisnumbered, JWRN_MUST_RESYNC, false, true},
        {"an arithmetic code out of range", arithmeticZeros, JWRN_ARITH_BAD_CODE, false, true},
        {"scans that do not fit together", progression, JWRN_BOGUS_PROGRESSION, false, true},
        {"a file that ends early", photo.substr(0, (data + end) / 2), JWRN_JPEG_EOF, false, false},
    };
    const support::TempDir folder("vuvar-jpeg-file");
    const auto path = folder.path() / "photo.jpg";
    const auto whole = Image::decode(photo, 1, {});
    ASSERT_TRUE(whole);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const auto warnings = libjpegWarnings(row.bytes);
        ASSERT_NE(std::find(warnings.begin(), warnings.end(), row.warning), warnings.end())
            << "libjpeg does not warn of it, but of " << testing::PrintToString(warnings);
        write(path, row.bytes);
        const RegularFile file(path, PictureLimits::maxFileBytes);
        ASSERT_TRUE(file.isOpen());
        std::string error;
        const auto kept = Image::decodeOpenFile(file, path, 1, {}, Image::Damage::refused, &error);
        EXPECT_EQ(bool(kept), row.kept) << error;
        if (kept) EXPECT_TRUE(samePixels(*kept, *whole)) << "decoded whole";
        if (!row.kept) EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_EQ(bool(Image::decode(row.bytes, 1, {})), row.shown);
    }
}

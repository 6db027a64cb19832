// Pictures made to cost a decoder time or memory: a JPEG's work is counted scan by scan as the
// decoder does it and held to a budget (a progressive one is shown from the scans read by then, one
// of a single scan is refused before it starts, scans past the cap are left unread); the
// coefficients of every progressive decode under way are held to one ceiling for the whole
// process; a GIF's extensions are stepped over however they are cut up; a 16-bit PNG is read
// without a pass of our own over its rows. The files are small: the budgets are given smaller here
// where the fault needs a large file.
#include "platform/gfx/DecodeAdmissionTestApi.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/PictureLimits.h"
#include "tests/support/HugePicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Soft colours with a sensor's grain, or noise (which costs the most bytes a block).
std::string jpegOf(int width, int height, const support::JpegKind& kind, bool noise = false) {
    std::uint32_t state = 7;
    return support::rowWrittenJpeg(width, height, kind, [&](int y, std::vector<JSAMPLE>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            const auto grain = JSAMPLE(state >> 24);
            row[i] = noise ? grain : JSAMPLE(((int(i) / 5 + y) & 0xbf) + (grain & 0x0f));
        }
    });
}

// The largest difference of one colour channel between two pictures of the same size.
int largestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t* p = a.data() + std::size_t(y) * a.stride() + std::size_t(x) * 4 + c;
                const std::uint8_t* q = b.data() + std::size_t(y) * b.stride() + std::size_t(x) * 4 + c;
                largest = std::max(largest, std::abs(int(*p) - int(*q)));
            }
    return largest;
}

} // namespace

// Each file against a budget, given as a share of the work the whole file takes: decoded whole,
// shown from the scans read before the budget ran out (a picture close to the whole one), or
// refused with the reason.
TEST(CostlyPicture, AJpegIsReadWithinItsWorkBudget) {
    enum Outcome { whole, cutShort, refused };
    struct Row {
        const char* comment;
        std::string bytes;
        double share; // of the whole file's work; 0: the app's own budget
        Outcome outcome;
    };
    const std::string photo = jpegOf(256, 192, {.quality = 90});
    const std::string progressive = jpegOf(256, 192, {.progressive = true, .quality = 90});
    const std::string arithmetic =
        jpegOf(256, 192, {.progressive = true, .quality = 95, .arithmetic = true}, true);
    const std::string manyScans = jpegOf(64, 48, {.subsampled = false, .scans = 700});
    const std::string restarts = jpegOf(256, 192, {.quality = 90, .restartEveryRow = true});
    const std::string inks =
        jpegOf(128, 96, {.progressive = true, .subsampled = false, .inks = JCS_CMYK, .quality = 95}, true);
    const Row rows[] = {
        {"a photo", photo, 0, whole},
        {"a progressive photo", progressive, 0, whole},
        {"a photo with a restart marker after every row", restarts, 0, whole},
        {"arithmetic-coded noise", arithmetic, 0, whole},
        {"a progressive file of 700 scans", manyScans, 0, cutShort},
        {"a photo costing more than the budget", photo, 0.9, refused},
        {"a progressive photo costing more than the budget", progressive, 0.6, cutShort},
        {"arithmetic-coded noise costing more than the budget", arithmetic, 0.5, cutShort},
        {"progressive noise of inks costing more than the budget", inks, 0.5, cutShort},
        {"a progressive photo whose first scan passes the budget", progressive, 0.01, refused},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        ASSERT_FALSE(row.bytes.empty());
        std::string error;
        detail::JpegWork all;
        const auto complete = detail::decodeJpeg(row.bytes, 1, error, 0, 0, &all, INT64_MAX);
        ASSERT_TRUE(complete) << error;
        const std::int64_t budget = row.share > 0 ? std::int64_t(double(all.units()) * row.share)
                                                  : PictureLimits::maxJpegWorkNanoseconds;
        detail::JpegWork work;
        const auto image = detail::decodeJpeg(row.bytes, 1, error, 0, 0, &work, budget);
        if (row.outcome == refused) {
            EXPECT_FALSE(image);
            EXPECT_NE(error.find("too costly"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(work.cut, row.outcome == cutShort);
        // Read up to the scan that would pass the budget, and not into it: short of the whole file.
        if (row.outcome == cutShort && row.share > 0) {
            EXPECT_LE(work.units(), budget);
            EXPECT_LT(work.units(), all.units());
        }
        // The scans read give the same picture, coarser where the budget cut them short.
        ASSERT_EQ(image->pixelWidth(), complete->pixelWidth());
        const int difference = largestDifference(*image, *complete);
        if (row.outcome == whole) {
            EXPECT_EQ(difference, 0);
        }
    }
}

// The work is counted as the decoder does it: every scan its blocks and, in each, the coefficients of
// its band, so a file of refinement scans over the whole band costs what its decisions cost however
// few bytes it has. Arithmetic coding and refinement cost more for each coefficient.
TEST(CostlyPicture, AJpegsWorkFollowsTheCoefficientsOfEachScansBand) {
    constexpr int kSide = 64, kRefinements = 6;
    constexpr std::int64_t kBlocks = (kSide / 8) * (kSide / 8);
    // The DC of three components, then for each its whole AC band once and refined kRefinements
    // times.
    constexpr std::int64_t kCoefficients = 3 * kBlocks + 3 * (1 + kRefinements) * kBlocks * 63;
    // The least a coefficient of a refinement's band takes a core of the day, in nanoseconds, as
    // measured (a figure of its own, not the weights again: a weight of 0 must not pass).
    struct Row {
        const char* comment;
        bool arithmetic;
        double perCoefficient;
        std::int64_t units;         // the file's whole work
        std::int64_t filesInBudget; // how many such files the budget reads
    };
    const Row rows[] = {
        {"Huffman-coded", false, 1.0, 189'248, 3698},
        {"arithmetic-coded", true, 3.0, 474'979, 1473},
    };
    std::int64_t huffmanUnits = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const std::string bytes =
            support::coefficientJpeg(kSide, kSide, {.arithmetic = row.arithmetic, .firstBit = kRefinements});
        ASSERT_FALSE(bytes.empty());
        std::string error;
        detail::JpegWork work;
        ASSERT_TRUE(detail::decodeJpeg(bytes, 1, error, 0, 0, &work, INT64_MAX)) << error;
        EXPECT_FALSE(work.cut);
        EXPECT_EQ(work.blocks, 3 * kBlocks + 3 * (1 + kRefinements) * kBlocks);
        EXPECT_EQ(work.coefficients, kCoefficients);
        EXPECT_GE(double(work.units()), double(3 * kRefinements * kBlocks * 63) * row.perCoefficient);
        // And absolutely, against the budget: the same file always costs the same share of it.
        EXPECT_EQ(work.units(), row.units);
        EXPECT_EQ(PictureLimits::maxJpegWorkNanoseconds / work.units(), row.filesInBudget);
        if (!row.arithmetic)
            huffmanUnits = work.units();
        else
            EXPECT_GT(work.units(), huffmanUnits);
    }
}

// An arithmetic-coded file of refinement scans over the whole band, a few kilobytes for millions of
// decisions: read up to the scan that would pass the budget and not into it, its picture from the
// scans read.
TEST(CostlyPicture, AnArithmeticFileOfRefinementsIsCutAtItsBudget) {
    const std::string bytes = support::coefficientJpeg(256, 256, {.arithmetic = true, .firstBit = 10});
    ASSERT_FALSE(bytes.empty());
    EXPECT_LT(bytes.size(), 16u * 1024u);
    std::string error;
    detail::JpegWork all;
    ASSERT_TRUE(detail::decodeJpeg(bytes, 1, error, 0, 0, &all, INT64_MAX)) << error;
    EXPECT_GT(double(all.units()), double(bytes.size()) * 1000) << "the bytes alone say little of the work";
    const std::int64_t budget = all.units() / 3;
    detail::JpegWork work;
    const auto image = detail::decodeJpeg(bytes, 1, error, 0, 0, &work, budget);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(work.cut);
    EXPECT_LE(work.units(), budget);
    // Short of it by less than one scan: the whole band of one component's 32 x 32 blocks and, at
    // most, all of the file's bytes.
    EXPECT_LT(double(budget - work.units()),
              32 * 32 * (JpegCost::perBlock + 63 * JpegCost::perArithmeticCoefficient) +
                  JpegCost::perArithmeticByte * double(bytes.size()));
}

// A progressive file is read to its scan cap and no further: one of as many scans as the cap reads
// them all; one of a scan more is shown from the scans before it, its last left unread.
TEST(CostlyPicture, AJpegIsReadUpToItsScanCap) {
    // The cap the README promises, not the constant again: a cap of 199 must not pass.
    const int cap = 200;
    std::string error;
    const std::string atCap = jpegOf(64, 48, {.subsampled = false, .scans = cap});
    const std::string pastCap = jpegOf(64, 48, {.subsampled = false, .scans = cap + 1});
    detail::JpegWork atCapWork, pastCapWork;
    const auto whole = detail::decodeJpeg(atCap, 1, error, 0, 0, &atCapWork, INT64_MAX);
    ASSERT_TRUE(whole) << error;
    EXPECT_FALSE(atCapWork.cut) << "all " << cap << " scans read";
    const auto cut = detail::decodeJpeg(pastCap, 1, error, 0, 0, &pastCapWork, INT64_MAX);
    ASSERT_TRUE(cut) << error;
    EXPECT_TRUE(pastCapWork.cut) << "scan " << cap + 1 << " refused";
    // The scans read are the same in both: the same blocks and the same picture.
    EXPECT_EQ(pastCapWork.blocks, atCapWork.blocks);
    EXPECT_EQ(largestDifference(*cut, *whole), 0);
}

// The work of a file of one scan is known before it starts (its blocks once and its bytes): one
// that would pass the budget is refused before anything is decoded.
// The budget is the README's: under a second of a core, and no less than the work of a phone's
// photo read whole (a sequential 12-megapixel photo is about 190,000 blocks and 4 MB: 0.1 s by the
// figures above).
TEST(CostlyPicture, TheWorkBudgetIsUnderASecondOfACore) {
    EXPECT_LT(PictureLimits::maxJpegWorkNanoseconds, 1'000'000'000);
    EXPECT_GT(PictureLimits::maxJpegWorkNanoseconds, 100'000'000);
}

TEST(CostlyPicture, AJpegOfOneScanIsRefusedBeforeItStarts) {
    const std::string photo = jpegOf(256, 192, {.quality = 90});
    std::string error;
    detail::JpegWork work;
    ASSERT_TRUE(detail::decodeJpeg(photo, 1, error, 0, 0, &work)) << error;
    EXPECT_EQ(work.blocks, (256 / 8) * (192 / 8) + 2 * (128 / 8) * (96 / 8));
    EXPECT_EQ(work.bytes, std::int64_t(photo.size()));
    EXPECT_TRUE(detail::decodeJpeg(photo, 1, error, 0, 0, nullptr, work.units())) << error;
    EXPECT_FALSE(detail::decodeJpeg(photo, 1, error, 0, 0, nullptr, work.units() - 1));
    EXPECT_NE(error.find("too costly"), std::string::npos) << error;
}

// Decodes on several threads at once never hold more coefficients together than the budget: each
// waits for the others' to be freed. The headers say 8000 x 6000 (a 48-megapixel photo, decoded at
// its full size: more than half the budget); a small work budget ends each decode before its first
// scan.
TEST(CostlyPicture, ProgressiveDecodesTogetherHoldTheCoefficientsOfOneBudget) {
    const std::string large = support::withJpegFrameSize(jpegOf(64, 48, {.progressive = true}), 8000, 6000);
    ASSERT_FALSE(large.empty());
    DecodeAdmissionTestApi::resetPeak();
    std::vector<std::thread> threads;
    std::vector<std::string> errors(3);
    for (auto& error : errors)
        threads.emplace_back(
            [&large, &error] { detail::decodeJpeg(large, 1, error, 0, 0, nullptr, 1'000'000); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& error : errors)
        EXPECT_NE(error.find("too costly"), std::string::npos) << error;
    EXPECT_GT(DecodeAdmissionTestApi::peak(), PictureLimits::decodeMemoryBytes / 2);
    EXPECT_LE(DecodeAdmissionTestApi::peak(), PictureLimits::decodeMemoryBytes);
}

// A GIF's comment and an application's data come before its frame in blocks of any length, a byte
// each at worst; the frame's control block after them still gives its transparent colour.
TEST(CostlyPicture, AGifStepsOverItsExtensionsHoweverTheyAreCut) {
    const std::string gif = support::writeGif(16, 8, {{3, 0, 0, 16, 8, 4}});
    ASSERT_FALSE(gif.empty());
    constexpr std::size_t kAfterColours = 6 + 7 + 4 * 3;
    std::string comment = "\x21\xfe";
    for (int i = 0; i < 100000; ++i)
        comment += std::string("\x01", 1) + "c";
    comment += '\0';
    const std::string application =
        std::string("\x21\xff\x0b", 3) + "ANYAPP1.0ab" + std::string("\x02xy\x00", 4);
    const std::string commented =
        gif.substr(0, kAfterColours) + comment + application + gif.substr(kAfterColours);
    std::string error;
    const auto image = Image::decode(commented, 1, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->pixelWidth(), 16);
    EXPECT_EQ(image->pixel(3, 3).a, 0) << "the frame's colour 3 is its transparent one";

    // Stepped over in the file's bytes: giflib is asked for no more of the file for the 100000
    // blocks of the comment than for the frame alone (read block by block it would be asked twice
    // for each).
    detail::RowWork plain, stepped;
    ASSERT_TRUE(detail::decodeGif(gif, 1, error, 1, &plain)) << error;
    ASSERT_TRUE(detail::decodeGif(commented, 1, error, 1, &stepped)) << error;
    EXPECT_LE(stepped.libraryReads, plain.libraryReads + 4);

    // A comment that runs past the end of the file.
    const std::string cut = gif.substr(0, kAfterColours) + comment.substr(0, 5000);
    EXPECT_FALSE(Image::decode(cut, 1, &error));
    EXPECT_NE(error.find("damaged GIF"), std::string::npos) << error;
}

// A 16-bit PNG of red, green, blue (and alpha) is read as the file has it, its samples cut to their
// high byte by libpng: no pass of our own over its rows, and rows of four bytes a pixel rather than
// eight. Any other kind goes through our own pass, a row at a time.
TEST(CostlyPicture, ASixteenBitPngIsReadWithoutAPassOfOurOwn) {
    constexpr int kSide = 64;
    struct Row {
        const char* comment;
        int colorType, depth;
        std::size_t bytesPerPixel; // of the row we are handed
        std::int64_t ownRowPasses;
    };
    const Row rows[] = {
        {"16-bit red, green, blue and alpha", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, 0},
        {"16-bit red, green and blue", PNG_COLOR_TYPE_RGB, 16, 3, 0},
        {"16-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 4, kSide},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const std::string png = support::rowWrittenPng(kSide, kSide, row.colorType, row.depth, false,
                                                       [](int y, std::vector<png_byte>& samples) {
                                                           for (std::size_t i = 0; i < samples.size(); ++i)
                                                               samples[i] = png_byte((int(i) + y) & 0xff);
                                                       });
        ASSERT_FALSE(png.empty());
        std::string error;
        detail::RowWork work;
        const auto image = detail::decodePngReduced(png, 1, 2, error, &work);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->pixelWidth(), kSide / 2);
        EXPECT_EQ(work.ownRowPasses, row.ownRowPasses);
        EXPECT_EQ(work.rowBytes, std::size_t(kSide) * row.bytesPerPixel);
    }
}

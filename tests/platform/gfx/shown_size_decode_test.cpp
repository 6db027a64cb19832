// Pictures decoded at the size they are shown: what comes out never costs more than twice the
// picture as shown, keeps its size in points and its colours; the header alone tells a picture's
// size; what can only be decoded whole is refused when it is too large for that.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/JpegDecodingTestApi.h"
#include "tests/support/HugePicture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

// Four quadrantPicture of colour, half-transparent at the bottom right.
std::shared_ptr<Image> quadrantPicture(int width, int height) {
    Canvas canvas(width, height);
    const double w = width / 2.0, h = height / 2.0;
    canvas.fillRect({0, 0, w, h}, Color::fromHex(0xff0000));
    canvas.fillRect({w, 0, w, h}, Color::fromHex(0x00ff00));
    canvas.fillRect({0, h, w, h}, Color::fromHex(0x0000ff));
    canvas.fillRect({w, h, w, h}, Color::white().withAlpha(0.5));
    return canvas.image();
}

// PNG's CRC-32 of the bytes.
std::uint32_t crc32Of(std::string_view bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// The PNG with its header saying another size (its checksum made right).
std::string withSize(std::string png, std::uint32_t width, std::uint32_t height) {
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + std::size_t(i)] = char(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    // The CRC covers the chunk type and data: 4 + 13 bytes from offset 12.
    put(29, crc32Of(std::string_view(png).substr(12, 17)));
    return png;
}

// An 8-bit PNG of the colour type: a pattern of colours, its alpha (where it has one) falling
// from opaque at the left to clear at the right.
// 16-bit samples repeat their 8-bit value in the low byte, so both depths mean the same colours.
std::string patternPng(int width, int height, int colorType, int depth = 8) {
    const int channels =
        (colorType & PNG_COLOR_MASK_COLOR ? 3 : 1) + (colorType & PNG_COLOR_MASK_ALPHA ? 1 : 0);
    const int bytes = depth / 8;
    return support::rowWrittenPng(
        width, height, colorType, depth, false, [&](int y, std::vector<png_byte>& row) {
            for (int x = 0; x < width; ++x) {
                const int values[] = {(x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y) % 256,
                                      255 - x * 255 / (width - 1)};
                for (int c = 0; c < channels; ++c) {
                    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) && c == channels - 1;
                    const int v = alpha ? values[3] : values[c];
                    for (int b = 0; b < bytes; ++b)
                        row[std::size_t((x * channels + c) * bytes + b)] = png_byte(v);
                }
            }
        });
}

double pixelsOf(const Image& image) {
    return double(image.pixelWidth()) * image.pixelHeight();
}

} // namespace

TEST(ShownSizeDecode, APictureLargerThanItIsShownCostsAtMostTwiceThePictureAsShown) {
    const std::string hugePng = support::hugePng(3000, 3000);
    ASSERT_FALSE(hugePng.empty());
    const std::string widePng = support::hugePng(6000, 500);
    const auto quadrants = quadrantPicture(1600, 1200);
    const std::string jpeg = quadrants->jpegData(0.9);
    const std::string png = quadrants->pngData();
    const std::string progressive = support::hugeJpeg(1600, 1200, true);
    // A thousand small frames wandering over the screen: a few kilobytes of file.
    const std::string wandering = support::wanderingGif(316, 1000, 16);
    // Frames of more pixels than a whole decode may have.
    const std::string wideGif =
        support::writeGif(6000, 3000, {{0, 0, 0, 6000, 3000, 10, true}, {1, 0, 0, 6000, 3000, 10}});
    ASSERT_FALSE(wandering.empty() || wideGif.empty() || progressive.empty());
    struct Row {
        const char* comment;
        const std::string& bytes;
        Image::ShownSize shown;
        double scale;
    };
    const Row rows[] = {
        {"a huge PNG as an 80-pixel avatar", hugePng, {80, 80, true}, 1},
        {"a huge PNG filling a phone screen", hugePng, {750, 1334, true}, 1},
        {"a huge PNG fitting inside a phone screen", hugePng, {750, 1334, false}, 2},
        {"a wide PNG filling a square", widePng, {100, 100, true}, 1},
        {"a wide PNG fitting in a square", widePng, {100, 100, false}, 1},
        {"a JPEG at a libjpeg scale", jpeg, {400, 300, true}, 1},
        {"a JPEG between two libjpeg scales", jpeg, {700, 300, false}, 1},
        {"a JPEG far below its smallest scale", jpeg, {30, 20, true}, 1},
        {"a PNG reduced by a factor that is not whole", png, {600, 400, true}, 1},
        {"a progressive JPEG", progressive, {400, 300, true}, 1},
        {"a GIF of a thousand frames as an avatar", wandering, {80, 80, true}, 2},
        {"a GIF of a thousand frames at its own size", wandering, {316, 316, true}, 1},
        {"a GIF too large to decode whole", wideGif, {100, 100, true}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const auto header = Image::readHeader(row.bytes);
        ASSERT_TRUE(header);
        std::string error;
        const auto image = Image::decode(row.bytes, row.scale, row.shown, &error);
        ASSERT_TRUE(image) << error;
        const Size shown = Image::shownPixelSize(header->pixelWidth, header->pixelHeight, row.shown);
        EXPECT_LE(pixelsOf(*image), 2 * shown.width * shown.height);
        // Never less than shown, give or take a rounding.
        EXPECT_GE(image->pixelWidth() + 1, shown.width);
        EXPECT_GE(image->pixelHeight() + 1, shown.height);
        // A GIF shows its first frame, still.
        EXPECT_FALSE(image->isAnimated());
        // Its size in points is the whole picture's, to within one of its own pixels.
        EXPECT_NEAR(image->size().width, header->pixelWidth / row.scale, 1 / image->scale());
        EXPECT_NEAR(image->size().height, header->pixelHeight / row.scale, 1 / image->scale());
    }
}

TEST(ShownSizeDecode, AReducedPictureKeepsItsColoursAndTransparency) {
    const auto quadrants = quadrantPicture(1600, 1200);
    for (const std::string& bytes : {quadrants->pngData(), quadrants->jpegData(1)}) {
        const auto image = Image::decode(bytes, 1, Image::ShownSize{200, 150, true});
        ASSERT_TRUE(image);
        ASSERT_LE(image->pixelWidth(), 300);
        const int w = image->pixelWidth(), h = image->pixelHeight();
        const bool jpeg = Image::detectFormat(bytes) == Image::Format::jpeg;
        const double tolerance = jpeg ? 0.06 : 0.01;
        auto expectNear = [&](Color actual, Color expected) {
            EXPECT_NEAR(actual.r, expected.r, tolerance);
            EXPECT_NEAR(actual.g, expected.g, tolerance);
            EXPECT_NEAR(actual.b, expected.b, tolerance);
            EXPECT_NEAR(actual.a, expected.a, tolerance);
        };
        expectNear(image->pixel(w / 4, h / 4), Color::fromHex(0xff0000));
        expectNear(image->pixel(3 * w / 4, h / 4), Color::fromHex(0x00ff00));
        expectNear(image->pixel(w / 4, 3 * h / 4), Color::fromHex(0x0000ff));
        // A JPEG has no transparency: the half-transparent white came out over black.
        expectNear(image->pixel(3 * w / 4, 3 * h / 4),
                   jpeg ? Color{0.5, 0.5, 0.5, 1} : Color::white().withAlpha(0.5));
    }
}

// A PNG reduced as it is decoded has exactly the pixels of the whole picture reduced afterwards,
// whatever its colour type: those read straight from the file (8-bit colour, with or without
// alpha) and those libpng converts first (grey, 16-bit). A 16-bit picture means the colours of
// its 8-bit twin, whether it is decoded whole or reduced.
TEST(ShownSizeDecode, EveryKindOfPngIsReducedToThePixelsOfTheWholePictureReduced) {
    struct Row {
        const char* comment;
        int colorType;
        int depth;
    };
    const Row rows[] = {
        {"8-bit colour", PNG_COLOR_TYPE_RGB, 8},   {"8-bit colour and alpha", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"8-bit grey", PNG_COLOR_TYPE_GRAY, 8},    {"8-bit grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"16-bit colour", PNG_COLOR_TYPE_RGB, 16}, {"16-bit colour and alpha", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"16-bit grey", PNG_COLOR_TYPE_GRAY, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        // 98 x 66 with a factor of 4: the blocks at the right and bottom edges are partial.
        const std::string png = patternPng(98, 66, row.colorType, row.depth);
        if (row.depth == 16) {
            const auto whole = Image::decode(png), twin = Image::decode(patternPng(98, 66, row.colorType));
            ASSERT_TRUE(whole && twin);
            EXPECT_TRUE(std::equal(whole->data(), whole->data() + whole->stride() * whole->pixelHeight(),
                                   twin->data()))
                << "the 16-bit picture decoded whole has its 8-bit twin's pixels";
        }
        ASSERT_FALSE(png.empty());
        const auto reduced = Image::decode(png, 1, Image::ShownSize{24, 16, true});
        const auto whole = Image::decode(png);
        ASSERT_TRUE(reduced && whole);
        const auto expected = whole->reducedBy(4);
        ASSERT_EQ(reduced->pixelWidth(), expected->pixelWidth());
        ASSERT_EQ(reduced->pixelHeight(), expected->pixelHeight());
        EXPECT_TRUE(std::equal(reduced->data(), reduced->data() + reduced->stride() * reduced->pixelHeight(),
                               expected->data()));
    }
}

// A GIF reduced as it is decoded has exactly the pixels of its first frame decoded whole and
// reduced afterwards, whether its rows come in order or interlaced, and whatever part of the
// screen the frame covers.
TEST(ShownSizeDecode, AGifIsReducedToThePixelsOfItsFirstFrameReduced) {
    struct Row {
        const char* comment;
        support::GifFrame first;
    };
    const Row rows[] = {
        {"a frame covering the screen", {0, 0, 0, 98, 66, 10, true}},
        {"an interlaced frame covering the screen", {1, 0, 0, 98, 66, 10, true, true}},
        {"a frame on part of the screen", {2, 13, 7, 50, 41, 10, true}},
        {"an interlaced frame on part of the screen", {0, 13, 7, 50, 41, 10, true, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        // 98 x 66 with a factor of 4: the blocks at the right and bottom edges are partial.
        const std::string gif = support::writeGif(98, 66, {row.first, {1, 0, 0, 98, 66, 10}});
        ASSERT_FALSE(gif.empty());
        const auto reduced = Image::decode(gif, 1, Image::ShownSize{24, 16, true});
        const auto whole = Image::decode(gif);
        ASSERT_TRUE(reduced && whole);
        const auto expected = whole->reducedBy(4);
        ASSERT_TRUE(expected) << "a still picture";
        ASSERT_EQ(reduced->pixelWidth(), expected->pixelWidth());
        ASSERT_EQ(reduced->pixelHeight(), expected->pixelHeight());
        EXPECT_TRUE(std::equal(reduced->data(), reduced->data() + reduced->stride() * reduced->pixelHeight(),
                               expected->data()));
    }
}

TEST(ShownSizeDecode, APictureShownAtItsOwnSizeOrLargerIsDecodedWhole) {
    const std::string png = quadrantPicture(300, 200)->pngData();
    for (Image::ShownSize shown : {Image::ShownSize{}, Image::ShownSize{300, 200, true},
                                   Image::ShownSize{250, 160, true}, Image::ShownSize{1000, 1000, false}}) {
        const auto image = Image::decode(png, 2, shown);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 300);
        EXPECT_EQ(image->pixelHeight(), 200);
        EXPECT_EQ(image->scale(), 2);
    }
}

TEST(ShownSizeDecode, WhatCanOnlyBeDecodedWholeIsRefusedWhenItIsTooLargeForThat) {
    // An interlaced picture whose header says 5000 x 4000 pixels: more than the budget for a
    // whole decode. Nothing past the header is read.
    const std::string interlaced = withSize(support::hugePng(50, 40, true), 5000, 4000);
    ASSERT_EQ(Image::readHeader(interlaced)->pixelWidth, 5000);
    std::string error;
    EXPECT_FALSE(Image::decode(interlaced, 1, Image::ShownSize{100, 100, true}, &error));
    EXPECT_NE(error.find("interlaced"), std::string::npos) << error;
    // A small interlaced one is decoded whole, then reduced.
    const std::string small = support::hugePng(600, 400, true);
    const auto image = Image::decode(small, 1, Image::ShownSize{60, 40, true}, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_LE(pixelsOf(*image), 2 * 60 * 40);

    // The same for a GIF whose first frame is interlaced: its screen and frame say 5000 x 4000.
    std::string gif = support::writeGif(50, 40, {{0, 0, 0, 50, 40, 10, true, true}});
    // The header, the logical screen, the colour table and the frame's control block come first.
    constexpr std::size_t kFrame = 6 + 7 + 4 * 3 + 8;
    ASSERT_EQ(gif[kFrame], ',');
    for (std::size_t at : {std::size_t(6), kFrame + 5}) {
        gif[at] = char(5000 & 0xff), gif[at + 1] = char(5000 >> 8);
        gif[at + 2] = char(4000 & 0xff), gif[at + 3] = char(4000 >> 8);
    }
    EXPECT_FALSE(Image::decode(gif, 1, Image::ShownSize{100, 100, true}, &error));
    EXPECT_NE(error.find("interlaced GIF"), std::string::npos) << error;
}

namespace {

// The JPEG with its frame header saying another size.
std::string withJpegSize(std::string jpeg, int width, int height) {
    // Marker segments from after the start-of-image marker: 0xFF, the marker, a 16-bit length.
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        const auto marker = std::uint8_t(jpeg[at + 1]);
        const std::size_t length = std::size_t(std::uint8_t(jpeg[at + 2])) << 8 | std::uint8_t(jpeg[at + 3]);
        if (marker == 0xc0 || marker == 0xc2) { // baseline or progressive frame header
            jpeg[at + 5] = char(height >> 8), jpeg[at + 6] = char(height & 0xff);
            jpeg[at + 7] = char(width >> 8), jpeg[at + 8] = char(width & 0xff);
            return jpeg;
        }
        at += 2 + length;
    }
    return {};
}

} // namespace

// A JPEG of several scans holds the coefficients of its whole picture at once, at whatever size it
// is shown: it is refused before anything is decoded when they pass the budget, which depends on
// its size and how much of its colour it keeps. Only the headers here tell the size; the pictures
// that are not refused end a little into their first scan, so that libjpeg finds them cut short
// once it has set out their coefficients.
TEST(ShownSizeDecode, AJpegOfSeveralScansIsRefusedWhenItsCoefficientsPassTheBudget) {
    struct Row {
        const char* comment;
        support::JpegKind kind;
        int width, height;
        bool refused;
    };
    const Row rows[] = {
        {"progressive, 4:2:0, 100 million pixels", {.progressive = true}, 10000, 10000, true},
        {"progressive, 4:2:0, 60 million pixels", {.progressive = true}, 9000, 6700, true},
        {"progressive, 4:2:0, a phone's 50 million pixels", {.progressive = true}, 8688, 5792, false},
        {"progressive, 4:2:0, 36 million pixels", {.progressive = true}, 8000, 4500, false},
        {"progressive, 4:4:4, 100 million pixels",
         {.progressive = true, .subsampled = false},
         10000,
         10000,
         true},
        {"progressive, 4:4:4, 30 million pixels",
         {.progressive = true, .subsampled = false},
         6000,
         5000,
         true},
        {"progressive, 4:4:4, 16 million pixels",
         {.progressive = true, .subsampled = false},
         4096,
         4096,
         false},
        {"baseline, 4:4:4, 100 million pixels", {.subsampled = false}, 10000, 10000, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        std::string jpeg =
            withJpegSize(support::rowWrittenJpeg(64, 48, row.kind,
                                                 [](int, std::vector<JSAMPLE>& samples) {
                                                     std::fill(samples.begin(), samples.end(), JSAMPLE(90));
                                                 }),
                         row.width, row.height);
        ASSERT_FALSE(jpeg.empty());
        ASSERT_EQ(Image::readHeader(jpeg)->pixelWidth, row.width);
        if (!row.refused) {
            const auto scan = jpeg.find("\xff\xda");
            ASSERT_NE(scan, std::string::npos);
            jpeg.resize(scan + 32);
        }
        // Whole, or for the screen (the pictures that are not refused only so: decoded whole, they
        // would be hundreds of megabytes).
        for (Image::ShownSize shown : {Image::ShownSize{750, 1334, true}, Image::ShownSize{}}) {
            std::string error;
            const auto image = Image::decode(jpeg, 1, shown, &error);
            if (row.refused) {
                EXPECT_FALSE(image);
            }
            EXPECT_EQ(error.find("coefficients") != std::string::npos, row.refused) << error;
            if (!row.refused) break;
        }
    }
}

// A progressive photo shown smaller than its file keeps only what its smaller picture needs of
// each block's coefficients, and comes out exactly as libjpeg decodes it at that size with every
// coefficient kept (TurboJPEG's decode, in libjpeg's own memory). A camera's photo shown at an
// eighth of its size keeps under a quarter of the coefficients' bytes, at a quarter under three
// fifths; at full size it keeps them all.
TEST(ShownSizeDecode, AProgressivePhotoKeepsTheCoefficientsOfTheSizeItIsDecodedAt) {
    // Only a picture of many coefficients is kept compact (one of an ordinary size is spared the
    // packing): this one is small enough to be decoded at every scale, so it is taken for large.
    struct Large {
        std::int64_t before = detail::setCompactCoefficientsFrom(0);
        ~Large() { detail::setCompactCoefficientsFrom(before); }
    } large;
    struct Row {
        const char* comment;
        bool subsampled;
        int scans; // 0: libjpeg's usual progression
    };
    const Row rows[] = {
        {"4:2:0, as cameras write them", true, 0},
        {"4:4:4", false, 0},
        // Every coefficient's lower bits left out: the picture is smoothed from the neighbouring
        // blocks' coefficients, as one read only in part is.
        {"4:2:0, its later scans left out", true, 120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        // Tall enough for the bands of rows libjpeg reaches to move down it many times at every
        // scale; more columns would only add the same work to each band.
        constexpr int kWidth = 320, kHeight = 480;
        std::uint32_t state = 11;
        const std::string jpeg = support::rowWrittenJpeg(
            kWidth, kHeight,
            {.progressive = true, .subsampled = row.subsampled, .quality = 95, .scans = row.scans},
            [&](int y, std::vector<JSAMPLE>& samples) {
                for (std::size_t i = 0; i < samples.size(); ++i) {
                    state = state * 1664525u + 1013904223u;
                    samples[i] = JSAMPLE(((int(i) / 7 + y * 3) & 0xbf) + (state >> 27));
                }
            });
        ASSERT_FALSE(jpeg.empty());
        tjhandle turbo = tjInitDecompress();
        ASSERT_TRUE(turbo);
        std::int64_t whole = 0;
        for (int eighths = 8; eighths >= 1; --eighths) {
            SCOPED_TRACE(std::to_string(eighths) + "/8");
            const int width = (kWidth * eighths + 7) / 8, height = (kHeight * eighths + 7) / 8;
            std::string error;
            detail::JpegWork work;
            const auto image = detail::decodeJpeg(jpeg, 1, error, width, height, &work);
            ASSERT_TRUE(image) << error;
            ASSERT_EQ(image->pixelWidth(), width);
            ASSERT_EQ(image->pixelHeight(), height);
            std::vector<unsigned char> expected(std::size_t(width) * std::size_t(height) * 4);
            ASSERT_EQ(tjDecompress2(turbo, reinterpret_cast<const unsigned char*>(jpeg.data()),
                                    static_cast<unsigned long>(jpeg.size()), expected.data(), width, 0,
                                    height, detail::kLittleEndian ? TJPF_BGRA : TJPF_ARGB, 0),
                      0)
                << tjGetErrorStr2(turbo);
            EXPECT_EQ(std::memcmp(image->data(), expected.data(), expected.size()), 0) << "the pixels differ";
            // Read only in part (its later scans left out, which the picture's smoothing makes up
            // for from the neighbouring blocks), it still comes out at that size.
            detail::JpegWork cut;
            const auto part = detail::decodeJpeg(jpeg, 1, error, width, height, &cut, work.units() / 2);
            ASSERT_TRUE(part) << error;
            EXPECT_TRUE(cut.cut);
            EXPECT_EQ(part->pixelWidth(), width);
            if (eighths == 8) whole = work.coefficientBytes;
            EXPECT_LE(work.coefficientBytes, whole);
            if (eighths == 1 && row.subsampled) EXPECT_LE(work.coefficientBytes, whole / 4);
            if (eighths == 2 && row.subsampled) EXPECT_LE(work.coefficientBytes, whole * 3 / 5);
        }
        EXPECT_GT(whole, std::int64_t(kWidth) * kHeight * 2) << "every coefficient of the luma, at least";
        // Of an ordinary size, it keeps whole blocks however small it is shown.
        {
            detail::setCompactCoefficientsFrom(large.before);
            std::string error;
            detail::JpegWork work;
            ASSERT_TRUE(detail::decodeJpeg(jpeg, 1, error, kWidth / 8, kHeight / 8, &work)) << error;
            EXPECT_EQ(work.coefficientBytes, whole);
            detail::setCompactCoefficientsFrom(0);
        }
        tjDestroy(turbo);
    }
}

TEST(ShownSizeDecode, TheHeaderAloneGivesTheKindAndSize) {
    struct Row {
        const char* comment;
        std::string bytes;
        std::optional<Image::Header> header;
    };
    const std::string png = quadrantPicture(30, 20)->pngData();
    const Row rows[] = {
        {"PNG", png, Image::Header{Image::Format::png, 30, 20}},
        {"JPEG", quadrantPicture(30, 20)->jpegData(0.8), Image::Header{Image::Format::jpeg, 30, 20}},
        {"a PNG cut after its signature", png.substr(0, 12), std::nullopt},
        {"a PNG claiming 40000 pixels across",
         png.substr(0, 16) + std::string("\x00\x00\x9c\x40\x00\x00\x00\x14", 8) + png.substr(24),
         std::nullopt},
        {"a PNG claiming more pixels than any picture may have",
         png.substr(0, 16) + std::string("\x00\x00\x7f\xff\x00\x00\x7f\xff", 8) + png.substr(24),
         std::nullopt},
        {"a GIF header", std::string("GIF89a\x1e\x00\x14\x00", 10),
         Image::Header{Image::Format::gif, 30, 20}},
        {"no picture", "hello", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const auto header = Image::readHeader(row.bytes);
        ASSERT_EQ(header.has_value(), row.header.has_value());
        if (!header) continue;
        EXPECT_EQ(header->format, row.header->format);
        EXPECT_EQ(header->pixelWidth, row.header->pixelWidth);
        EXPECT_EQ(header->pixelHeight, row.header->pixelHeight);
    }
}

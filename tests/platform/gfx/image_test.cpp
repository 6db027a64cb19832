/*
 * Checks Image across PNG and JPEG round trips, CMYK and YCCK JPEGs, and the first frame of a GIF.
 * It also covers refusing damaged or oversized files with a reason, resizing and block reduction,
 * named resources with their scale and caching, and keeping a full-screen picture out of a forked
 * child. Pictures are built with Canvas or by writing four bytes a pixel directly, and files come
 * from support helpers. Tests of named images point VUVAR_RESOURCES at a temporary directory and
 * put the previous value back at the end.
 */
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "tests/support/HugePicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>

using namespace platform;

namespace {

const Color kRed = Color::fromHex(0xff0000), kGreen = Color::fromHex(0x00ff00),
            kBlue = Color::fromHex(0x0000ff);

// Channels are compared one at a time so that a failure names the channel. Tolerances are in 0 to
// 1 units, so 1/255 is one step of a byte.
void expectColorNear(Color actual, Color expected, double tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Four quadrants: red, green, blue and half-transparent white.
std::shared_ptr<Image> quadrants(int width = 40, int height = 30) {
    Canvas canvas(width, height);
    // The halves are doubles, so an odd size splits at half a point.
    double w = width / 2.0, h = height / 2.0;
    canvas.fillRect({0, 0, w, h}, kRed);
    canvas.fillRect({w, 0, w, h}, kGreen);
    canvas.fillRect({0, h, w, h}, kBlue);
    // The last quadrant is half transparent so that the round trips can check alpha as well.
    canvas.fillRect({w, h, w, h}, Color::white().withAlpha(0.5));
    return canvas.image();
}

// Something photo-like for JPEG: smooth gradients with noise.
std::shared_ptr<Image> photo(int width, int height) {
    auto image = Image::create(width, height);
    // The fixed seed gives the same picture on every run, so file sizes compare from one quality
    // to the next.
    std::mt19937 random(7);
    std::uint8_t* p = image->mutableData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 4) {
            int noise = int(random() % 40);
            // The noise (0 to 39) is added before % 256, so bright gradients wrap round to dark
            // values.
            p[0] = std::uint8_t((x * 200 / width + noise) % 256);
            p[1] = std::uint8_t((y * 200 / height + noise) % 256);
            p[2] = std::uint8_t(((x + y) * 100 / (width + height) + noise) % 256);
            p[3] = 255;
        }
    return image;
}

std::uint32_t crc32(std::string_view bytes) {
    // A bitwise CRC-32 of the kind PNG chunks carry. It keeps an edited header valid so that
    // decoding reaches the size check rather than failing on the checksum.
    std::uint32_t crc = 0xffffffff;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void putBigEndian(std::string& s, std::size_t at, std::uint32_t v, int bytes) {
    // Writes the low bytes of v, most significant first. For example, 90000 over four bytes is 00
    // 01 5F 90.
    for (int i = 0; i < bytes; ++i)
        s[at + std::size_t(i)] = char((v >> (8 * (bytes - 1 - i))) & 0xff);
}

} // namespace

TEST(Image, PngRoundTripKeepsEveryPixel) {
    // Both encoders: the small one and the fast one screenshots use.
    auto original = quadrants();
    // Both encoders must decode to the same pixels.
    for (const std::string& png : {original->pngData(), original->fastPngData()}) {
        ASSERT_EQ(Image::detectFormat(png), Image::Format::png);
        // At scale 2, 40 x 30 pixels become 20 x 15 points.
        auto decoded = Image::decode(png, 2);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixelWidth(), 40);
        EXPECT_EQ(decoded->pixelHeight(), 30);
        EXPECT_EQ(decoded->size(), (Size{20, 15}));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                expectColorNear(decoded->pixel(x, y), original->pixel(x, y), 1.0 / 255);
        // The last quadrant starts at pixel (20, 15), so (30, 20) lies within it.
        expectColorNear(decoded->pixel(30, 20), Color::white().withAlpha(0.5), 0.01);
    }
}

TEST(Image, JpegRoundTripKeepsSizeAndColours) {
    auto decoded = Image::decode(quadrants(64, 48)->jpegData(0.9));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 64);
    EXPECT_EQ(decoded->pixelHeight(), 48);
    expectColorNear(decoded->pixel(10, 10), kRed, 0.08);
    expectColorNear(decoded->pixel(50, 10), kGreen, 0.08);
    expectColorNear(decoded->pixel(10, 40), kBlue, 0.08);
}

TEST(Image, ACmykJpegComesOutInItsColours) {
    // Quadrants of ink: magenta and yellow (red), cyan and yellow (green), cyan and magenta (blue),
    // and black at half strength.
    const int width = 64, height = 48;
    auto inksAt = [&](int x, int y) -> std::array<int, 4> {
        // Each array holds the inks in the order C, M, Y, K, as the quadrant comment matches.
        if (y < height / 2) return x < width / 2 ? std::array{0, 255, 255, 0} : std::array{255, 0, 255, 0};
        return x < width / 2 ? std::array{255, 255, 0, 0} : std::array{0, 0, 0, 128};
    };
    struct Row {
        const char* comment;
        support::JpegKind kind;
        bool inverted; // as Adobe's programs store inks
        Image::ShownSize shown;
    };
    const Row rows[] = {
        {"Adobe's CMYK", {.inks = JCS_CMYK}, true, {}},
        {"Adobe's YCCK", {.inks = JCS_YCCK}, true, {}},
        {"Adobe's YCCK, progressive, shown reduced",
         {.progressive = true, .inks = JCS_YCCK},
         true,
         {16, 12, true}},
        {"plain CMYK without Adobe's marker", {.inks = JCS_CMYK, .adobeMarker = false}, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        const std::string jpeg =
            support::rowWrittenJpeg(width, height, row.kind, [&](int y, std::vector<JSAMPLE>& samples) {
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 4; ++c)
                        samples[std::size_t(x * 4 + c)] = JSAMPLE(
                            row.inverted ? 255 - inksAt(x, y)[std::size_t(c)] : inksAt(x, y)[std::size_t(c)]);
            });
        ASSERT_FALSE(jpeg.empty());
        std::string error;
        // A bounded shown size asks for a reduced decode. size() stays at the full 64 x 48 points
        // while the pixel count drops.
        auto image = Image::decode(jpeg, 1, row.shown, &error);
        ASSERT_TRUE(image) << error;
        const int w = image->pixelWidth(), h = image->pixelHeight();
        EXPECT_EQ(image->size(), (Size{double(width), double(height)}));
        if (row.shown.bounded()) {
            EXPECT_LT(w, width);
        }
        expectColorNear(image->pixel(w / 4, h / 4), kRed, 0.08);
        expectColorNear(image->pixel(3 * w / 4, h / 4), kGreen, 0.08);
        expectColorNear(image->pixel(w / 4, 3 * h / 4), kBlue, 0.08);
        // Black ink at half strength comes out as mid grey.
        expectColorNear(image->pixel(3 * w / 4, 3 * h / 4), {0.5, 0.5, 0.5, 1}, 0.08);
    }
}

TEST(Image, LowerJpegQualityMakesSmallerFiles) {
    auto image = photo(200, 150);
    // File size must grow strictly from quality 0.1 to 0.9 to 1.0.
    std::string low = image->jpegData(0.1), high = image->jpegData(0.9);
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.size(), high.size());
    EXPECT_LT(high.size(), image->jpegData(1.0).size());
}

TEST(Image, AGifShowsItsFirstFrameStillOnItsScreen) {
    // The first frame covers part of the screen in stripes of red, green and blue; the later ones
    // would cover all of it.
    auto stripes = [](int top, bool interlaced) {
        return std::vector<support::GifFrame>{
            {0, 2, top, 4, 11, 10, true, interlaced}, {1, 0, 0, 8, 14, 20}, {2, 0, 0, 8, 14, 50}};
    };
    const std::string animation = support::writeGif(8, 14, stripes(1, false));
    const std::string firstAlone = support::writeGif(8, 14, {stripes(1, false).front()});
    ASSERT_FALSE(animation.empty());
    struct Row {
        const char* comment;
        std::string gif;
        int top;
    };
    const Row rows[] = {
        {"an animation", animation, 1},
        {"its first frame alone", firstAlone, 1},
        // Up to a few bytes into the second frame (the first one's file ends with one byte more).
        {"an animation whose later frames are cut off", animation.substr(0, firstAlone.size() + 4), 1},
        {"an interlaced first frame", support::writeGif(8, 14, stripes(2, true)), 2},
        {"a first frame reaching past the screen", support::writeGif(8, 6, stripes(1, false)), 1},
    };
    const Color colours[] = {kRed, kGreen, kBlue};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        std::string error;
        auto image = Image::decode(row.gif, 1, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_FALSE(image->isAnimated());
        // Only the first frame is kept: the image is not animated and holds no frame list.
        EXPECT_EQ(image->frames().size(), 0u);
        ASSERT_EQ(image->pixelWidth(), 8);
        // The loop runs over the decoded height, so for a screen of 6 rows only what lies on the
        // screen is checked.
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < 8; ++x) {
                // The expected coverage is x 2 to 5 over 11 rows from row.top, with the stripe
                // colour changing every row as (y - top) % 3.
                const bool covered = x >= 2 && x < 6 && y >= row.top && y < row.top + 11;
                EXPECT_EQ(image->pixel(x, y), covered ? colours[(y - row.top) % 3] : Color::clear())
                    << x << ", " << y;
            }
    }
    auto transparent = Image::decode(support::writeGif(5, 5, {{3, 0, 0, 5, 5, 0}}));
    ASSERT_TRUE(transparent);
    // This frame's colour is expected to come out fully transparent.
    EXPECT_EQ(transparent->pixel(2, 2), Color::clear());
}

TEST(Image, DamagedOrForeignBytesGiveNoImageAndAReason) {
    const std::string png = quadrants()->pngData(), jpeg = photo(64, 48)->jpegData(0.8),
                      gif = support::writeGif(8, 6, {{0, 0, 0, 8, 6, 10}});
    std::string flipped = png;
    // XOR with 0x55 changes several bits of a middle byte, damaging the file partway through its
    // data.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"text", "hello, this is not a picture"},
        {"png flipped byte", flipped},
        {"gif garbage after header", "GIF89a" + std::string(40, '\x7f')},
        {"jpeg marker only", "\xff\xd8\xff"},
    };
    // Each format is cut to 12 bytes, to half its size and to 20 bytes short of its end. Every cut
    // must fail.
    for (const auto& [name, whole] : {std::pair{"png", png}, {"jpeg", jpeg}, {"gif", gif}})
        for (std::size_t length : {std::size_t(12), whole.size() / 2, whole.size() - 20})
            cases.emplace_back(std::string(name) + " cut to " + std::to_string(length),
                               whole.substr(0, length));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_EQ(Image::decode(bytes, 1, &error), nullptr);
        // A reason is required for every failure, even on empty input.
        EXPECT_FALSE(error.empty());
    }
}

TEST(Image, HugeSizeInAHeaderIsRefusedBeforeDecoding) {
    std::string png = quadrants()->pngData();
    putBigEndian(png, 16, 90000, 4); // IHDR width
    putBigEndian(png, 20, 90000, 4); // IHDR height
    // The CRC covers bytes 12 to 28 (the IHDR type and its 13 data bytes) and is stored right
    // after them at 29.
    putBigEndian(png, 29, crc32(std::string_view(png).substr(12, 17)), 4);

    std::string jpeg = photo(16, 16)->jpegData(0.5);
    // In the baseline frame marker, the two length bytes and one precision byte come first, so
    // height sits at +5 and width at +7.
    std::size_t sof = jpeg.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    putBigEndian(jpeg, sof + 5, 60000, 2); // height
    putBigEndian(jpeg, sof + 7, 60000, 2); // width

    std::string gif = support::writeGif(8, 6, {{0, 0, 0, 8, 6, 10}});
    // Bytes 6 to 9 hold the screen width and height, little-endian.
    gif[6] = gif[7] = gif[8] = gif[9] = '\xff'; // 65535 x 65535 screen

    for (const std::string& bytes : {png, jpeg, gif}) {
        std::string error;
        EXPECT_EQ(Image::decode(bytes, 1, &error), nullptr);
        // "too large" tells a refusal made from the header apart from other damage.
        EXPECT_NE(error.find("too large"), std::string::npos) << error;
    }
}

TEST(Image, ResizedHasTheNewSizeAndTheSameColours) {
    auto big = quadrants(400, 300);
    // 72 x 54 points at scale 2 are 144 x 108 pixels.
    auto small = big->resized({72, 54}, 2);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 144);
    EXPECT_EQ(small->pixelHeight(), 108);
    EXPECT_EQ(small->size(), (Size{72, 54}));
    expectColorNear(small->pixel(30, 30), kRed, 0.01);
    expectColorNear(small->pixel(110, 80), Color::white().withAlpha(0.5), 0.01);
    // A zero width gives no image.
    EXPECT_EQ(big->resized({0, 10}), nullptr);
}

TEST(Image, WithColorFillsItsPixelSize) {
    // 3 x 2 points at scale 2 are 6 x 4 pixels.
    auto image = Image::withColor(Color::fromHex(0x3366cc), {3, 2}, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 6);
    EXPECT_EQ(image->pixelHeight(), 4);
    EXPECT_EQ(image->pixel(5, 3), Color::fromHex(0x3366cc));
}

TEST(Image, NamedPrefersTheDoubleScaleFileAndIsCached) {
    support::TempDir resources;
    std::filesystem::create_directories(resources.path() / "images");
    auto write = [&](const std::string& file, int pixels) {
        std::ofstream(resources.path() / "images" / file)
            << Image::withColor(kRed, {double(pixels), 1})->pngData();
    };
    write("kzq_back.png", 10);
    // With both files present, the @2x one is chosen: 20 pixels at scale 2 make 10 points.
    write("kzq_back@2x.png", 20);
    write("plain.png", 7);
    std::ofstream(resources.path() / "images" / "launch@2x.jpg")
        << Image::withColor(kRed, {12, 8}, 2)->jpegData(0.9);
    const char* previous = std::getenv("VUVAR_RESOURCES");
    // The previous value is copied now because a later setenv can invalidate the pointer getenv
    // returned.
    std::string saved = previous ? previous : "";
    setenv("VUVAR_RESOURCES", resources.path().c_str(), 1);

    auto back = Image::named("kzq_back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 20);
    EXPECT_EQ(back->scale(), 2);
    EXPECT_EQ(back->size().width, 10);
    // Asking with the extension or the @2x suffix returns the same cached object.
    EXPECT_EQ(Image::named("kzq_back.png"), back);
    EXPECT_EQ(Image::named("kzq_back@2x.png"), back);
    auto plain = Image::named("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1);
    auto launch = Image::named("launch");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->pixelWidth(), 24);
    EXPECT_EQ(launch->scale(), 2);
    EXPECT_EQ(Image::named("launch.png"), launch);
    EXPECT_EQ(Image::named("missing"), nullptr);

    if (previous)
        setenv("VUVAR_RESOURCES", saved.c_str(), 1);
    else
        unsetenv("VUVAR_RESOURCES");
}

// A small picture that ships with the app is kept once its last holder has gone (a screen opened
// again shows it without decoding it again), within a budget that lets the least recently asked for
// go first; a large one (a launch picture, a guide page) is let go with its screen.
TEST(Image, NamedKeepsTheRecentSmallPicturesOnly) {
    support::TempDir resources;
    std::filesystem::create_directories(resources.path() / "images");
    auto write = [&](const std::string& name, Size size) {
        std::ofstream(resources.path() / "images" / (name + ".png"))
            << Image::withColor(kRed, size)->pngData();
    };
    // 128 x 128 pixels: the most a kept picture may have; sixteen of them fill the budget.
    constexpr int kFill = 16;
    for (int i = 0; i <= kFill; ++i)
        write("icon" + std::to_string(i), {128, 128});
    // One pixel wider than the limit, so this picture is not kept.
    write("launch", {129, 128});
    const char* previous = std::getenv("VUVAR_RESOURCES");
    std::string saved = previous ? previous : "";
    setenv("VUVAR_RESOURCES", resources.path().c_str(), 1);

    // Only a weak_ptr is returned, so the test holds no reference, and expired shows that the
    // cache let the picture go.
    auto named = [](const std::string& name) {
        auto image = Image::named(name);
        EXPECT_TRUE(image) << name;
        return std::weak_ptr<Image>(image);
    };
    // The launch picture is gone as soon as the shared_ptr from named is dropped.
    EXPECT_TRUE(named("launch").expired());
    std::vector<std::weak_ptr<Image>> icons;
    for (int i = 0; i < kFill; ++i)
        icons.push_back(named("icon" + std::to_string(i)));
    for (int i = 0; i < kFill; ++i)
        EXPECT_FALSE(icons[i].expired()) << i;
    // The first asked for again is the most recent; the next one in makes room by the second.
    EXPECT_EQ(Image::named("icon0"), icons[0].lock());
    const auto last = named("icon" + std::to_string(kFill));
    EXPECT_FALSE(icons[0].expired());
    EXPECT_TRUE(icons[1].expired());
    EXPECT_FALSE(icons[2].expired());
    EXPECT_FALSE(last.expired());

    if (previous)
        setenv("VUVAR_RESOURCES", saved.c_str(), 1);
    else
        unsetenv("VUVAR_RESOURCES");
}

TEST(Image, ReducingAveragesBlocksAndKeepsThePointSize) {
    // Columns of 0, 100, 200 red over 5 x 3 pixels; by 2: blocks of 2 x 2, the last column and
    // row partial.
    auto image = Image::create(5, 3, 2);
    // Pixels are written as 32-bit words with alpha in the top byte and red in bits 16 to 23, as
    // the expected values read. Red is x * 50, and row 2 is blue.
    auto* pixels = reinterpret_cast<std::uint32_t*>(image->mutableData());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pixels[y * 5 + x] = 0xff000000u | (std::uint32_t(x * 50) << 16) | std::uint32_t(y == 2 ? 255 : 0);
    struct Case {
        int factor;
        int width, height;
        std::vector<std::uint32_t> expected;
    };
    // Worked averages. By 2: red (0+50)/2 = 25, (100+150)/2 = 125 and the lone column gives 200,
    // with the second block row being row 2 alone (blue 255). By 4: red 75 and 200, blue
    // (0+0+255)/3 = 85. By 5: red 100.
    const Case cases[] = {
        {2, 3, 2, {0xff190000u, 0xff7d0000u, 0xffc80000u, 0xff1900ffu, 0xff7d00ffu, 0xffc800ffu}},
        {4, 2, 1, {0xff4b0055u, 0xffc80055u}}, // three rows: the third is blue
        {5, 1, 1, {0xff640055u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        auto reduced = image->reducedBy(c.factor);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->pixelWidth(), c.width);
        EXPECT_EQ(reduced->pixelHeight(), c.height);
        // The scale is divided by the factor, keeping the point size.
        EXPECT_DOUBLE_EQ(reduced->scale(), 2.0 / c.factor) << "the same size in points";
        auto* out = reinterpret_cast<const std::uint32_t*>(reduced->data());
        EXPECT_EQ(std::vector<std::uint32_t>(out, out + c.width * c.height), c.expected);
    }
    // A factor of 1 gives no image.
    EXPECT_FALSE(image->reducedBy(1));
    // Large factors go in steps and still average everything: a 40 x 40 picture of one colour.
    auto plain = Image::withColor(Color{0, 0, 1, 1}, {40, 40});
    auto one = plain->reducedBy(40);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->pixelWidth(), 1);
    EXPECT_EQ(one->pixel(0, 0), (Color{0, 0, 1, 1}));
}

TEST(Image, AnUnfilledPictureHasItsSizeAndDecodingStillGivesEveryPixel) {
    // 30 x 20 pixels at scale 2 are 15 x 10 points. A negative width gives no image.
    auto unfilled = Image::createUnfilled(30, 20, 2);
    ASSERT_TRUE(unfilled);
    EXPECT_EQ(unfilled->size(), (Size{15, 10}));
    EXPECT_FALSE(Image::createUnfilled(-1, 4));
    auto picture = Image::withColor(Color{1, 1, 1, 1}, {64, 48});
    auto decoded = Image::decode(picture->jpegData(0.95));
    ASSERT_TRUE(decoded);
    // Every fifth column of every seventh row of the white picture must come out near white.
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 5)
            EXPECT_GT(decoded->pixel(x, y).r, 0.95) << x << "," << y;
}

// A full-screen picture stays out of child processes: the browser engine's helpers are forked from
// the app and run their own program at once, and a picture they inherited would leave every page of
// it copy-on-write here, so that the next frame drawn into it faults a thousand times.
TEST(Image, AFullScreenPictureIsNotInheritedByAChildProcess) {
    // A full-screen frame at scale 2, beside a 16 x 16 picture.
    auto frame = platform::Image::create(750, 1334, 2);
    ASSERT_TRUE(frame);
    auto small = platform::Image::create(16, 16);
    ASSERT_TRUE(small);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // What the child has mapped: the small picture (in the heap), not the frame.
        const long page = sysconf(_SC_PAGESIZE);
        auto mapped = [page](const void* at) {
            unsigned char resident;
            // Rounded down to its page, since mincore needs a page-aligned address.
            void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) / page * page);
            // mincore fails with ENOMEM only for an unmapped range, so any other outcome counts as
            // mapped.
            return mincore(start, std::size_t(page), &resident) == 0 || errno != ENOMEM;
        };
        // _exit leaves the forked copy without running gtest or destructors. It exits 0 only if
        // the frame is unmapped and the small picture is mapped.
        _exit(!mapped(frame->data()) && mapped(small->data()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have exited normally with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

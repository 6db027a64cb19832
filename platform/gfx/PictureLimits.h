#pragma once
// What decoding a picture may cost, in one place. Two kinds of limit, kept apart:
//  - what one picture may cost: a picture past one of these is refused (a progressive JPEG is
//    shown from the scans read by then instead), so a hostile file cannot take gigabytes or
//    minutes whatever else is going on;
//  - what all the decodes under way in the process may hold together, which one admission
//    (DecodeAdmission) keeps: a decode that would pass it waits for the others to end, so a
//    screenful of costly pictures costs what one does at a time, not what all of them do at once.
#include <cstddef>
#include <cstdint>

namespace platform {

struct PictureLimits {
    static constexpr std::int64_t kMiB = std::int64_t(1) << 20;

    // ---- One picture ----

    // Pixels of a picture, decoded or made: a hostile header cannot make us allocate gigabytes.
    static constexpr std::int64_t maxPixels = 100'000'000;
    // Pixels across or down: cairo's own limit.
    static constexpr int maxDimension = 32767;
    // Bytes of a picture file read: many times any photo a phone takes.
    static constexpr std::size_t maxFileBytes = std::size_t(64) * std::size_t(kMiB);
    // Pixels of a picture that can only be decoded whole (an interlaced PNG or GIF) when it is to
    // be shown smaller: one larger is refused.
    static constexpr std::int64_t maxWholeDecodePixels = 16'000'000;
    // Bytes of coefficients a JPEG of several scans (a progressive one) needs at its full size: it
    // is decoded from all of them at once. One that needs more (a phone's photo of 55 million
    // pixels with its colour subsampled as cameras do; 27 million in full colour) is refused,
    // whatever size it is shown at. Shown smaller, it holds less of each block (see
    // decodeMemoryBytes).
    static constexpr std::int64_t maxCoefficientBytes = 160 * kMiB;
    // A picture whose coefficients take more than this at full size keeps each block compact when it
    // is shown smaller. Packing and unpacking a block each time a scan reaches it costs more than
    // the scan's own decoding of it, which pictures of an ordinary size are spared.
    static constexpr std::int64_t compactCoefficientsFromBytes = 64 * kMiB;
    // Bytes libjpeg holds besides the coefficients, its rows and tables, at any size.
    static constexpr std::int64_t jpegTablesBytes = 16 * kMiB;
    // Scans of a progressive JPEG read: real ones have a dozen; thousands would take minutes.
    static constexpr int maxJpegScans = 200;
    // The work of reading one JPEG, in nanoseconds of one core of a machine of the day (see
    // JpegCost): under a second, whatever its coding. A file of one scan that would pass it is
    // refused before it starts; a file of several is read scan by scan until the next scan would
    // pass it, which is then not started (a phone's 48-megapixel photo is read all but its last
    // refinements, which its picture on a phone's screen does not need).
    static constexpr std::int64_t maxJpegWorkNanoseconds = 700'000'000;

    // ---- All decodes under way in the process ----

    // Bytes the decodes under way hold together beyond the bytes they are given and the pictures
    // they make, through the one admission every decode asks (DecodeAdmission): the coefficients of
    // the progressive JPEGs (one decoded smaller than its file keeps of each block only what its
    // smaller picture needs: at a quarter of its size about three fifths of the bytes, at an eighth
    // a fifth) and the PNG and GIF files read whole. A decode waits until what it needs is free. As
    // much as one picture may need, so the largest one allowed still decodes, alone.
    static constexpr std::int64_t decodeMemoryBytes = 160 * kMiB;
    // Pictures the picture cache decodes at once, on its own lane: each holds its reduced picture
    // and its rows besides what is kept. Three costly pictures shown smaller (a file of tens of
    // megabytes is read as it is decoded, not held) fit within the admission and the app's 250 MB
    // together, so a page of them waits for one decode, not for two in turn. A decode that waits
    // for the admission lends its place meanwhile.
    static constexpr unsigned concurrentCacheDecodes = 3;
    // The album's thumbnails made at once, on a lane of their own (the pickers' grids): beside the
    // picture cache's, so a screenful of photos never holds back the server's pictures.
    static constexpr unsigned concurrentAlbumDecodes = 2;
    // Pixels the picture cache keeps decoded in memory, in bytes (4 a pixel); the least recently
    // used go first.
    static constexpr std::size_t pictureCacheMemoryBytes = std::size_t(64) * std::size_t(kMiB);
};

// What reading a JPEG costs, counted as the decoder does the work: each scan visits every block of
// its components and, in each, the coefficients of its band (one for a DC scan, up to 63 for an AC
// one, 64 for a sequential file); each byte of entropy-coded data is taken apart bit by bit. In
// nanoseconds of one core. Arithmetic coding makes a decision per coefficient of the band whatever
// the bytes say (a file of a kilobyte can ask for billions), and a refinement scan, which corrects
// one bit of every coefficient already seen, costs more than a first one.
struct JpegCost {
    // Every block a scan visits, whatever its band.
    static constexpr double perBlock = 15;
    // Every block a scan visits that is kept compact: unpacked for the scan and packed again.
    static constexpr double perCompactBlock = 40;
    // Every coefficient of a scan's band, in every block it visits.
    static constexpr double perHuffmanCoefficient = 0.5;
    static constexpr double perHuffmanRefinementCoefficient = 1.5;
    static constexpr double perArithmeticCoefficient = 5;
    static constexpr double perArithmeticRefinementCoefficient = 4;
    // Every byte of entropy-coded data read. A sequential file's bytes each hold more of its picture
    // than a progressive one's, whose scans are read a few bits at a time.
    static constexpr double perSequentialHuffmanByte = 15;
    static constexpr double perHuffmanByte = 25;
    static constexpr double perHuffmanRefinementByte = 50;
    static constexpr double perArithmeticByte = 180;
};

} // namespace platform

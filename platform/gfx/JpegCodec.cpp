// JPEG: decoded through libjpeg's own interface, which tells what a decoder has to know before
// it starts (the scans and their coefficients, the colour space, the Adobe marker); encoded through
// TurboJPEG.
#include "platform/gfx/ImageCodec.h"

#include <cstdio> // before jpeglib.h, which uses FILE

#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>

#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::detail {

namespace {

// TurboJPEG's byte order that matches our native 0xAARRGGBB words.
constexpr TJPF kNativeFormat = kLittleEndian ? TJPF_BGRA : TJPF_ARGB;
// libjpeg's colour space for the same words (its fourth byte comes out opaque).
constexpr J_COLOR_SPACE kNativeColorSpace = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
struct Handle {
    tjhandle h;
    explicit Handle(tjhandle handle) : h(handle) {}
    ~Handle() {
        if (h) tjDestroy(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

struct Decoding;

// libjpeg's error manager and the decoding it reports to (libjpeg hands the manager back as it
// was given).
struct Errors {
    jpeg_error_mgr manager{};
    Decoding* decoding = nullptr;
};

// The coefficients of every JPEG of several scans being decoded in the process, held to one
// ceiling: pictures decode side by side, and each may need up to the whole of it. A decode waits
// until what it needs is free (those under way end within their work budget); a worker of the
// shared background pool lets another thread take its tasks meanwhile.
class CoefficientPool {
  public:
    static CoefficientPool& shared() {
        static auto* pool = new CoefficientPool(); // decodes may still run as the process exits
        return *pool;
    }
    void take(std::int64_t bytes) {
        std::unique_lock lock(m_mutex);
        auto fits = [&] { return m_taken + bytes <= PictureLimits::coefficientCeilingBytes; };
        if (!fits()) {
            const BackgroundWait wait;
            m_freed.wait(lock, fits);
        }
        m_taken += bytes;
        m_peak = std::max(m_peak, m_taken);
    }
    void giveBack(std::int64_t bytes) {
        {
            std::lock_guard lock(m_mutex);
            m_taken -= bytes;
        }
        m_freed.notify_all();
    }
    std::int64_t peak() {
        std::lock_guard lock(m_mutex);
        return m_peak;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::int64_t m_taken = 0, m_peak = 0;
};

// See setCompactCoefficientsFrom.
std::atomic<std::int64_t> g_compactFrom{PictureLimits::compactCoefficientsFromBytes};

// The coefficients of a block that libjpeg's inverse transform reads when it makes `size` x `size`
// pixels of the block, as bits of the block's natural order (row * 8 + column): its transforms to
// 2 and 4 pixels leave out rows and columns 2, 4, 6 and 4 of the block, the others to n pixels read
// its first n rows and columns, the whole transform all of them.
std::uint64_t coefficientsRead(int size) {
    if (size >= DCTSIZE) return ~std::uint64_t(0);
    const unsigned lines = size == 2 ? 0b10101011u : size == 4 ? 0b11101111u : (1u << size) - 1;
    std::uint64_t read = 0;
    for (int row = 0; row < DCTSIZE; ++row)
        for (int column = 0; column < DCTSIZE; ++column)
            if ((lines >> row & 1) && (lines >> column & 1))
                read |= std::uint64_t(1) << (row * DCTSIZE + column);
    return read;
}

// The size libjpeg decodes a component's blocks to (set by jpeg_calc_output_dimensions).
int scaledBlockSize(const jpeg_component_info& component) {
#if JPEG_LIB_VERSION >= 70
    return std::max(component.DCT_h_scaled_size, component.DCT_v_scaled_size);
#else
    return component.DCT_scaled_size;
#endif
}

// A block of coefficients kept compact: the values of the coefficients the transform reads, and
// for the others only which are not zero. A progressive file's refinement scans need that much of
// them (a correction bit comes for each coefficient already non-zero, and the zeros count in its
// runs), and nothing more: their values never reach the picture.
struct CompactBlocks {
    std::uint64_t read = ~std::uint64_t(0);
    std::vector<std::uint8_t> positions; // of the values kept, in the block's natural order
    bool whole() const { return positions.size() >= DCTSIZE2; }
    // Bytes a block takes: its values and the bits of the others.
    std::size_t blockBytes() const {
        return whole() ? sizeof(JBLOCK) : positions.size() * sizeof(JCOEF) + sizeof(std::uint64_t);
    }
    explicit CompactBlocks(std::uint64_t coefficientsRead = ~std::uint64_t(0)) : read(coefficientsRead) {
        for (int i = 0; i < DCTSIZE2; ++i)
            if (read >> i & 1) positions.push_back(std::uint8_t(i));
        // Kept compact only where that saves something.
        if (positions.size() * sizeof(JCOEF) + sizeof(std::uint64_t) >= sizeof(JBLOCK)) {
            read = ~std::uint64_t(0);
            positions.resize(DCTSIZE2);
            for (int i = 0; i < DCTSIZE2; ++i)
                positions[std::size_t(i)] = std::uint8_t(i);
        }
    }
    void pack(const JCOEF* block, std::uint64_t& others, JCOEF* values) const {
        others = nonZeroBits(block) & ~read;
        for (std::size_t k = 0; k < positions.size(); ++k)
            values[k] = block[positions[k]];
    }
    // The others come back as 1: not zero, which is all a later scan asks of them.
    void unpack(std::uint64_t others, const JCOEF* values, JCOEF* block) const {
        // A row of eight at a time from its byte of bits: a noisy picture's blocks have dozens of
        // others not zero, which one at a time cost more than the scan that reads them.
        for (int row = 0; row < DCTSIZE; ++row)
            std::memcpy(block + row * DCTSIZE, kOnes[(others >> (row * DCTSIZE)) & 0xff].data(),
                        DCTSIZE * sizeof(JCOEF));
        for (std::size_t k = 0; k < positions.size(); ++k)
            block[positions[k]] = values[k];
    }

  private:
    // For each byte of bits, the row of eight coefficients with a 1 where its bit is set.
    static constexpr auto kOnes = [] {
        std::array<std::array<JCOEF, DCTSIZE>, 256> rows{};
        for (int bits = 0; bits < 256; ++bits)
            for (int i = 0; i < DCTSIZE; ++i)
                rows[std::size_t(bits)][std::size_t(i)] = JCOEF(bits >> i & 1);
        return rows;
    }();
    // Which of a block's coefficients are not zero, a bit each in their natural order.
    static std::uint64_t nonZeroBits(const JCOEF* block) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        std::uint64_t bits = 0;
        for (int i = 0; i < DCTSIZE2 / 16; ++i) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8));
            const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero));
            bits |= std::uint64_t(~unsigned(_mm_movemask_epi8(zeros)) & 0xffffu) << (16 * i);
        }
        return bits;
#else
        std::uint64_t bits = 0;
        for (int i = 0; i < DCTSIZE2; ++i)
            bits |= std::uint64_t(block[i] != 0) << i;
        return bits;
#endif
    }
};

// The coefficients of one component of the picture, which libjpeg asks for as a "virtual array"
// of blocks: kept here, in a mapping of their own, instead of in libjpeg's pools. The system's
// zeroed pages need no clearing, huge pages fault once for every 2 MB instead of every 4 KB (on a
// virtual machine that was most of a decode's time), and the mapping goes back to the system as
// the decode ends, whatever the C heap of the thread does with what it frees.
//
// A picture decoded smaller than its file keeps each block compact (see CompactBlocks): libjpeg
// reaches a few rows of blocks at a time, which are unpacked into whole blocks for it and packed
// again when it reaches for others.
struct CoefficientArray {
    JDIMENSION blocksPerRow = 0, rowCount = 0;
    CompactBlocks compact;
    // Whole: every row. Compact: the rows libjpeg last reached, `rowsFrom` on.
    std::vector<JBLOCKROW> rows;
    MappedBytes bytes;
    // Compact: the rows libjpeg last reached, whole, and whether it may have changed them.
    std::vector<JCOEF> reached;
    JDIMENSION rowsFrom = 0;
    bool changed = false;
    std::size_t length() const { return std::size_t(blocksPerRow) * rowCount * compact.blockBytes(); }
    // The bits of block i's other coefficients, then the values of every block.
    std::uint64_t* others(std::size_t i) { return reinterpret_cast<std::uint64_t*>(bytes.get()) + i; }
    JCOEF* values(std::size_t i) {
        return reinterpret_cast<JCOEF*>(bytes.get() +
                                        std::size_t(blocksPerRow) * rowCount * sizeof(std::uint64_t)) +
               i * compact.positions.size();
    }
    // Rows libjpeg may look at around those it asks for when it reads them (its smoothing of a
    // picture read in part looks past them at the edges of a band), unpacked with them; and rows
    // unpacked ahead when it reads down the picture, so that the next band is mostly there.
    static constexpr JDIMENSION kReadMargin = 8, kReadAhead = 16;
    JBLOCKARRAY reach(JDIMENSION startRow, JDIMENSION count, bool writable) {
        if (compact.whole()) return rows.data() + startRow;
        const JDIMENSION margin = writable ? 0 : kReadMargin;
        const JDIMENSION from = startRow - std::min(startRow, margin);
        const JDIMENSION to = std::min(rowCount, startRow + count + margin);
        if (from < rowsFrom || to > rowsFrom + rows.size()) {
            store();
            load(from, writable ? to : std::min(rowCount, to + kReadAhead));
        }
        changed = changed || writable;
        return rows.data() + (startRow - rowsFrom);
    }
    // The rows unpacked packed again, if libjpeg may have changed them.
    void store() {
        if (!changed) return;
        const std::size_t first = std::size_t(rowsFrom) * blocksPerRow;
        for (std::size_t b = 0; b < reached.size() / DCTSIZE2; ++b)
            compact.pack(reached.data() + b * DCTSIZE2, *others(first + b), values(first + b));
        changed = false;
    }
    void load(JDIMENSION from, JDIMENSION to) {
        rowsFrom = from;
        reached.resize(std::size_t(to - from) * blocksPerRow * DCTSIZE2);
        rows.resize(to - from);
        const std::size_t first = std::size_t(from) * blocksPerRow;
        for (std::size_t b = 0; b < reached.size() / DCTSIZE2; ++b)
            compact.unpack(*others(first + b), values(first + b), reached.data() + b * DCTSIZE2);
        for (JDIMENSION row = 0; row < to - from; ++row)
            rows[row] =
                reinterpret_cast<JBLOCKROW>(reached.data() + std::size_t(row) * blocksPerRow * DCTSIZE2);
    }
};

// What a decode took of the pool and the arrays it holds them in, given back when it ends however
// it ends.
struct PoolShare {
    std::int64_t bytes = 0;
    std::vector<std::unique_ptr<CoefficientArray>> arrays;
    PoolShare() = default;
    PoolShare(const PoolShare&) = delete;
    PoolShare& operator=(const PoolShare&) = delete;
    void take(std::int64_t n) {
        CoefficientPool::shared().take(n);
        bytes = n;
    }
    ~PoolShare() {
        arrays.clear();
        if (bytes > 0) CoefficientPool::shared().giveBack(bytes);
    }
};

// One decoding: made before libjpeg's jump point and reached only through a pointer, so nothing
// it holds lives in a local variable across libjpeg's longjmp.
struct Decoding {
    PoolShare share; // given back once libjpeg has freed the coefficients (members go last)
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

Decoding& decodingOf(j_common_ptr info) {
    return *reinterpret_cast<Errors*>(info->err)->decoding;
}

// The bytes of the file libjpeg has read so far.
std::int64_t bytesRead(const Decoding& d) {
    return d.givenEnd - std::int64_t(d.info.src->bytes_in_buffer);
}

// Pieces of a file read at a time: big enough that reading costs nothing beside decoding, small
// beside the picture.
constexpr std::size_t kFilePieceBytes = std::size_t(64) << 10;

// libjpeg's source manager for a file read a piece at a time, as its own reads a stdio file: at the
// end of the file (or of what it could read) it is given an end-of-image marker and warned, which
// ends the decode as a file cut short.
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

// Cameras often write small slips (stray bytes before a marker) that libjpeg only warns about;
// those pictures are fine. A file that ends early is not: the rest of it would come out grey. Nor,
// when damage is refused, is any other warning about the data (a marker where coded data should
// be, a code no table has), from which libjpeg goes on with grey blocks.
void warn(j_common_ptr info, int level) {
    if (level >= 0) return; // a trace message
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || (decodingOf(info).damageRefused && code != JWRN_EXTRANEOUS_DATA)) stop(info);
    ++info->err->num_warnings;
}

// The blocks of one row of the scan being read: every component's in an interleaved scan, one
// component's rows of its own MCUs in a scan of one.
std::int64_t blocksPerRow(const jpeg_decompress_struct& info) {
    if (info.comps_in_scan == 1) {
        const jpeg_component_info& component = *info.cur_comp_info[0];
        return std::int64_t(component.width_in_blocks) * component.v_samp_factor;
    }
    return std::int64_t(info.MCUs_per_row) * info.blocks_in_MCU;
}

// What a block of the scan libjpeg is reading costs, with the coefficients of its band, and what a
// byte of it costs (see JpegCost).
struct ScanCost {
    std::int64_t band = 0;
    double perBlock = 0, perByte = 0;
};

ScanCost costOfScan(const jpeg_decompress_struct& info, bool compact = false) {
    // A sequential file's scans hold every coefficient of their blocks, each once.
    const bool refinement = info.progressive_mode && info.Ah != 0;
    const std::int64_t band = info.progressive_mode ? std::int64_t(info.Se) - info.Ss + 1 : DCTSIZE2;
    double perCoefficient = 0;
    ScanCost cost;
    if (info.arith_code) {
        perCoefficient =
            refinement ? JpegCost::perArithmeticRefinementCoefficient : JpegCost::perArithmeticCoefficient;
        cost.perByte = JpegCost::perArithmeticByte;
    } else {
        perCoefficient =
            refinement ? JpegCost::perHuffmanRefinementCoefficient : JpegCost::perHuffmanCoefficient;
        cost.perByte = !info.progressive_mode ? JpegCost::perSequentialHuffmanByte
                       : refinement           ? JpegCost::perHuffmanRefinementByte
                                              : JpegCost::perHuffmanByte;
    }
    cost.band = std::max<std::int64_t>(band, 1);
    cost.perBlock =
        JpegCost::perBlock + double(cost.band) * perCoefficient + (compact ? JpegCost::perCompactBlock : 0);
    return cost;
}

// Whether the blocks of the scan being read are kept compact, and so unpacked and packed again as
// it reaches them.
bool scanIsCompact(const Decoding& d) {
    if (!d.severalScans || d.info.comps_in_scan < 1 || !d.info.cur_comp_info[0]) return false;
    const auto index = std::size_t(d.info.cur_comp_info[0]->component_index);
    return index < d.share.arrays.size() && !d.share.arrays[index]->compact.whole();
}

// Adds `blocks` blocks of the scan being read to the work.
void countBlocks(JpegWork& work, const ScanCost& scan, std::int64_t blocks) {
    work.blocks += blocks;
    work.coefficients += blocks * scan.band;
    work.nanoseconds += double(blocks) * scan.perBlock;
}

// Counts the bytes read since the last count, at the price of the scan they were read for, and the
// row of blocks libjpeg is about to read (once, however often it is asked); whether the work is
// still within the budget.
bool countWork(Decoding& d) {
    const jpeg_decompress_struct& info = d.info;
    JpegWork& work = d.work;
    const std::int64_t read = bytesRead(d);
    work.nanoseconds += double(read - work.bytes) * d.bytePrice;
    work.bytes = read;
    if (info.input_scan_number != d.workScan || info.input_iMCU_row != d.workRow) {
        d.workScan = info.input_scan_number;
        d.workRow = info.input_iMCU_row;
        if (info.input_iMCU_row < info.total_iMCU_rows) {
            const ScanCost scan = costOfScan(info, scanIsCompact(d));
            countBlocks(work, scan, blocksPerRow(info));
            d.bytePrice = scan.perByte;
        }
    }
    return work.units() <= d.budget;
}

// The bytes of entropy-coded data up to the next marker, counted over the pieces of the file that
// follow each other: a byte 0xFF is data when a zero follows it (stuffing) or a restart marker does
// (it stays within the scan). Without a marker, every byte given.
struct EntropyBytes {
    std::int64_t bytes = 0;
    bool lastWasFF = false; // the piece before ended in a 0xFF
    static bool endsScan(JOCTET next) { return next != 0x00 && (next < 0xD0 || next > 0xD7); }
    // Counts the next piece; true once the marker is found.
    bool add(const JOCTET* data, std::size_t length) {
        const JOCTET* at = data;
        const JOCTET* const end = data + length;
        if (lastWasFF && length > 0) {
            lastWasFF = false;
            if (endsScan(data[0])) {
                bytes -= 1; // the 0xFF counted with the piece before begins the marker
                return true;
            }
            ++at;
        }
        for (;;) {
            at = static_cast<const JOCTET*>(std::memchr(at, 0xFF, std::size_t(end - at)));
            if (!at || end - at < 2) {
                lastWasFF = at != nullptr;
                bytes += std::int64_t(length);
                return false;
            }
            if (endsScan(at[1])) {
                bytes += std::int64_t(at - data);
                return true;
            }
            at += 2;
        }
    }
};

// The bytes of the scan libjpeg is about to read, up to the next marker: those it has been given,
// then for a file those that follow, read ahead without disturbing what it reads.
std::int64_t scanBytes(Decoding& d) {
    EntropyBytes count;
    const jpeg_source_mgr& source = *d.info.src;
    if (count.add(source.next_input_byte, source.bytes_in_buffer) || !d.file) return count.bytes;
    d.lookAhead.resize(kFilePieceBytes);
    for (std::int64_t at = d.givenEnd;;) {
        const std::int64_t n = d.file->readAt(std::uint64_t(at), d.lookAhead.data(), d.lookAhead.size());
        // What cannot be read ahead is counted as the end of the file (the decode itself finds it).
        if (n <= 0 || count.add(d.lookAhead.data(), std::size_t(n))) return count.bytes;
        at += n;
    }
}

// Whether the scan whose header libjpeg has just read can be read whole within the budget. Before a
// byte of it is decoded its work is known: its blocks, the coefficients of its band and its bytes up
// to the next marker. A scan that would pass the budget is not started: the picture shown would not
// have it anyway.
bool scanFits(Decoding& d) {
    const jpeg_decompress_struct& info = d.info;
    const ScanCost scan = costOfScan(info, scanIsCompact(d));
    const std::int64_t blocks = blocksPerRow(info) * std::int64_t(info.total_iMCU_rows);
    const std::int64_t bytes = scanBytes(d);
    // The markers read since the last count are counted as countWork will count them.
    const std::int64_t read = bytesRead(d);
    const double ahead = double(read - d.work.bytes) * d.bytePrice + double(blocks) * scan.perBlock +
                         double(bytes) * scan.perByte;
    return std::int64_t(d.work.nanoseconds + ahead) <= d.budget;
}

// Reads the scans of a file of several scans until its end, until the next scan would pass the
// budget (or, should its count go wrong, the work passes it within a scan), or until the scans pass
// kMaxScans. Each scan of a progressive file refines the whole picture: one cut short shows what the
// scans read whole give, as a browser shows a progressive picture still loading. The scan to show
// from; 0 when the picture cannot be shown (not even its first scan fits, or the scans of a
// sequential file each hold a part that the picture needs).
int readScans(Decoding& d) {
    int complete = 0;
    // libjpeg has read the first scan's header with the file's.
    for (bool scanStarts = true;;) {
        if (d.info.input_scan_number > PictureLimits::maxJpegScans || (scanStarts && !scanFits(d)) ||
            !countWork(d)) {
            d.work.cut = true;
            return d.info.progressive_mode ? complete : 0;
        }
        const int status = jpeg_consume_input(&d.info);
        scanStarts = status == JPEG_REACHED_SOS;
        if (status == JPEG_SCAN_COMPLETED) complete = d.info.input_scan_number;
        if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED) return d.info.input_scan_number;
    }
}

// The bytes of coefficients of the whole picture that a file of several scans (a progressive one)
// keeps before its first row comes out: whole blocks (`scaled` false: what it needs at its full
// size), or as kept compact for the scale its components are decoded at (once
// jpeg_calc_output_dimensions has set it); 0 for a file of one scan, which is decoded a band of
// rows at a time.
std::int64_t coefficientBytes(const jpeg_decompress_struct& info, bool scaled = false) {
    if (!info.progressive_mode && info.comps_in_scan >= info.num_components) return 0;
    std::int64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        auto roundUp = [](std::int64_t n, std::int64_t multiple) {
            return (n + multiple - 1) / multiple * multiple;
        };
        const CompactBlocks blocks(scaled ? coefficientsRead(scaledBlockSize(component)) : ~std::uint64_t(0));
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) *
                 std::int64_t(blocks.blockBytes());
    }
    return bytes;
}

// libjpeg's memory manager, for the coefficients: it asks for an array per component before the
// decode starts, has them made all at once, then reaches rows of them.
jvirt_barray_ptr requestCoefficients(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow,
                                     JDIMENSION rowCount, JDIMENSION) {
    if (pool != JPOOL_IMAGE) ERREXIT1(info, JERR_BAD_POOL_ID, pool);
    auto array = std::make_unique<CoefficientArray>();
    array->blocksPerRow = blocksPerRow;
    array->rowCount = rowCount;
    const Decoding& d = decodingOf(info);
    auto& arrays = decodingOf(info).share.arrays;
    // One array a component, asked for in the components' order.
    const auto& decompress = *reinterpret_cast<j_decompress_ptr>(info);
    if (d.compactBlocks && int(arrays.size()) < decompress.num_components)
        array->compact =
            CompactBlocks(coefficientsRead(scaledBlockSize(decompress.comp_info[arrays.size()])));
    arrays.push_back(std::move(array));
    return reinterpret_cast<jvirt_barray_ptr>(arrays.back().get());
}

void realizeCoefficients(j_common_ptr info) {
    Decoding& d = decodingOf(info);
    d.realizeLibjpegArrays(info);
    std::int64_t total = 0;
    for (auto& array : d.share.arrays) {
        if (array->bytes) continue;
        const std::size_t length = array->length();
        total += std::int64_t(length);
        // No more than was taken from the pool for them.
        if (total > d.share.bytes) ERREXIT1(info, JERR_OUT_OF_MEMORY, 10);
        std::size_t mapped = 0;
        std::uint8_t* bytes = mapHugePages(length, mapped);
        if (!bytes) ERREXIT1(info, JERR_OUT_OF_MEMORY, 11);
        array->bytes = MappedBytes(bytes, Unmap{mapped});
        if (!array->compact.whole()) continue;
        auto* blocks = reinterpret_cast<JBLOCK*>(bytes);
        array->rows.resize(array->rowCount);
        for (JDIMENSION row = 0; row < array->rowCount; ++row)
            array->rows[row] = blocks + std::size_t(row) * array->blocksPerRow;
    }
}

JBLOCKARRAY accessCoefficients(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION startRow,
                               JDIMENSION rowCount, boolean writable) {
    auto& array = *reinterpret_cast<CoefficientArray*>(handle);
    if (!array.bytes || startRow > array.rowCount || rowCount > array.rowCount - startRow)
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    return array.reach(startRow, rowCount, writable != FALSE);
}

// The smallest of libjpeg's scales (n/8) that keeps at least min pixels each way.
int eighthsFor(int width, int height, int minWidth, int minHeight) {
    if (minWidth <= 0 || minHeight <= 0) return 8;
    for (int eighths = 1; eighths < 8; ++eighths)
        if ((std::int64_t(width) * eighths + 7) / 8 >= minWidth &&
            (std::int64_t(height) * eighths + 7) / 8 >= minHeight)
            return eighths;
    return 8;
}

// Ink amounts to our words. Adobe's programs store CMYK inverted (0 is full ink) and mark the file
// with their APP14 marker, which is how nearly every CMYK JPEG comes; without the marker the
// values are taken as plain ink. The colours are the naive ones (no printer profile): each channel
// is what its ink and the black leave of the light.
void inksToNative(const JSAMPLE* inks, std::uint8_t* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, inks += 4, out += 4) {
        auto light = [inverted](unsigned ink) { return inverted ? ink : 255 - ink; };
        const unsigned black = light(inks[3]);
        out[kRed] = std::uint8_t((light(inks[0]) * black + 127) / 255);
        out[kGreen] = std::uint8_t((light(inks[1]) * black + 127) / 255);
        out[kBlue] = std::uint8_t((light(inks[2]) * black + 127) / 255);
        out[kAlpha] = 255;
    }
}

// Reads the header: the size and scans (and with `pixels`, the picture at the scale the minimum
// size allows). False with the reason in `error`.
bool runDecoding(Decoding& d, const JpegBytes& bytes, bool pixels, double scale, int minWidth, int minHeight,
                 std::string& error) {
    if (setjmp(d.jump)) {
        error = !d.readFailure.empty() ? "cannot read the JPEG file: " + d.readFailure
                                       : "damaged JPEG: " + d.message;
        return false;
    }
    d.damageRefused = bytes.damageRefused;
    d.info.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = stop;
    d.errors.manager.emit_message = warn;
    jpeg_create_decompress(&d.info);
    jpeg_memory_mgr& memory = *d.info.mem;
    d.realizeLibjpegArrays = memory.realize_virt_arrays;
    memory.request_virt_barray = requestCoefficients;
    memory.realize_virt_arrays = realizeCoefficients;
    memory.access_virt_barray = accessCoefficients;
    // libjpeg's own rows and tables; the coefficients are held above.
    memory.max_memory_to_use = long(PictureLimits::jpegTablesBytes);
    if (bytes.file) {
        readFromFile(d, *bytes.file);
    } else {
        d.fileBytes = d.givenEnd = std::int64_t(bytes.memory.size());
        jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.memory.data()),
                     static_cast<unsigned long>(bytes.memory.size()));
    }
    jpeg_read_header(&d.info, TRUE);
    const int width = int(std::min<JDIMENSION>(d.info.image_width, JDIMENSION(INT32_MAX)));
    const int height = int(std::min<JDIMENSION>(d.info.image_height, JDIMENSION(INT32_MAX)));
    if (!pixelSizeAllowed(width, height)) {
        error = "JPEG too large: " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (!pixels) return true;
    const std::int64_t coefficients = coefficientBytes(d.info);
    if (coefficients > PictureLimits::maxCoefficientBytes) {
        error = "JPEG of several scans too large to decode: " + std::to_string(width) + " x " +
                std::to_string(height) + " would hold " + std::to_string(coefficients >> 20) +
                " MB of coefficients";
        return false;
    }
    if (coefficients == 0) {
        // A file of one scan reads each block once and at most the rest of the file: what that
        // would cost is known before it starts.
        const ScanCost scan = costOfScan(d.info);
        for (int c = 0; c < d.info.num_components; ++c)
            countBlocks(d.work, scan,
                        std::int64_t(d.info.comp_info[c].width_in_blocks) *
                            d.info.comp_info[c].height_in_blocks);
        d.work.bytes = d.fileBytes;
        d.work.nanoseconds += double(d.work.bytes) * scan.perByte;
        if (d.work.units() > d.budget) {
            error = "JPEG too costly to decode: " + std::to_string(width) + " x " + std::to_string(height) +
                    " in " + std::to_string(d.fileBytes >> 20) + " MB";
            return false;
        }
    }
    const bool inks = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = inks ? JCS_CMYK : kNativeColorSpace;
    if (d.shown) {
        // Decoded smaller only where the whole picture would be more than twice what is shown.
        const Size target = Image::shownPixelSize(width, height, *d.shown);
        const bool reduced = double(width) * height > 2 * target.width * target.height;
        minWidth = reduced ? int(target.width) : 0;
        minHeight = reduced ? int(target.height) : 0;
    }
    d.info.scale_num = unsigned(eighthsFor(width, height, minWidth, minHeight));
    d.info.scale_denom = 8;
    if (coefficients > 0) {
        // Held as the scale keeps them, which the output's dimensions settle.
        jpeg_calc_output_dimensions(&d.info);
        d.compactBlocks = coefficients > g_compactFrom.load();
        d.work.coefficientBytes = coefficientBytes(d.info, d.compactBlocks);
        d.share.take(d.work.coefficientBytes);
    }
    d.severalScans = coefficients > 0;
    d.info.buffered_image = d.severalScans;
    jpeg_start_decompress(&d.info);
    if (d.severalScans) {
        const int shown = readScans(d);
        if (shown == 0) {
            error = "JPEG too costly to decode: " + std::to_string(width) + " x " + std::to_string(height) +
                    ", its scans cut short";
            return false;
        }
        // Only what has been read: libjpeg reads no further for the scans before the last.
        jpeg_start_output(&d.info, shown);
    }
    d.image = Image::createUnfilled(int(d.info.output_width), int(d.info.output_height), scale);
    if (!d.image) {
        error = "cannot make the JPEG's picture";
        return false;
    }
    if (inks) d.inks.resize(std::size_t(d.info.output_width) * 4);
    d.rows.resize(d.info.output_height);
    for (JDIMENSION y = 0; y < d.info.output_height; ++y)
        d.rows[y] = d.image->mutableData() + std::size_t(d.image->stride()) * y;
    while (d.info.output_scanline < d.info.output_height) {
        const JDIMENSION y = d.info.output_scanline;
        if (!inks) {
            jpeg_read_scanlines(&d.info, d.rows.data() + y, d.info.output_height - y);
            continue;
        }
        JSAMPROW row = d.inks.data();
        if (jpeg_read_scanlines(&d.info, &row, 1) == 1)
            inksToNative(d.inks.data(), d.rows[y], d.info.output_width, d.info.saw_Adobe_marker);
    }
    // The markers after the pixels are not wanted (nor, in a file read only in part, the rest).
    jpeg_abort_decompress(&d.info);
    // Pieces of two versions of a file would make a picture of neither.
    if (d.file && d.file->changedSinceOpened()) {
        error = "the JPEG file changed while it was read";
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<Image> decodeJpeg(const JpegBytes& bytes, double scale, std::string& error, int minWidth,
                                  int minHeight, JpegWork* work, std::int64_t budget) {
    auto decoding = std::make_unique<Decoding>();
    decoding->budget = budget;
    const bool decoded = runDecoding(*decoding, bytes, true, scale, minWidth, minHeight, error);
    if (work) *work = decoding->work;
    if (!decoded) return nullptr;
    return std::move(decoding->image);
}

std::shared_ptr<Image> decodeJpegShown(const JpegBytes& bytes, double scale, const Image::ShownSize& shown,
                                       std::string& error, int& width, int& height) {
    auto decoding = std::make_unique<Decoding>();
    decoding->shown = &shown;
    if (!runDecoding(*decoding, bytes, true, scale, 0, 0, error)) return nullptr;
    width = int(decoding->info.image_width);
    height = int(decoding->info.image_height);
    return std::move(decoding->image);
}

std::int64_t coefficientPoolPeak() {
    return CoefficientPool::shared().peak();
}

std::int64_t setCompactCoefficientsFrom(std::int64_t bytes) {
    return g_compactFrom.exchange(bytes);
}

bool jpegSize(const JpegBytes& bytes, int& width, int& height) {
    auto decoding = std::make_unique<Decoding>();
    std::string error;
    if (!runDecoding(*decoding, bytes, false, 1, 0, 0, error)) return false;
    width = int(decoding->info.image_width);
    height = int(decoding->info.image_height);
    return true;
}

std::string encodeJpeg(const Image& image, int quality) {
    Handle tj(tjInitCompress());
    if (!tj.h) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The stored colours are premultiplied: what is see-through comes out over black.
    int rc = tjCompress2(tj.h, image.data(), image.pixelWidth(), image.stride(), image.pixelHeight(),
                         kNativeFormat, &out, &size, TJSAMP_420, quality, 0);
    std::string result;
    if (rc == 0 && out) result.assign(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return result;
}

} // namespace platform::detail

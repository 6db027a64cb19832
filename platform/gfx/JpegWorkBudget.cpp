#include "platform/gfx/JpegWorkBudget.h"

#include "platform/foundation/AppData.h"

#include <algorithm>
#include <cstring>

namespace platform::detail::jpeg {

namespace {

// The blocks of one row of the scan being read: every component's in an interleaved scan, one
// component's rows of its own MCUs in a scan of one.
std::int64_t blocksPerRow(const jpeg_decompress_struct& info) {
    if (info.comps_in_scan == 1) {
        const jpeg_component_info& component = *info.cur_comp_info[0];
        return std::int64_t(component.width_in_blocks) * component.v_samp_factor;
    }
    return std::int64_t(info.MCUs_per_row) * info.blocks_in_MCU;
}

} // namespace

ScanCost costOfScan(const jpeg_decompress_struct& info, bool compact) {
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

namespace {

// Whether the blocks of the scan being read are kept compact, and so unpacked and packed again as
// it reaches them.
bool scanIsCompact(const Decoding& d) {
    if (!d.severalScans || d.info.comps_in_scan < 1 || !d.info.cur_comp_info[0]) return false;
    const auto index = std::size_t(d.info.cur_comp_info[0]->component_index);
    return index < d.share.arrays.size() && !d.share.arrays[index]->compact.whole();
}

} // namespace

void countBlocks(JpegWork& work, const ScanCost& scan, std::int64_t blocks) {
    work.blocks += blocks;
    work.coefficients += blocks * scan.band;
    work.nanoseconds += double(blocks) * scan.perBlock;
}

namespace {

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

} // namespace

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

} // namespace platform::detail::jpeg

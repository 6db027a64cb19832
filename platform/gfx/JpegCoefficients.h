#pragma once
// Internal to platform/gfx: the coefficients of a JPEG of several scans, which libjpeg keeps for the
// whole picture before its first row comes out. Held here instead of in libjpeg's pools (see
// CoefficientArray), compact where the picture is decoded smaller (see CompactBlocks), and let in
// by the decode admission before a byte of them is held.
#include "platform/gfx/DecodeAdmission.h"
#include "platform/gfx/ImageCodec.h"

#include <cstdio> // before jpeglib.h, which uses FILE

#include <jpeglib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::detail::jpeg {

// The coefficients of a block that libjpeg's inverse transform reads when it makes `size` x `size`
// pixels of the block, as bits of the block's natural order (row * 8 + column): its transforms to
// 2 and 4 pixels leave out rows and columns 2, 4, 6 and 4 of the block, the others to n pixels read
// its first n rows and columns, the whole transform all of them.
std::uint64_t coefficientsRead(int size);

// The size libjpeg decodes a component's blocks to (set by jpeg_calc_output_dimensions).
int scaledBlockSize(const jpeg_component_info& component);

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
        // Every block of the picture comes through here on every scan: the loops read plain
        // pointers, which an unoptimised build does not make into calls.
        const std::uint8_t* at = positions.data();
        for (std::size_t k = 0, n = positions.size(); k < n; ++k)
            values[k] = block[at[k]];
    }
    // The others come back as 1: not zero, which is all a later scan asks of them.
    void unpack(std::uint64_t others, const JCOEF* values, JCOEF* block) const {
        // A row of eight at a time from its byte of bits: a noisy picture's blocks have dozens of
        // others not zero, which one at a time cost more than the scan that reads them.
        const JCOEF* ones = kOnes.data();
        for (int row = 0; row < DCTSIZE; ++row)
            std::memcpy(block + row * DCTSIZE, ones + ((others >> (row * DCTSIZE)) & 0xff) * DCTSIZE,
                        DCTSIZE * sizeof(JCOEF));
        const std::uint8_t* at = positions.data();
        for (std::size_t k = 0, n = positions.size(); k < n; ++k)
            block[at[k]] = values[k];
    }

  private:
    // For each byte of bits, the row of eight coefficients with a 1 where its bit is set (row
    // `bits` at bits * DCTSIZE).
    static constexpr auto kOnes = [] {
        std::array<JCOEF, 256 * DCTSIZE> rows{};
        for (int bits = 0; bits < 256; ++bits)
            for (int i = 0; i < DCTSIZE; ++i)
                rows[std::size_t(bits * DCTSIZE + i)] = JCOEF(bits >> i & 1);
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
    // Compact: the rows libjpeg last reached, whole (the first `reachedBlocks` blocks of room for
    // `reachedRoom`: never cleared, as unpacking writes every coefficient), and whether it may have
    // changed them.
    std::unique_ptr<JCOEF[]> reached;
    std::size_t reachedBlocks = 0, reachedRoom = 0;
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
        for (std::size_t b = 0; b < reachedBlocks; ++b)
            compact.pack(reached.get() + b * DCTSIZE2, *others(first + b), values(first + b));
        changed = false;
    }
    void load(JDIMENSION from, JDIMENSION to) {
        rowsFrom = from;
        reachedBlocks = std::size_t(to - from) * blocksPerRow;
        if (reachedRoom < reachedBlocks) {
            reached = std::make_unique_for_overwrite<JCOEF[]>(reachedBlocks * DCTSIZE2);
            reachedRoom = reachedBlocks;
        }
        rows.resize(to - from);
        const std::size_t first = std::size_t(from) * blocksPerRow;
        for (std::size_t b = 0; b < reachedBlocks; ++b)
            compact.unpack(*others(first + b), values(first + b), reached.get() + b * DCTSIZE2);
        for (JDIMENSION row = 0; row < to - from; ++row)
            rows[row] =
                reinterpret_cast<JBLOCKROW>(reached.get() + std::size_t(row) * blocksPerRow * DCTSIZE2);
    }
};

// What a decode was let in for and the arrays it holds them in, given back when it ends however it
// ends.
struct CoefficientShare {
    DecodeAdmission::Claim claim;
    std::vector<std::unique_ptr<CoefficientArray>> arrays;
    CoefficientShare() = default;
    CoefficientShare(const CoefficientShare&) = delete;
    CoefficientShare& operator=(const CoefficientShare&) = delete;
    // Waits until the admission lets the bytes in.
    void take(std::int64_t bytes) { claim = DecodeAdmission::shared().admit(bytes); }
    std::int64_t bytes() const { return claim.bytes(); }
    ~CoefficientShare() { arrays.clear(); } // the arrays before the claim that let them in
};

// The bytes of coefficients of the whole picture that a file of several scans (a progressive one)
// keeps before its first row comes out: whole blocks (`scaled` false: what it needs at its full
// size), or as kept compact for the scale its components are decoded at (once
// jpeg_calc_output_dimensions has set it); 0 for a file of one scan, which is decoded a band of
// rows at a time.
std::int64_t coefficientBytes(const jpeg_decompress_struct& info, bool scaled = false);

// From how many bytes of coefficients at full size a picture decoded smaller keeps its blocks
// compact (PictureLimits::compactCoefficientsFromBytes unless a test sets it).
std::int64_t compactCoefficientsFrom();

// libjpeg's memory manager, for the coefficients: it asks for an array per component before the
// decode starts, has them made all at once, then reaches rows of them.
jvirt_barray_ptr requestCoefficients(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow,
                                     JDIMENSION rowCount, JDIMENSION);
void realizeCoefficients(j_common_ptr info);
JBLOCKARRAY accessCoefficients(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION startRow,
                               JDIMENSION rowCount, boolean writable);

} // namespace platform::detail::jpeg

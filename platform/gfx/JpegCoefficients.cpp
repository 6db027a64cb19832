#include "platform/gfx/JpegCoefficients.h"

#include "platform/gfx/JpegDecoding.h"
#include "platform/gfx/JpegDecodingTestApi.h"

#include <algorithm>
#include <atomic>

namespace platform::detail {

namespace jpeg {

namespace {

// See setCompactCoefficientsFrom.
std::atomic<std::int64_t> g_compactFrom{PictureLimits::compactCoefficientsFromBytes};

} // namespace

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

// The bytes of coefficients of the whole picture that a file of several scans (a progressive one)
// keeps before its first row comes out: whole blocks (`scaled` false: what it needs at its full
// size), or as kept compact for the scale its components are decoded at (once
// jpeg_calc_output_dimensions has set it); 0 for a file of one scan, which is decoded a band of
// rows at a time.
std::int64_t coefficientBytes(const jpeg_decompress_struct& info, bool scaled) {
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

std::int64_t compactCoefficientsFrom() {
    return g_compactFrom.load();
}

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
        // No more than the admission let in for them.
        if (total > d.share.bytes()) ERREXIT1(info, JERR_OUT_OF_MEMORY, 10);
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

} // namespace jpeg

std::int64_t setCompactCoefficientsFrom(std::int64_t bytes) {
    return jpeg::g_compactFrom.exchange(bytes);
}

} // namespace platform::detail

#pragma once
// Internal to platform/gfx: the work of reading a JPEG, counted as the decoder does it and held to
// its budget (see JpegCost and PictureLimits::maxJpegWorkNanoseconds).
#include "platform/gfx/JpegDecoding.h"

#include <cstdint>

namespace platform::detail::jpeg {

// What a block of the scan libjpeg is reading costs, with the coefficients of its band, and what a
// byte of it costs (see JpegCost).
struct ScanCost {
    std::int64_t band = 0;
    double perBlock = 0, perByte = 0;
};
ScanCost costOfScan(const jpeg_decompress_struct& info, bool compact = false);
// Adds `blocks` blocks of the scan being read to the work.
void countBlocks(JpegWork& work, const ScanCost& scan, std::int64_t blocks);
// Reads the scans of a file of several scans within the budget and the scan cap: the scan to show
// from, 0 when the picture cannot be shown.
int readScans(Decoding& d);

} // namespace platform::detail::jpeg

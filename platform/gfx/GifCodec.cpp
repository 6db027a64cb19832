// GIF through giflib. The app shows a GIF still, as its first frame: records are read one by one
// (not with DGifSlurp) up to the first picture and no further, so an animation of a thousand frames
// costs what its first does. The frame is composed onto the logical screen (clear where it does not
// reach, as browsers show it) a row at a time, reduced as the rows come when the picture is shown
// smaller.
#include "platform/gfx/ImageCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::detail {

namespace {

struct Reader {
    std::string_view bytes;
    std::size_t position = 0;
    std::int64_t reads = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    ++reader->reads;
    std::size_t n =
        std::min<std::size_t>(std::size_t(std::max(length, 0)), reader->bytes.size() - reader->position);
    std::memcpy(buffer, reader->bytes.data() + reader->position, n);
    reader->position += n;
    return int(n);
}

// Steps over an extension's label and its blocks (each a length byte and that many bytes, ending
// at a block of length 0), which giflib leaves unread once it has told an extension comes; false
// when the file ends first.
bool skipBlocks(Reader& reader) {
    const std::string_view bytes = reader.bytes;
    std::size_t at = reader.position + 1;
    while (at < bytes.size()) {
        const std::size_t length = std::uint8_t(bytes[at]);
        at += 1 + length;
        if (length == 0) {
            reader.position = at;
            return true;
        }
    }
    return false;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

} // namespace

std::shared_ptr<Image> decodeGif(std::string_view bytes, double scale, std::string& error, int factor,
                                 RowWork* work) {
    Reader reader{bytes};
    struct Report {
        const Reader& reader;
        RowWork* work;
        ~Report() {
            if (work) work->libraryReads = reader.reads;
        }
    } report{reader, work};
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readFromMemory, &code));
    auto fail = [&](const std::string& why) -> std::shared_ptr<Image> {
        error = "damaged GIF: " + why;
        return nullptr;
    };
    if (!gif) return fail(GifErrorString(code) ? GifErrorString(code) : "cannot open");
    auto giflibError = [&] {
        const char* message = GifErrorString(gif->Error);
        return std::string(message ? message : "read error");
    };
    const int width = gif->SWidth, height = gif->SHeight;
    if (!pixelSizeAllowed(width, height)) {
        error = "GIF too large: " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    factor = std::clamp(factor, 1, std::max(width, height));

    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return fail(giflibError());
        if (type == TERMINATE_RECORD_TYPE) return fail("no picture in it");
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type != EXTENSION_RECORD_TYPE) return fail("unexpected record");
        // Extensions are stepped over in the file's own bytes, not block by block through giflib:
        // a comment or an application's data can come in blocks of a byte each, millions of them.
        // Of a frame's control block only its transparent colour is wanted.
        const std::size_t label = reader.position;
        if (!skipBlocks(reader)) return fail("file ends inside an extension");
        if (std::uint8_t(bytes[label]) == GRAPHICS_EXT_FUNC_CODE && std::uint8_t(bytes[label + 1]) >= 4) {
            GraphicsControlBlock control{};
            DGifExtensionToGCB(std::uint8_t(bytes[label + 1]),
                               reinterpret_cast<const GifByteType*>(bytes.data() + label + 2), &control);
            transparent = control.TransparentColor;
        }
    }

    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(giflibError());
    const GifImageDesc area = gif->Image;
    if (!pixelSizeAllowed(area.Width, area.Height)) return fail("frame too large");
    const ColorMapObject* colors = area.ColorMap ? area.ColorMap : gif->SColorMap;
    if (!colors) return fail("no colour table");
    // An interlaced frame's rows come in four passes: its colour indices are kept whole (a byte a
    // pixel) until the last. Shown reduced, it is held to the budget of what is decoded whole.
    if (area.Interlace && factor > 1 &&
        std::int64_t(area.Width) * area.Height > PictureLimits::maxWholeDecodePixels) {
        error = "interlaced GIF too large to show: " + std::to_string(area.Width) + " x " +
                std::to_string(area.Height);
        return nullptr;
    }
    std::vector<GifPixelType> indices(std::size_t(area.Width) *
                                      (area.Interlace ? std::size_t(area.Height) : 1));
    if (area.Interlace) {
        static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < area.Height; y += step[pass])
                if (DGifGetLine(gif.get(), &indices[std::size_t(y) * std::size_t(area.Width)], area.Width) ==
                    GIF_ERROR)
                    return fail(giflibError());
    }

    auto image = Image::createUnfilled((width + factor - 1) / factor, (height + factor - 1) / factor, scale);
    if (!image) return fail("cannot make the picture");
    std::optional<BlockSums> sums;
    if (factor > 1) sums.emplace(width, factor, RowLayout::native);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    if (work) work->rowBytes = row.size() * sizeof(std::uint32_t);
    // Screen rows in order; the frame's own rows are read as the screen reaches them, and what lies
    // outside the screen is never read.
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0u);
        const int frameY = y - area.Top;
        if (frameY >= 0 && frameY < area.Height) {
            const GifPixelType* line = indices.data();
            if (area.Interlace) {
                line += std::size_t(frameY) * std::size_t(area.Width);
            } else if (DGifGetLine(gif.get(), indices.data(), area.Width) == GIF_ERROR) {
                return fail(giflibError());
            }
            for (int x = 0; x < area.Width && area.Left + x < width; ++x) {
                const int index = line[x];
                if (index == transparent || index >= colors->ColorCount) continue;
                const GifColorType& c = colors->Colors[index];
                row[std::size_t(area.Left + x)] =
                    0xff000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
            }
        }
        const auto* bytesOfRow = reinterpret_cast<const std::uint8_t*>(row.data());
        if (sums)
            sums->addRow(bytesOfRow, y, height, *image);
        else
            std::memcpy(image->mutableData() + std::size_t(image->stride()) * std::size_t(y), bytesOfRow,
                        row.size() * 4);
    }
    return image;
}

} // namespace platform::detail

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

using GifPointer = std::unique_ptr<GifFileType, GifCloser>;

std::string giflibError(const GifFileType& gif) {
    const char* message = GifErrorString(gif.Error);
    return std::string(message ? message : "read error");
}

// Reads the records up to the first frame's descriptor, stepping over the extensions: the
// transparent colour its control block gives (NO_TRANSPARENT_COLOR without one), or nullopt with
// the reason.
std::optional<int> transparentColorOfFirstFrame(GifFileType& gif, Reader& reader, std::string& why) {
    const std::string_view bytes = reader.bytes;
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(&gif, &type) == GIF_ERROR) return why = giflibError(gif), std::nullopt;
        if (type == TERMINATE_RECORD_TYPE) return why = "no picture in it", std::nullopt;
        if (type == IMAGE_DESC_RECORD_TYPE) return transparent;
        if (type != EXTENSION_RECORD_TYPE) return why = "unexpected record", std::nullopt;
        // Extensions are stepped over in the file's own bytes, not block by block through giflib:
        // a comment or an application's data can come in blocks of a byte each, millions of them.
        // Of a frame's control block only its transparent colour is wanted.
        const std::size_t label = reader.position;
        if (!skipBlocks(reader)) return why = "file ends inside an extension", std::nullopt;
        if (std::uint8_t(bytes[label]) == GRAPHICS_EXT_FUNC_CODE && std::uint8_t(bytes[label + 1]) >= 4) {
            GraphicsControlBlock control{};
            DGifExtensionToGCB(std::uint8_t(bytes[label + 1]),
                               reinterpret_cast<const GifByteType*>(bytes.data() + label + 2), &control);
            transparent = control.TransparentColor;
        }
    }
}

// The first frame composed onto the logical screen, `factor` times smaller each way. Screen rows in
// order; the frame's own rows are read as the screen reaches them (an interlaced frame's, whose rows
// come in four passes, all first), and what lies outside the screen is never read.
class FrameComposer {
  public:
    FrameComposer(GifFileType& gif, int transparent, int factor)
        : m_gif(gif), m_transparent(transparent), m_factor(factor), m_area(gif.Image),
          m_colors(m_area.ColorMap ? m_area.ColorMap : gif.SColorMap) {}

    // The picture, or nullptr with the reason.
    std::shared_ptr<Image> compose(double scale, std::string& why, RowWork* work) {
        const int width = m_gif.SWidth, height = m_gif.SHeight;
        m_indices.resize(std::size_t(m_area.Width) * (m_area.Interlace ? std::size_t(m_area.Height) : 1));
        if (m_area.Interlace && !readInterlaced()) return why = giflibError(m_gif), nullptr;
        auto image = Image::createUnfilled((width + m_factor - 1) / m_factor,
                                           (height + m_factor - 1) / m_factor, scale);
        if (!image) return why = "cannot make the picture", nullptr;
        std::optional<BlockSums> sums;
        if (m_factor > 1) sums.emplace(width, m_factor, RowLayout::native);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        if (work) work->rowBytes = row.size() * sizeof(std::uint32_t);
        for (int y = 0; y < height; ++y) {
            if (!screenRow(y, row)) return why = giflibError(m_gif), nullptr;
            const auto* bytesOfRow = reinterpret_cast<const std::uint8_t*>(row.data());
            if (sums)
                sums->addRow(bytesOfRow, y, height, *image);
            else
                std::memcpy(image->mutableData() + std::size_t(image->stride()) * std::size_t(y), bytesOfRow,
                            row.size() * 4);
        }
        return image;
    }

  private:
    bool readInterlaced() {
        static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < m_area.Height; y += step[pass])
                if (DGifGetLine(&m_gif, &m_indices[std::size_t(y) * std::size_t(m_area.Width)],
                                m_area.Width) == GIF_ERROR)
                    return false;
        return true;
    }
    // Row y of the screen in our words, clear where the frame does not reach; false when the file
    // cannot give the frame's row.
    bool screenRow(int y, std::vector<std::uint32_t>& row) {
        std::fill(row.begin(), row.end(), 0u);
        const int frameY = y - m_area.Top;
        if (frameY < 0 || frameY >= m_area.Height) return true;
        const GifPixelType* line = m_indices.data();
        if (m_area.Interlace)
            line += std::size_t(frameY) * std::size_t(m_area.Width);
        else if (DGifGetLine(&m_gif, m_indices.data(), m_area.Width) == GIF_ERROR)
            return false;
        const int width = int(row.size());
        for (int x = 0; x < m_area.Width && m_area.Left + x < width; ++x) {
            const int index = line[x];
            if (index == m_transparent || index >= m_colors->ColorCount) continue;
            const GifColorType& c = m_colors->Colors[index];
            row[std::size_t(m_area.Left + x)] =
                0xff000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
        }
        return true;
    }

    GifFileType& m_gif;
    int m_transparent, m_factor;
    GifImageDesc m_area;
    const ColorMapObject* m_colors;
    std::vector<GifPixelType> m_indices;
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
    GifPointer gif(DGifOpen(&reader, readFromMemory, &code));
    auto fail = [&](const std::string& why) -> std::shared_ptr<Image> {
        error = "damaged GIF: " + why;
        return nullptr;
    };
    if (!gif) return fail(GifErrorString(code) ? GifErrorString(code) : "cannot open");
    const int width = gif->SWidth, height = gif->SHeight;
    if (!pixelSizeAllowed(width, height)) {
        error = "GIF too large: " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    factor = std::clamp(factor, 1, std::max(width, height));
    std::string why;
    const auto transparent = transparentColorOfFirstFrame(*gif, reader, why);
    if (!transparent) return fail(why);
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(giflibError(*gif));
    const GifImageDesc& area = gif->Image;
    if (!pixelSizeAllowed(area.Width, area.Height)) return fail("frame too large");
    if (!area.ColorMap && !gif->SColorMap) return fail("no colour table");
    // An interlaced frame's colour indices are kept whole (a byte a pixel) until its last pass.
    // Shown reduced, it is held to the budget of what is decoded whole.
    if (area.Interlace && factor > 1 &&
        std::int64_t(area.Width) * area.Height > PictureLimits::maxWholeDecodePixels) {
        error = "interlaced GIF too large to show: " + std::to_string(area.Width) + " x " +
                std::to_string(area.Height);
        return nullptr;
    }
    auto image = FrameComposer(*gif, *transparent, factor).compose(scale, why, work);
    if (!image) return fail(why);
    return image;
}

} // namespace platform::detail

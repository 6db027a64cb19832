// GIF through giflib, every frame composed onto the logical screen the way browsers show it.
// Records are read one by one (not with DGifSlurp) so that each frame's size is checked before
// anything is allocated for it.
#include "platform/gfx/ImageCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::detail {

namespace {

constexpr std::size_t kMaxFrames = 5000;

struct Reader {
    std::string_view bytes;
    std::size_t position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    std::size_t n =
        std::min<std::size_t>(std::size_t(std::max(length, 0)), reader->bytes.size() - reader->position);
    std::memcpy(buffer, reader->bytes.data() + reader->position, n);
    reader->position += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// Frames of 0 or 1 hundredths are shown for a tenth of a second, as browsers do.
double frameDuration(int hundredths) {
    return hundredths <= 1 ? 0.1 : hundredths / 100.0;
}

GraphicsControlBlock noControl() {
    return {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
}

} // namespace

std::shared_ptr<Image> decodeGif(std::string_view bytes, double scale, std::string& error) {
    Reader reader{bytes};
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
    const std::size_t screenPixels = std::size_t(width) * std::size_t(height);

    std::vector<std::uint32_t> screen(screenPixels, 0), beforeLastFrame;
    std::vector<GifPixelType> raster;
    std::vector<std::shared_ptr<Image>> frames;
    std::vector<double> durations;
    GraphicsControlBlock control = noControl();
    GifImageDesc lastArea{};
    int lastDisposal = DISPOSAL_UNSPECIFIED;

    for (bool done = false; !done;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return fail(giflibError());
        switch (type) {
        case EXTENSION_RECORD_TYPE: {
            int function = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &function, &block) == GIF_ERROR) return fail(giflibError());
            if (function == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return fail(giflibError());
            break;
        }
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(giflibError());
            const GifImageDesc area = gif->Image;
            if (!pixelSizeAllowed(area.Width, area.Height)) return fail("frame too large");
            if (frames.size() >= kMaxFrames ||
                (frames.size() + 1) * screenPixels > std::size_t(Image::maxPixels))
                return fail("too many frames");
            const ColorMapObject* colors = area.ColorMap ? area.ColorMap : gif->SColorMap;
            if (!colors) return fail("no colour table");

            raster.resize(std::size_t(area.Width) * std::size_t(area.Height));
            auto readRow = [&](int y) {
                return DGifGetLine(gif.get(), &raster[std::size_t(y) * std::size_t(area.Width)], area.Width);
            };
            if (area.Interlace) {
                static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4; ++pass)
                    for (int y = start[pass]; y < area.Height; y += step[pass])
                        if (readRow(y) == GIF_ERROR) return fail(giflibError());
            } else {
                for (int y = 0; y < area.Height; ++y)
                    if (readRow(y) == GIF_ERROR) return fail(giflibError());
            }

            // What the previous frame asked to leave behind.
            if (lastDisposal == DISPOSE_BACKGROUND) {
                for (int y = std::max(lastArea.Top, 0); y < std::min(lastArea.Top + lastArea.Height, height);
                     ++y)
                    for (int x = std::max(lastArea.Left, 0);
                         x < std::min(lastArea.Left + lastArea.Width, width); ++x)
                        screen[std::size_t(y) * width + x] = 0;
            } else if (lastDisposal == DISPOSE_PREVIOUS && !beforeLastFrame.empty()) {
                screen = beforeLastFrame;
            }
            if (control.DisposalMode == DISPOSE_PREVIOUS) beforeLastFrame = screen;

            for (int y = 0; y < area.Height && area.Top + y < height; ++y) {
                for (int x = 0; x < area.Width && area.Left + x < width; ++x) {
                    int index = raster[std::size_t(y) * area.Width + x];
                    if (index == control.TransparentColor || index >= colors->ColorCount) continue;
                    const GifColorType& c = colors->Colors[index];
                    screen[std::size_t(area.Top + y) * width + (area.Left + x)] =
                        0xff000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
                }
            }
            auto frame = Image::create(width, height, scale);
            std::memcpy(frame->mutableData(), screen.data(), screenPixels * 4);
            frames.push_back(std::move(frame));
            durations.push_back(frameDuration(control.DelayTime));
            lastArea = area;
            lastDisposal = control.DisposalMode;
            control = noControl();
            break;
        }
        case TERMINATE_RECORD_TYPE:
            done = true;
            break;
        default:
            return fail("unexpected record");
        }
    }
    if (frames.empty()) return fail("no picture in it");
    if (frames.size() == 1) return frames.front();
    return Image::animated(std::move(frames), std::move(durations));
}

} // namespace platform::detail

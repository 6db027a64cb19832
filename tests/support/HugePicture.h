#pragma once
// Pictures far larger than anything shows them, made without ever holding their pixels: a PNG or
// a JPEG is written a row at a time (soft bands of colour, so 10000 x 10000 pixels compress to a
// few hundred kilobytes), interlaced or progressive on request; a GIF is written frame by frame.
#include <cstdio> // before jpeglib.h, which uses FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace support {

// A fast, repeatable stream of numbers for a picture's grain or noise.
struct Noise {
    std::uint32_t state = 12345;
    std::uint8_t next() {
        state = state * 1664525u + 1013904223u;
        return std::uint8_t(state >> 24);
    }
};

// A PNG written a row at a time: fill(y, row) writes row y, laid out as the colour type and depth
// ask (16-bit samples most significant byte first, as the file has them).
inline std::string rowWrittenPng(int width, int height, int colorType, int depth, bool interlaced,
                                 const std::function<void(int y, std::vector<png_byte>& row)>& fill) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            fill(y, row);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::string hugePng(int width, int height, bool interlaced = false) {
    return rowWrittenPng(width, height, PNG_COLOR_TYPE_RGB, 8, interlaced,
                         [&](int y, std::vector<png_byte>& row) {
                             for (int x = 0; x < width; ++x) {
                                 row[std::size_t(x) * 3] = png_byte(y * 255 / height);
                                 row[std::size_t(x) * 3 + 1] = png_byte(x * 255 / width);
                                 row[std::size_t(x) * 3 + 2] = 128;
                             }
                         });
}

// One frame of a GIF: a rectangle of one colour of the palette (red, green, blue, then index 3,
// which is transparent), shown for `delay` hundredths of a second; with `stripes`, row y of the
// frame has colour (colorIndex + y) % 3 instead. An interlaced frame's rows are written in the four
// passes the format has for it.
struct GifFrame {
    int colorIndex = 0, left = 0, top = 0, width = 0, height = 0, delay = 0;
    bool stripes = false, interlaced = false;
};

// A GIF of that logical screen with the frames in order; empty when giflib refuses one.
inline std::string writeGif(int width, int height, const std::vector<GifFrame>& frames) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int length) {
            static_cast<std::string*>(g->UserData)
                ->append(reinterpret_cast<const char*>(data), std::size_t(length));
            return length;
        },
        &error);
    if (!gif) return {};
    GifColorType palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* colors = GifMakeMapObject(4, palette);
    EGifSetGifVersion(gif, true);
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, colors) == GIF_OK;
    for (const GifFrame& frame : frames) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, frame.delay, 3};
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        written = written &&
                  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
                  EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                                   nullptr) == GIF_OK;
        std::vector<int> order;
        if (frame.interlaced) {
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < frame.height; y += step)
                    order.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                order.push_back(y);
        }
        std::vector<GifPixelType> row(std::size_t(frame.width));
        for (int y : order) {
            if (!written) break;
            std::fill(row.begin(), row.end(),
                      GifPixelType(frame.stripes ? (frame.colorIndex + y) % 3 : frame.colorIndex));
            written = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(colors);
    return written ? out : std::string();
}

// An animation of many small frames wandering over the screen, as a sticker or a banner has: a
// few kilobytes of file for thousands of screens of pixels.
inline std::string wanderingGif(int screenSide, int frames, int frameSide) {
    std::vector<GifFrame> list;
    const int places = std::max(1, screenSide - frameSide);
    for (int i = 0; i < frames; ++i)
        list.push_back({i % 3, (i * 37) % places, (i * 53) % places, frameSide, frameSide, 4});
    return writeGif(screenSide, screenSide, list);
}

// How a JPEG is written: 4:2:0 (as cameras write them) or without subsampled colour; progressive
// with libjpeg's usual scans; from red, green and blue, or from inks (cyan, magenta, yellow and
// black) stored as CMYK or YCCK, with or without Adobe's APP14 marker. Rarer ways, as a file made
// to be costly has them: arithmetic coding, a restart marker after every row of blocks, or a
// progressive file of `scans` scans (each coefficient of each component sent a bit at a time, the
// list cut after that many).
struct JpegKind {
    bool progressive = false;
    bool subsampled = true;
    J_COLOR_SPACE inks = JCS_UNKNOWN; // JCS_CMYK or JCS_YCCK for a picture of inks
    bool adobeMarker = true;
    int quality = 80;
    bool arithmetic = false;
    bool restartEveryRow = false;
    int scans = 0; // 0: libjpeg's usual progression
};

// The scans of a progressive file sent in as many scans as a valid file can have: each component's
// DC, then every AC coefficient alone, its top bits first and then one bit a scan; cut after `count`.
inline std::vector<jpeg_scan_info> manyScans(int components, int count) {
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < components; ++c)
        scans.push_back({1, {c, 0, 0, 0}, 0, 0, 0, 0});
    for (int al = 3; al >= 0; --al)
        for (int c = 0; c < components; ++c)
            for (int k = 1; k < 64; ++k)
                scans.push_back({1, {c, 0, 0, 0}, k, k, al == 3 ? 0 : al + 1, al});
    if (int(scans.size()) > count) scans.resize(std::size_t(std::max(count, components)));
    return scans;
}

// A JPEG written through libjpeg into memory: `write` sets the compressor up and hands it what it
// compresses (through libjpeg's calls, ending before jpeg_finish_compress). What `write` keeps for
// libjpeg lives outside it, since a failure jumps out of it. Empty when libjpeg fails.
inline std::string compressedJpeg(const std::function<void(jpeg_compress_struct& jpeg)>& write) {
    struct Failure {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };
    jpeg_compress_struct jpeg{};
    Failure failure{};
    jpeg.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr info) {
        std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&jpeg);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&jpeg);
    jpeg_mem_dest(&jpeg, &buffer, &size);
    write(jpeg);
    jpeg_finish_compress(&jpeg);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}

// A JPEG written a row at a time: fill(y, row) writes row y's samples (three a pixel, or four
// for inks).
inline std::string rowWrittenJpeg(int width, int height, const JpegKind& kind,
                                  const std::function<void(int y, std::vector<JSAMPLE>& row)>& fill) {
    const bool inks = kind.inks != JCS_UNKNOWN;
    std::vector<JSAMPLE> row(std::size_t(width) * (inks ? 4 : 3));
    std::vector<jpeg_scan_info> scans;
    return compressedJpeg([&](jpeg_compress_struct& jpeg) {
        jpeg.image_width = JDIMENSION(width);
        jpeg.image_height = JDIMENSION(height);
        jpeg.input_components = inks ? 4 : 3;
        jpeg.in_color_space = inks ? JCS_CMYK : JCS_RGB;
        jpeg_set_defaults(&jpeg);
        if (inks) {
            jpeg_set_colorspace(&jpeg, kind.inks);
            jpeg.write_Adobe_marker = kind.adobeMarker ? TRUE : FALSE;
        }
        if (!kind.subsampled)
            for (int c = 0; c < jpeg.num_components; ++c)
                jpeg.comp_info[c].h_samp_factor = jpeg.comp_info[c].v_samp_factor = 1;
        jpeg_set_quality(&jpeg, kind.quality, TRUE);
        jpeg.arith_code = kind.arithmetic ? TRUE : FALSE;
        if (kind.restartEveryRow) jpeg.restart_in_rows = 1;
        if (kind.scans > 0) {
            scans = manyScans(jpeg.num_components, kind.scans);
            jpeg.scan_info = scans.data();
            jpeg.num_scans = int(scans.size());
        } else if (kind.progressive) {
            jpeg_simple_progression(&jpeg);
        }
        jpeg_start_compress(&jpeg, TRUE);
        for (int y = 0; y < height; ++y) {
            fill(y, row);
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&jpeg, rows, 1);
        }
    });
}

// A progressive JPEG in full colour written from its coefficients, as a file made to cost a decoder
// time has them: every block holds only its last coefficient, at `value`; the scans are the DC of
// all three components, then for each component its whole AC band sent at `firstBit` and refined
// a bit a scan down to the last (`firstBit` refinement scans). Arithmetic coding makes a decision
// for every coefficient of a refinement's band and needs almost no bytes for it.
struct CoefficientJpeg {
    bool arithmetic = true;
    int firstBit = 10;
    int value = 1 << 10;
};

inline std::string coefficientJpeg(int width, int height, const CoefficientJpeg& kind) {
    std::vector<jpeg_scan_info> scans;
    jvirt_barray_ptr arrays[3]; // libjpeg reads them until the compression ends
    return compressedJpeg([&](jpeg_compress_struct& jpeg) {
        jpeg.image_width = JDIMENSION(width);
        jpeg.image_height = JDIMENSION(height);
        jpeg.input_components = 3;
        jpeg.in_color_space = JCS_RGB;
        jpeg_set_defaults(&jpeg);
        for (int c = 0; c < jpeg.num_components; ++c)
            jpeg.comp_info[c].h_samp_factor = jpeg.comp_info[c].v_samp_factor = 1;
        jpeg.arith_code = kind.arithmetic ? TRUE : FALSE;
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int c = 0; c < 3; ++c) {
            scans.push_back({1, {c, 0, 0, 0}, 1, 63, 0, kind.firstBit});
            for (int bit = kind.firstBit; bit >= 1; --bit)
                scans.push_back({1, {c, 0, 0, 0}, 1, 63, bit, bit - 1});
        }
        jpeg.scan_info = scans.data();
        jpeg.num_scans = int(scans.size());
        const auto blocksWide = JDIMENSION((width + 7) / 8), blocksHigh = JDIMENSION((height + 7) / 8);
        auto* common = reinterpret_cast<j_common_ptr>(&jpeg);
        for (auto& array : arrays)
            array = jpeg.mem->request_virt_barray(common, JPOOL_IMAGE, TRUE, blocksWide, blocksHigh, 1);
        jpeg.mem->realize_virt_arrays(common);
        for (auto& array : arrays)
            for (JDIMENSION row = 0; row < blocksHigh; ++row) {
                JBLOCKARRAY blocks = jpeg.mem->access_virt_barray(common, array, row, 1, TRUE);
                for (JDIMENSION b = 0; b < blocksWide; ++b)
                    blocks[0][b][DCTSIZE2 - 1] = JCOEF(kind.value);
            }
        jpeg_write_coefficients(&jpeg, arrays);
    });
}

inline std::string hugeJpeg(int width, int height, bool progressive) {
    return rowWrittenJpeg(width, height, {.progressive = progressive}, [&](int y, std::vector<JSAMPLE>& row) {
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 3] = JSAMPLE(y * 255 / height);
            row[std::size_t(x) * 3 + 1] = JSAMPLE(x * 255 / width);
            row[std::size_t(x) * 3 + 2] = 128;
        }
    });
}

// A phone's photo as a camera writes it, progressive: soft colours with a sensor's grain, at a high
// quality (about 20 MB for 48 megapixels).
inline std::string cameraPhoto(int width, int height) {
    Noise noise;
    return rowWrittenJpeg(
        width, height, {.progressive = true, .quality = 95}, [&](int y, std::vector<JSAMPLE>& row) {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = JSAMPLE(((int(i) / 3 * int(i % 3 + 1) / 7 + y * int(3 - i % 3) / 5) & 0xbf) +
                                 (noise.next() & 0x1f));
        });
}

// The JPEG with its frame header saying another size.
inline std::string withJpegFrameSize(std::string jpeg, int width, int height) {
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        const auto marker = std::uint8_t(jpeg[at + 1]);
        const std::size_t length = std::size_t(std::uint8_t(jpeg[at + 2])) << 8 | std::uint8_t(jpeg[at + 3]);
        if (marker >= 0xc0 && marker <= 0xca && marker != 0xc4 && marker != 0xc8) { // a frame header
            jpeg[at + 5] = char(height >> 8), jpeg[at + 6] = char(height & 0xff);
            jpeg[at + 7] = char(width >> 8), jpeg[at + 8] = char(width & 0xff);
            return jpeg;
        }
        at += 2 + length;
    }
    return {};
}

} // namespace support

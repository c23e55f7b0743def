/*
 * Moves RGBA8 pictures to and from PNG through libpng, and to and from 16-bit RGB565 pixels.
 * WritePng streams rows to an open file with libpng's classic calls, whose errors arrive by
 * longjmp; EncodePng and ReadPng use its png_image calls, which return zero on failure. Either way
 * the caller sees a std::runtime_error. The RGB565 functions touch no file and mark transparency
 * with one reserved key colour, as those pixels have no room for alpha.
 */
#include "formats/png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tv {

namespace {
// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

void WritePng(const std::string& path, const RgbaImage& img) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: out of memory");
    }
    // libpng jumps back here on an error in any call below. png and info are set before this point
    // and not changed after it, so they are still valid to destroy; the throw then closes f.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(img.rgba.data() + size_t(y) * img.width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

std::vector<uint8_t> EncodePng(const RgbaImage& img) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(img.width);
    image.height = png_uint_32(img.height);
    image.format = PNG_FORMAT_RGBA;
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * size_t(img.height) * 4)
        throw std::runtime_error("no picture to write");
    // The first call has no buffer and only works out the size; the second fills the buffer and
    // sets size to the bytes written.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, img.rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("libpng: ") + image.message);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, img.rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("libpng: ") + image.message);
    out.resize(size);
    return out;
}

RgbaImage ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    // Only the header is read so far, so an oversized picture is refused before its pixels get
    // memory: 16384 by 16384 at 4 bytes is already 1 GiB.
    if (image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        throw std::runtime_error(path + ": picture too large");
    }
    // Must follow the begin call, which sets the file's own format, and precede PNG_IMAGE_SIZE,
    // which depends on it.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string msg = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot read " + path + ": " + msg);
    }
    return out;
}

RgbaImage FromRgb565(const uint16_t* px, int width, int height, bool transparentKey, uint16_t key) {
    RgbaImage out;
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint16_t p = px[i];
        int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        // The top bits are repeated below so that the full range is reached: red 31 gives 248 | 7
        // = 255, and 16 gives 128 | 4 = 132.
        out.rgba[i * 4 + 0] = uint8_t((r << 3) | (r >> 2));
        out.rgba[i * 4 + 1] = uint8_t((g << 2) | (g >> 4));
        out.rgba[i * 4 + 2] = uint8_t((b << 3) | (b >> 2));
        out.rgba[i * 4 + 3] = (transparentKey && p == key) ? 0 : 255;
    }
    return out;
}

std::vector<uint16_t> ToRgb565(const RgbaImage& img, uint16_t key) {
    std::vector<uint16_t> out(size_t(img.width) * img.height);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        if (p[3] < 128) {
            out[i] = key;
            continue;
        }
        // Dropping the low bits exactly undoes the widening in FromRgb565. With key 0xF81F, opaque
        // magenta (255, 0, 255) packs to the key itself and goes out as 0xF83F.
        uint16_t v = uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
        // A real pixel that happens to equal the key is nudged so it stays visible.
        if (v == key) v ^= 0x0020;
        out[i] = v;
    }
    return out;
}

}  // namespace tv

// PNG reading and writing through libpng's simplified error handling
// (setjmp/longjmp), one whole picture at a time.
#include "png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace tool {

namespace {

struct File {
    FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

void Warn(png_structp, png_const_charp) {}

void Fail(png_structp png, png_const_charp msg) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = msg;
    png_longjmp(png, 1);
}

}  // namespace

bool ReadPng(const std::string& path, PngImage& image, std::string& error) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) {
        error = "cannot open " + path;
        return false;
    }
    uint8_t sig[8];
    if (std::fread(sig, 1, 8, file.f) != 8 || png_sig_cmp(sig, 0, 8)) {
        error = path + " is not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, Fail, Warn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Everything the error path may leave behind exists before the setjmp.
    PngImage out;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": " + error;
        return false;
    }
    png_init_io(png, file.f);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    int type = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        out.kind = PngImage::Kind::Indexed;
        png_colorp pal = nullptr;
        int n = 0;
        png_get_PLTE(png, info, &pal, &n);
        for (int i = 0; i < n; ++i) out.palette.insert(out.palette.end(), {pal[i].red, pal[i].green, pal[i].blue});
    } else if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        out.kind = PngImage::Kind::Gray;
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    } else {
        out.kind = PngImage::Kind::Rgb;
        if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    }
    png_read_update_info(png, info);
    size_t stride = png_get_rowbytes(png, info);
    size_t bpp = out.kind == PngImage::Kind::Rgb ? 3 : 1;
    if (stride != size_t(out.width) * bpp) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": unsupported PNG layout";
        return false;
    }
    out.pixels.resize(stride * size_t(out.height));
    rows.resize(size_t(out.height));
    for (int y = 0; y < out.height; ++y) rows[size_t(y)] = out.pixels.data() + stride * size_t(y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    image = std::move(out);
    return true;
}

bool WritePng(const std::string& path, const PngImage& image, std::string& error) {
    size_t bpp = image.kind == PngImage::Kind::Rgb ? 3 : 1;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height) * bpp ||
        (image.kind == PngImage::Kind::Indexed &&
         (image.palette.empty() || image.palette.size() > 768 || image.palette.size() % 3))) {
        error = "bad picture for " + path;
        return false;
    }
    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, Fail, Warn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_color> pal;
    std::vector<png_bytep> rows(size_t(image.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = path + ": " + error;
        return false;
    }
    png_init_io(png, file.f);
    int type = image.kind == PngImage::Kind::Indexed ? PNG_COLOR_TYPE_PALETTE
               : image.kind == PngImage::Kind::Gray  ? PNG_COLOR_TYPE_GRAY
                                                     : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.kind == PngImage::Kind::Indexed) {
        for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
            pal.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
        png_set_PLTE(png, info, pal.data(), int(pal.size()));
    }
    png_write_info(png, info);
    size_t stride = size_t(image.width) * bpp;
    for (int y = 0; y < image.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(image.pixels.data() + stride * size_t(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.f) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace tool

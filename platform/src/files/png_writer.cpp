#include "files/png_writer.h"

#include <png.h>

#include <array>
#include <cstring>

#include "picture/surface.h"

namespace vgalab {

namespace {

// A 640x480 image with the 16 palette colours as its colour map (16 entries: 4 bits a pixel).
png_image palette_image(std::array<png_byte, palette.size() * 3>& colormap) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Surface::width;
    image.height = Surface::height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colormap[3 * i] = static_cast<png_byte>(palette[i] >> 16);
        colormap[3 * i + 1] = static_cast<png_byte>(palette[i] >> 8);
        colormap[3 * i + 2] = static_cast<png_byte>(palette[i]);
    }
    return image;
}

}  // namespace

bool write_png(const Surface& surface, const std::string& path, std::string& error) {
    std::array<png_byte, palette.size() * 3> colormap;
    png_image image = palette_image(colormap);
    if (!png_image_write_to_file(&image, path.c_str(), 0, surface.pixels(), Surface::width, colormap.data())) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

std::string encode_png(const Surface& surface) {
    std::array<png_byte, palette.size() * 3> colormap;
    png_image image = palette_image(colormap);
    // A buffer as large as the PNG can be, so that the picture is compressed
    // once (asking for the size first would compress it twice).
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string png(size, '\0');
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, surface.pixels(), Surface::width, colormap.data())) {
        png_image_free(&image);
        return {};
    }
    png.resize(size);
    return png;
}

}  // namespace vgalab

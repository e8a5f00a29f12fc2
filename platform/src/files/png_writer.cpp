#include "files/png_writer.h"

#include <png.h>

#include <cstring>

#include "picture/surface.h"

namespace vgalab {

bool write_png(const Surface& surface, const std::string& path, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Surface::width;
    image.height = Surface::height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    png_byte colormap[palette.size() * 3];
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colormap[3 * i] = static_cast<png_byte>(palette[i] >> 16);
        colormap[3 * i + 1] = static_cast<png_byte>(palette[i] >> 8);
        colormap[3 * i + 2] = static_cast<png_byte>(palette[i]);
    }
    if (!png_image_write_to_file(&image, path.c_str(), 0, surface.pixels(), Surface::width, colormap)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace vgalab

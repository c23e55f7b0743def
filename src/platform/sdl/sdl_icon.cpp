/*
 * Decodes a small PNG from the data folder into an RGBA buffer with libpng's simplified API, wraps
 * the buffer in an SDL surface and hands that to the window. A failure on the way returns early
 * and leaves the window as it was.
 */
#include "platform/sdl/sdl_icon.h"

#include <SDL.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace tv {

void SetWindowIconFromData(SDL_Window* window, const std::string& dataFolder) {
    if (!window) return;
    std::string path = dataFolder + "/icons/tarvoss-64.png";
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return;
    // An icon is small; a huge or broken file is not one of ours.
    if (img.width == 0 || img.height == 0 || img.width > 1024 || img.height > 1024) {
        png_image_free(&img);
        return;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return;
    }
    // The surface borrows rgba's memory, so rgba has to outlive it. A row takes four bytes a
    // pixel: 256 for 64 pixels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), int(img.width), int(img.height), 32,
                                                        int(img.width) * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

}  // namespace tv

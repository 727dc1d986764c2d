/*
 * Checks that WindowPicture gives exactly the pixels SDL's software renderer gives for the same
 * frame and look. One random frame is drawn both ways at several window sizes: drawn_by_sdl goes
 * through textures and an SDL surface, while WindowPicture writes straight into memory. The two
 * pixel arrays must then be equal, with no tolerance.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "frontends/vga/crt.h"
#include "frontends/vga/window_picture.h"
#include "support/window_look.h"

namespace crendox {
namespace {

using support::Look;

// A frame of dots in every colour, where any error of the filter's weights shows.
Frame speckled() {
    Frame frame;
    // A fixed seed, and braces that take the three levels from left to right, give the same frame
    // on each run.
    std::mt19937 random(3);
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const auto level = [&] { return static_cast<std::uint8_t>(random()); };
            frame.at(x, y) = {level(), level(), level(), 255};
        }
    }
    return frame;
}

// What SDL's software renderer draws in a window surface of the X server's kind: the frame or
// its CRT picture as a texture, copied with nearest dots to the sharp copy, smoothed to its place.
std::vector<std::uint32_t> drawn_by_sdl(const Frame& frame, const Look& look) {
    // Declared in the order surface, renderer, textures, so they are destroyed in reverse.
    // SDL_DestroyRenderer also frees its textures, so a texture must not be destroyed after it.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, look.width, look.height, 32, SDL_PIXELFORMAT_RGB888),
        SDL_FreeSurface);
    const std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
        SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
    const FrameLayout layout = fit_frame(look.width, look.height, look.scaling);
    Picture picture;
    // Also called for the plain look, where the picture is ignored and the frame's own dots are
    // uploaded.
    draw_crt(frame, 1, look.crt ? crt_rows_per_line(layout) : 1, picture);
    const bool plain = !look.crt;
    const int height = plain ? kFrameHeight : picture.height();
    const std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
        SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, kFrameWidth,
                          height),
        SDL_DestroyTexture);
    // One pitch serves both sources, as the CRT picture differs from the frame in its rows, not
    // its width.
    SDL_UpdateTexture(texture.get(), nullptr, plain ? static_cast<const void*>(frame.data()) : picture.data(),
                      Frame::pitch_bytes());
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    SDL_Texture* source = texture.get();
    // Stays null when the layout needs no smoothing; the texture is then copied straight to its
    // place.
    const std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> sharp(
        layout.smoothed ? SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            layout.sharp_width, layout.sharp_height)
                        : nullptr,
        SDL_DestroyTexture);
    if (sharp) {
        // SDL takes the filter from the texture being copied, so linear here affects the later
        // copy to the window, while filling this texture still uses nearest.
        SDL_SetTextureScaleMode(sharp.get(), SDL_ScaleModeLinear);
        SDL_SetRenderTarget(renderer.get(), sharp.get());
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
        // Back to the surface, or the clearing and the last copy would land in the sharp texture.
        SDL_SetRenderTarget(renderer.get(), nullptr);
        source = sharp.get();
    }
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer.get());
    const SDL_Rect place{layout.x, layout.y, layout.width, layout.height};
    SDL_RenderCopy(renderer.get(), source, nullptr, &place);
    // The renderer may hold drawing commands back, so they must be carried out before the surface
    // is read.
    SDL_RenderPresent(renderer.get());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(look.width) * look.height);
    for (int y = 0; y < look.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface->pitch;
        // Copied row by row because a surface's pitch may be larger than width * 4.
        std::memcpy(&pixels[static_cast<std::size_t>(y) * look.width], row,
                    static_cast<std::size_t>(look.width) * 4);
    }
    return pixels;
}

// The window's own pixels hold what SDL's software renderer drew there before, dot for dot.
TEST(WindowPicture, IsThePictureSdlsSoftwareRendererDrew) {
    const Frame frame = speckled();
    for (const Look& look :
         {Look{1280, 960, Scaling::aspect, false}, Look{1280, 960, Scaling::aspect, true},
          Look{1600, 1100, Scaling::aspect, false}, Look{1600, 1100, Scaling::aspect, true},
          Look{1000, 700, Scaling::aspect, true}, Look{640, 480, Scaling::aspect, false},
          Look{1440, 900, Scaling::integer, true}, Look{2200, 1250, Scaling::integer, false}}) {
        const WindowPicture picture = support::picture_of(look);
        std::vector<std::uint32_t> ours(static_cast<std::size_t>(look.width) * look.height);
        // The last value is 0 because the surface's format has no alpha, so the top byte of its
        // pixels stays clear.
        picture.draw(frame, {0, 0, look.width, look.height}, {ours.data(), look.width * 4, 16, 8, 0, 0});
        EXPECT_EQ(ours, drawn_by_sdl(frame, look)) << look;
    }
}

}  // namespace
}  // namespace crendox

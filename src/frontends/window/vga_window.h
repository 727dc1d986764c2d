#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "frontends/vga/layout.h"
#include "frontends/vga/renderer.h"

namespace crendox {

// There is no display to open the window on, or the video driver failed.
struct WindowUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The SDL library for the length of the program; SDL_Quit runs when it ends.
class SdlLibrary {
public:
    SdlLibrary() = default;
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    SdlLibrary(SdlLibrary&&) = delete;
    SdlLibrary& operator=(SdlLibrary&&) = delete;
};

// The window that shows frames of the text mode, scaled to its size, in a window or full screen.
class VgaWindow {
public:
    explicit VgaWindow(Scaling scaling);
    ~VgaWindow();
    VgaWindow(const VgaWindow&) = delete;
    VgaWindow& operator=(const VgaWindow&) = delete;
    VgaWindow(VgaWindow&&) = delete;
    VgaWindow& operator=(VgaWindow&&) = delete;

    void show(const Frame& frame);
    // Draws the last frame again, after a resize, an expose or a change of scaling.
    void redraw();
    void toggle_full_screen();
    void toggle_scaling();

private:
    struct Destroyer {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };

    void create_window();
    void open_window();
    [[nodiscard]] SDL_Texture* sharp_texture(int width, int height);

    Scaling scaling_;
    bool video_started_ = false;
    std::unique_ptr<SDL_Window, Destroyer> window_;
    std::unique_ptr<SDL_Renderer, Destroyer> renderer_;
    std::unique_ptr<SDL_Texture, Destroyer> frame_texture_;
    std::unique_ptr<SDL_Texture, Destroyer> sharp_texture_;
    int sharp_width_ = 0;
    int sharp_height_ = 0;
};

}  // namespace crendox

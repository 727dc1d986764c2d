#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>

#include "frontends/vga/crt.h"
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

// How the window shows the screen.
struct WindowLook {
    Scaling scaling = Scaling::aspect;
    bool full_screen = false;
    bool crt = false;
};

// The window that shows frames of the text mode, scaled to its size, in a window or full screen,
// plain or with the CRT look.
class VgaWindow {
public:
    explicit VgaWindow(const WindowLook& look);
    ~VgaWindow();
    VgaWindow(const VgaWindow&) = delete;
    VgaWindow& operator=(const VgaWindow&) = delete;
    VgaWindow(VgaWindow&&) = delete;
    VgaWindow& operator=(VgaWindow&&) = delete;

    // The frame to draw the screen in, then show().
    [[nodiscard]] Frame& frame() { return frame_; }
    void show();
    // Only the dot rows of one text row changed since the last show, as when the cursor blinks.
    void show_text_row(int row);
    // Draws the last frame again, after a resize, an expose or a change of scaling.
    void redraw();
    void toggle_full_screen();
    void toggle_scaling();
    void toggle_crt();
    [[nodiscard]] const WindowLook& look() const { return look_; }

private:
    struct Destroyer {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };

    void create_window();
    void open_window();
    [[nodiscard]] SDL_Texture* sharp_texture(int width, int height);
    void set_full_screen(bool full);
    void upload_crt(int rows_per_line);

    WindowLook look_;
    Frame frame_;
    // The CRT look's picture, drawn from the frame at its rows per line for the window's size.
    Picture crt_picture_;
    std::unique_ptr<SDL_Texture, Destroyer> crt_texture_;
    int crt_rows_ = 0;
    bool video_started_ = false;
    std::unique_ptr<SDL_Window, Destroyer> window_;
    std::unique_ptr<SDL_Renderer, Destroyer> renderer_;
    std::unique_ptr<SDL_Texture, Destroyer> frame_texture_;
    std::unique_ptr<SDL_Texture, Destroyer> sharp_texture_;
    int sharp_width_ = 0;
    int sharp_height_ = 0;
};

}  // namespace crendox

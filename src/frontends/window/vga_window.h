// The SDL window that shows the VGA frame, and SDL itself for the program's length, for the
// window's platform and main.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "frontends/vga/crt.h"
#include "frontends/vga/layout.h"
#include "frontends/vga/renderer.h"
#include "frontends/vga/window_picture.h"

namespace crendox {

// There is no display to open the window on, or the video driver failed.
struct WindowUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The SDL library for the length of the program: its video goes when it ends, and SDL_Quit runs
// unless the audio output, still closing its device as the program leaves, keeps SDL's audio.
class SdlLibrary {
public:
    SdlLibrary() = default;
    ~SdlLibrary() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }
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

// The window that shows the text screen, scaled to its size, in a window or full screen, plain or
// with the CRT look. Where there is no GPU it draws straight into the window's own pixels and
// presents only the rectangles that changed; with a GPU, SDL's renderer draws the whole window
// from textures that are updated where the frame changed.
class VgaWindow {
public:
    explicit VgaWindow(const WindowLook& look);
    ~VgaWindow();
    VgaWindow(const VgaWindow&) = delete;
    VgaWindow& operator=(const VgaWindow&) = delete;
    VgaWindow(VgaWindow&&) = delete;
    VgaWindow& operator=(VgaWindow&&) = delete;

    // Shows the screen, drawing again only what changed since the last show.
    void show(const ScreenBuffer& screen, CursorState cursor);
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
    [[nodiscard]] bool draws_on_surface();
    void create_renderer();
    void set_full_screen(bool full);
    void show_on_surface(const FrameChanges& changes);
    void redraw_surface();
    void show_with_renderer(const FrameChanges& changes);
    void present_with_renderer();
    [[nodiscard]] FrameLayout renderer_layout() const;
    [[nodiscard]] SDL_Texture* sharp_texture(int width, int height);
    void upload_crt(int rows_per_line);
    void upload_crt_rows(int first, int end);

    WindowLook look_;
    Frame frame_;
    FramePainter painter_;
    bool video_started_ = false;
    std::unique_ptr<SDL_Window, Destroyer> window_;
    // Without a renderer: the window's own pixels, drawn as this picture.
    std::optional<WindowPicture> picture_;
    // With a renderer: the frame's texture, or with the CRT look its picture at crt_rows_ rows a
    // line, written from the frame a row at a time; and the sharp copy the 4:3 place is smoothed from.
    std::unique_ptr<SDL_Renderer, Destroyer> renderer_;
    std::unique_ptr<SDL_Texture, Destroyer> frame_texture_;
    std::unique_ptr<SDL_Texture, Destroyer> crt_texture_;
    int crt_rows_ = 0;
    std::unique_ptr<SDL_Texture, Destroyer> sharp_texture_;
    int sharp_width_ = 0;
    int sharp_height_ = 0;
};

}  // namespace crendox

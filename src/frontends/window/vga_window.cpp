#include "frontends/window/vga_window.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "frontends/window/x11_shutdown.h"

namespace crendox {

namespace {

constexpr const char* kTitle = "crendox";
constexpr int kSmallestWidth = 360;
constexpr int kSmallestHeight = 200;

[[noreturn]] void fail(const char* what) {
    throw WindowUnavailable(std::string(what) + ": " + SDL_GetError());
}

// A GL that rasterises on the processor (as under Xvfb or in a virtual machine) costs far
// more per frame than SDL's own software renderer drawing straight into the window.
bool gl_draws_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): how GL hands out its functions
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): GL names its renderer in bytes
    const std::string_view gl_renderer(reinterpret_cast<const char*>(name));
    return gl_renderer.find("llvmpipe") != std::string_view::npos ||
           gl_renderer.find("softpipe") != std::string_view::npos ||
           gl_renderer.find("swrast") != std::string_view::npos;
}

// Without a render node there is no GPU to draw with, and GL would only load a rasteriser.
bool has_render_node() {
    std::error_code error;
    const std::filesystem::directory_iterator devices("/dev/dri", error);
    return std::any_of(begin(devices), end(devices), [](const std::filesystem::directory_entry& entry) {
        return entry.path().filename().string().rfind("renderD", 0) == 0 &&
               access(entry.path().c_str(), R_OK | W_OK) == 0;
    });
}

void prefer_software_renderer() {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

WindowSize first_size(Scaling scaling) {
    SDL_Rect desktop{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desktop);
    return first_window_size(desktop.w, desktop.h, scaling);
}

}  // namespace

VgaWindow::VgaWindow(const WindowLook& look) : look_(look) {
    watch_x_errors();
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail("cannot start the video driver");
    }
    video_started_ = true;
    try {
        create_window();
    } catch (...) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
    if (look_.full_screen) {
        set_full_screen(true);
    }
}

VgaWindow::~VgaWindow() {
    ignore_x_errors_from_now_on();
    sharp_texture_.reset();
    crt_texture_.reset();
    frame_texture_.reset();
    renderer_.reset();
    window_.reset();
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void VgaWindow::create_window() {
    if (!has_render_node()) {
        prefer_software_renderer();
    }
    open_window();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (renderer_ && gl_draws_in_software(renderer_.get())) {
        renderer_.reset();
        window_.reset();
        prefer_software_renderer();
        open_window();
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    }
    if (!renderer_) {
        fail("cannot draw in the window");
    }
    frame_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight));
    if (!frame_texture_) {
        fail("cannot make the screen's texture");
    }
    SDL_SetTextureScaleMode(frame_texture_.get(), SDL_ScaleModeNearest);
    SDL_ShowWindow(window_.get());
    SDL_StartTextInput();
}

// Hidden until its renderer is settled, so a window that is replaced is never seen.
void VgaWindow::open_window() {
    const WindowSize size = first_size(look_.scaling);
    window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        fail("cannot open a window");
    }
    SDL_SetWindowMinimumSize(window_.get(), kSmallestWidth, kSmallestHeight);
}

void VgaWindow::show() {
    if (look_.crt) {
        crt_rows_ = 0;  // drawn again by redraw, at the rows per line the window's size asks for
    } else {
        SDL_UpdateTexture(frame_texture_.get(), nullptr, frame_.data(), Frame::pitch_bytes());
    }
    redraw();
}

void VgaWindow::show_text_row(int row) {
    const int first = row * kCellHeight;
    if (!look_.crt) {
        const SDL_Rect rows{0, first, kFrameWidth, kCellHeight};
        SDL_UpdateTexture(frame_texture_.get(), &rows, &frame_.at(0, first), Frame::pitch_bytes());
    } else if (crt_rows_ > 0 && crt_texture_) {
        const PictureRows redrawn =
            redraw_crt_lines(frame_, 1, crt_rows_, crt_picture_, first, first + kCellHeight);
        const SDL_Rect rows{0, redrawn.first, crt_picture_.width(), redrawn.end - redrawn.first};
        SDL_UpdateTexture(crt_texture_.get(), &rows, &crt_picture_.at(0, redrawn.first),
                          crt_picture_.pitch_bytes());
    } else {
        crt_rows_ = 0;
    }
    redraw();
}

// Drawn only when the frame or the rows per line change; without a texture of that height the
// window shows the plain frame.
void VgaWindow::upload_crt(int rows_per_line) {
    if (rows_per_line == crt_rows_) {
        return;
    }
    draw_crt(frame_, 1, rows_per_line, crt_picture_);
    int texture_height = 0;
    if (crt_texture_) {
        SDL_QueryTexture(crt_texture_.get(), nullptr, nullptr, nullptr, &texture_height);
    }
    if (texture_height != crt_picture_.height()) {
        crt_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STREAMING, crt_picture_.width(),
                                             crt_picture_.height()));
    }
    crt_rows_ = rows_per_line;
    if (crt_texture_) {
        SDL_SetTextureScaleMode(crt_texture_.get(), SDL_ScaleModeNearest);
        SDL_UpdateTexture(crt_texture_.get(), nullptr, crt_picture_.data(), crt_picture_.pitch_bytes());
    }
}

// The aspect mode draws the frame with nearest dots at whole multiples, then smooths that
// copy to the 4:3 place, so the dots stay sharp without uneven rows and columns.
void VgaWindow::redraw() {
    SDL_Renderer* renderer = renderer_.get();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const FrameLayout layout = fit_frame(width, height, look_.scaling);
    const SDL_Rect place{layout.x, layout.y, layout.width, layout.height};
    SDL_Texture* frame = frame_texture_.get();
    if (look_.crt) {
        upload_crt(crt_rows_per_line(layout));
        frame = crt_texture_ ? crt_texture_.get() : frame;
    }
    SDL_Texture* source = frame;
    if (layout.smoothed) {
        if (SDL_Texture* sharp = sharp_texture(layout.sharp_width, layout.sharp_height)) {
            SDL_SetRenderTarget(renderer, sharp);
            SDL_RenderCopy(renderer, frame, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            source = sharp;
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, source, nullptr, &place);
    SDL_RenderPresent(renderer);
}

// Without render targets the aspect mode falls back to nearest dots.
SDL_Texture* VgaWindow::sharp_texture(int width, int height) {
    if (SDL_RenderTargetSupported(renderer_.get()) == SDL_FALSE) {
        return nullptr;
    }
    if (!sharp_texture_ || width != sharp_width_ || height != sharp_height_) {
        sharp_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                               SDL_TEXTUREACCESS_TARGET, width, height));
        sharp_width_ = width;
        sharp_height_ = height;
        if (sharp_texture_) {
            SDL_SetTextureScaleMode(sharp_texture_.get(), SDL_ScaleModeLinear);
        }
    }
    return sharp_texture_.get();
}

void VgaWindow::toggle_full_screen() {
    set_full_screen((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
    redraw();
}

void VgaWindow::set_full_screen(bool full) {
    SDL_SetWindowFullscreen(window_.get(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
    look_.full_screen = full;
}

void VgaWindow::toggle_scaling() {
    look_.scaling = look_.scaling == Scaling::aspect ? Scaling::integer : Scaling::aspect;
    redraw();
}

// The plain frame's texture is brought up to date too, for the way back.
void VgaWindow::toggle_crt() {
    look_.crt = !look_.crt;
    crt_rows_ = 0;
    SDL_UpdateTexture(frame_texture_.get(), nullptr, frame_.data(), Frame::pitch_bytes());
    redraw();
}

}  // namespace crendox

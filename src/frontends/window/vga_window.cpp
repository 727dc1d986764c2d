#include "frontends/window/vga_window.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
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

WindowPixels pixels_of(const SDL_Surface& surface) {
    return {static_cast<std::uint32_t*>(surface.pixels),
            surface.pitch,
            surface.format->Rshift,
            surface.format->Gshift,
            surface.format->Bshift,
            surface.format->Amask};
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

// A renderer that would draw on the processor draws no better than the window's own pixels, which
// can be presented a rectangle at a time; a GL that rasterises in software is left for them too.
void VgaWindow::create_window() {
    const bool gpu = has_render_node();
    if (!gpu) {
        prefer_software_renderer();
    }
    open_window();
    if (gpu) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        SDL_RendererInfo info{};
        const bool in_software =
            renderer_ &&
            (gl_draws_in_software(renderer_.get()) ||
             (SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0));
        if (in_software) {
            renderer_.reset();
            window_.reset();
            prefer_software_renderer();
            open_window();
        }
    }
    if (!renderer_ && !draws_on_surface()) {
        create_renderer();
    }
    SDL_ShowWindow(window_.get());
    SDL_StartTextInput();
}

// Only a surface of 32-bit pixels of the window's own (not one SDL keeps in a texture) is drawn on.
bool VgaWindow::draws_on_surface() {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    return surface != nullptr && surface->format->BytesPerPixel == 4;
}

void VgaWindow::create_renderer() {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) {
        fail("cannot draw in the window");
    }
    frame_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight));
    if (!frame_texture_) {
        fail("cannot make the screen's texture");
    }
    SDL_SetTextureScaleMode(frame_texture_.get(), SDL_ScaleModeNearest);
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

void VgaWindow::show(const ScreenBuffer& screen, CursorState cursor) {
    const FrameChanges changes = painter_.paint(screen, cursor, frame_);
    if (changes.count == 0) {
        return;
    }
    if (renderer_) {
        show_with_renderer(changes);
    } else {
        show_on_surface(changes);
    }
}

void VgaWindow::redraw() {
    if (renderer_) {
        present_with_renderer();
    } else {
        redraw_surface();
    }
}

// Past a quarter of the screen the rectangles are drawn as one: the whole window.
void VgaWindow::show_on_surface(const FrameChanges& changes) {
    constexpr int kWideChange = kScreenRows * kScreenColumns / 4;
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) {
        return;
    }
    if (!picture_ || picture_->width() != surface->w || picture_->height() != surface->h ||
        changes.cells > kWideChange) {
        redraw_surface();
        return;
    }
    const WindowPixels pixels = pixels_of(*surface);
    std::array<SDL_Rect, kScreenRows> rects{};
    int count = 0;
    for (const PixelArea& changed : changes.drawn()) {
        const PixelArea area = picture_->covering(changed);
        if (!area.empty()) {
            picture_->draw(frame_, area, pixels);
            rects[static_cast<std::size_t>(count++)] = {area.x, area.y, area.width, area.height};
        }
    }
    if (count > 0) {
        SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), count);
    }
}

void VgaWindow::redraw_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) {
        return;
    }
    picture_.emplace(surface->w, surface->h, look_.scaling, look_.crt);
    picture_->draw(frame_, {0, 0, surface->w, surface->h}, pixels_of(*surface));
    SDL_UpdateWindowSurface(window_.get());
}

// The textures are brought up to date where the frame changed; the GPU then draws the whole
// window, as the buffer it draws into holds nothing of the last frame.
void VgaWindow::show_with_renderer(const FrameChanges& changes) {
    const int rows = crt_rows_per_line(renderer_layout());
    for (const PixelArea& changed : changes.drawn()) {
        if (!look_.crt) {
            const SDL_Rect rect{changed.x, changed.y, changed.width, changed.height};
            SDL_UpdateTexture(frame_texture_.get(), &rect, &frame_.at(changed.x, changed.y),
                              Frame::pitch_bytes());
        } else if (rows == crt_rows_) {
            upload_crt_rows((changed.y - 1) * rows, (changed.y + changed.height) * rows);
        }
    }
    present_with_renderer();
}

FrameLayout VgaWindow::renderer_layout() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    return fit_frame(width, height, look_.scaling);
}

// Drawn whole when the rows per line change; without a texture of that height the window shows
// the plain frame.
void VgaWindow::upload_crt(int rows_per_line) {
    if (rows_per_line == crt_rows_) {
        return;
    }
    int texture_height = 0;
    if (crt_texture_) {
        SDL_QueryTexture(crt_texture_.get(), nullptr, nullptr, nullptr, &texture_height);
    }
    if (texture_height != kFrameHeight * rows_per_line) {
        crt_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STREAMING, kFrameWidth,
                                             kFrameHeight * rows_per_line));
    }
    crt_rows_ = rows_per_line;
    if (crt_texture_) {
        SDL_SetTextureScaleMode(crt_texture_.get(), SDL_ScaleModeNearest);
        upload_crt_rows(0, kFrameHeight * rows_per_line);
    }
}

// The CRT picture's rows from `first` to before `end`, written from the frame into the texture.
void VgaWindow::upload_crt_rows(int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, kFrameHeight * crt_rows_);
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect rows{0, first, kFrameWidth, end - first};
    if (!crt_texture_ || first >= end || SDL_LockTexture(crt_texture_.get(), &rows, &pixels, &pitch) != 0) {
        return;
    }
    for (int y = first; y < end; ++y) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the texture's rows are bytes apart
        Rgba* row = reinterpret_cast<Rgba*>(static_cast<std::uint8_t*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y - first) * pitch);
        draw_crt_row(frame_, crt_rows_, y, std::span<Rgba, kFrameWidth>(row, kFrameWidth));
    }
    SDL_UnlockTexture(crt_texture_.get());
}

// The aspect mode draws the frame with nearest dots at whole multiples, then smooths that
// copy to the 4:3 place, so the dots stay sharp without uneven rows and columns.
void VgaWindow::present_with_renderer() {
    SDL_Renderer* renderer = renderer_.get();
    const FrameLayout layout = renderer_layout();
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
    if (renderer_) {
        SDL_UpdateTexture(frame_texture_.get(), nullptr, frame_.data(), Frame::pitch_bytes());
    }
    redraw();
}

}  // namespace crendox

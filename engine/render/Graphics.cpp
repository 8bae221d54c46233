#include "engine/render/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/EngineConfig.h"
#include "engine/platform/BackgroundTask.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/detail/SdlPainter.h"
#include "engine/render/detail/SoftwareBlitter.h"

namespace engine {

namespace {

// Real pixels, not window points: on a HiDPI display the two differ.
Vec2 RendererOutput(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

Graphics::Graphics(const EngineConfig& config, World& world, Viewport& published)
    : _world(world),
      _published(published),
      _logical{static_cast<float>(std::max(config.width, 1)), static_cast<float>(std::max(config.height, 1))},
      _assets(config.assetsDir, RasterCache(config.rasterCacheDir)),
      _inFrames(!BackgroundTask::Threaded()) {
  if (!config.headless) OpenWindow(_logical, config.windowTitle.empty() ? config.appName : config.windowTitle);
  PublishViewport();
  // In frames even the first draws ask the queue for what they lack.
  if (_inFrames) Ahead();
}

Graphics::~Graphics() {
  _assets.hurry = nullptr;
  _ahead.reset();
  _windowTextures.reset();
  _offTextures.reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  if (_offRenderer) SDL_DestroyRenderer(_offRenderer);
  if (_offSurface) SDL_FreeSurface(_offSurface);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Graphics::OpenWindow(Vec2 size, const std::string& title) {
  // The engine paces frames itself; vsync would fight the fixed 60 Hz loop.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    spdlog::error("no display ({}): running without a window", SDL_GetError());
    return;
  }
  _videoStarted = true;
  // A tall portrait window may not fit a landscape monitor: shrink it, keeping 9:16.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && size.y > static_cast<float>(usable.h) * 0.92f)
    size = size * (static_cast<float>(usable.h) * 0.92f / size.y);
    // On the desktop the window opens hidden and shows with its first frame, once it is placed.
#ifdef __EMSCRIPTEN__
  const Uint32 hidden = 0;  // the page's canvas
#else
  const Uint32 hidden = SDL_WINDOW_HIDDEN;
#endif
  // SDL's renderers draw in 2D and test no depth: a depth buffer (SDL asks for 16 bits by
  // default) would only be cleared and carried each frame, in the browser by WebGL too.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.x),
                             static_cast<int>(size.y), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | hidden);
  if (!_window) {
    spdlog::error("could not open the window ({}): running without one", SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(_window, 90, 160);
  _fullscreen = FullscreenState({WindowRect(), false});
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
  if (!_renderer) {
    spdlog::warn("no accelerated renderer ({}); drawing in software", SDL_GetError());
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!_renderer) {
    spdlog::error("could not create a renderer ({})", SDL_GetError());
    return;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_renderer, &info) == 0) spdlog::info("renderer: {}", info.name);
  _windowTextures = std::make_unique<TextureCache>(_renderer, _assets);
  _windowTextures->madeAheadOnly = _inFrames;
}

void Graphics::RequestScreenshot(std::filesystem::path png) { _screenshots.push_back(std::move(png)); }

void Graphics::screenshotScale(float pixelsPerPoint) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  // An unchanged scale returns early and keeps the existing renderer and its textures.
  if (!(pixelsPerPoint > 0) || pixelsPerPoint == _screenshotScale) return;
  _screenshotScale = pixelsPerPoint;
  // The picture changes size: the next screenshot makes a fresh renderer.
  _offTextures.reset();
  if (_offRenderer) SDL_DestroyRenderer(_offRenderer);
  if (_offSurface) SDL_FreeSurface(_offSurface);
  _offRenderer = nullptr;
  _offSurface = nullptr;
}

void Graphics::EnsureOffscreen() {
  if (_offRenderer) return;
  const int w = std::max(1, static_cast<int>(std::lround(_logical.x * _screenshotScale)));
  const int h = std::max(1, static_cast<int>(std::lround(_logical.y * _screenshotScale)));
  _offSurface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  _offRenderer = _offSurface ? SDL_CreateSoftwareRenderer(_offSurface) : nullptr;
  if (!_offRenderer) {
    spdlog::error("could not create the off-screen renderer ({})", SDL_GetError());
    return;
  }
  _offTextures = std::make_unique<TextureCache>(_offRenderer, _assets, true);
  // A screenshot beside a window shows its frame whole, whatever that frame costs.
  _offTextures->madeAheadOnly = _inFrames && !_renderer;
}

RasterAhead& Graphics::Ahead() {
  if (!_ahead) {
    _ahead = std::make_unique<RasterAhead>(_assets, _inFrames);
    _assets.hurry = [this](const std::string& path, int width, int height) {
      _ahead->Hurry(path, _assets.Get(path), width, height);
    };
  }
  return *_ahead;
}

void Graphics::rasteriseInFrames(bool on) {
  _inFrames = on;
  _assets.hurry = nullptr;
  _ahead.reset();
  if (_inFrames) Ahead();
  if (_windowTextures) _windowTextures->madeAheadOnly = _inFrames;
}

void Graphics::PrepareAhead(const std::vector<PictureNeed>& needs, bool first) {
  if (!_frameDrawn) {
    auto& later = first ? _prepareFirstAfterFirstFrame : _prepareAfterFirstFrame;
    later.insert(later.end(), needs.begin(), needs.end());
    return;
  }
  float pixelsPerPoint = 0;
  if (_renderer)
    pixelsPerPoint = Viewport::Fit(_logical, RendererOutput(_renderer)).scale;
  else if (_prepareHeadless)
    pixelsPerPoint = _screenshotScale;
  if (!(pixelsPerPoint > 0)) return;
  Ahead().Prepare(needs, pixelsPerPoint, first);
}

void Graphics::FrameDrawn(TextureCache& textures) {
  if (_inFrames) {
    // The first frame's pictures are asked for as it is drawn: until they are all made, it
    // is not shown.
    if (!_frameDrawn && textures.waiting() > 0) _held = true;
    if (_frameDrawn || textures.waiting() == 0) MarkFrameDrawn();
    double share = kHeldFrameShareSeconds;
    if (_frameDrawn && _frameBegan) {
      const double worked = std::chrono::duration<double>(std::chrono::steady_clock::now() - *_frameBegan).count();
      // A frame already long enough makes nothing, unless it left out a picture for want of it.
      if (worked >= kFrameFillSeconds && textures.waiting() == 0) return;
      share = std::clamp(kFrameFillSeconds - worked, kLeastFrameShareSeconds, kFrameShareSeconds);
    } else if (_frameDrawn) {
      share = kFrameShareSeconds;
    }
    // Pictures made go up first: they are what the frames wait for. Those of a first frame
    // held back go up whole: nothing is shown yet, and slices would only add passes to the wait.
    const auto began = std::chrono::steady_clock::now();
    if (textures.Upload(_frameDrawn ? share : kWholeUploadSeconds)) {
      share -= std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      if (share < kLeastFrameShareSeconds) return;
    }
    Ahead().Work(share);
    return;
  }
  MarkFrameDrawn();
}

void Graphics::FrameBegins() { _frameBegan = std::chrono::steady_clock::now(); }

void Graphics::MarkFrameDrawn() {
  if (_frameDrawn) return;
  _frameDrawn = true;
  if (!_prepareFirstAfterFirstFrame.empty()) PrepareAhead(std::exchange(_prepareFirstAfterFirstFrame, {}), true);
  if (!_prepareAfterFirstFrame.empty()) PrepareAhead(std::exchange(_prepareAfterFirstFrame, {}));
}

// Dropping the blitter makes the next RenderOffscreen build one with the new thread count.
// Negative counts become 0, the automatic setting.
void Graphics::softwareThreads(int threads) {
  _softwareThreads = std::max(threads, 0);
  _blitter.reset();
}

SDL_Surface* Graphics::RenderOffscreen() {
  EnsureOffscreen();
  if (!_offRenderer) return nullptr;
  if (!_blitter) _blitter = std::make_unique<SoftwareBlitter>(_softwareThreads);
  SoftwareBlitter* blitter = _offscreenBySdl ? nullptr : _blitter.get();
  if (blitter) blitter->Begin(_offSurface);
  DrawFrame(_offRenderer, *_offTextures, {static_cast<float>(_offSurface->w), static_cast<float>(_offSurface->h)},
            blitter);
  if (blitter) blitter->Finish();
  SDL_RenderPresent(_offRenderer);
  // Beside a window the window's frames count.
  if (!_renderer || !_inFrames) FrameDrawn(*_offTextures);
  _offTextures->EndFrame();
  return _offSurface;
}

void Graphics::Render() {
  if (holdingFirstFrame() && _ahead && _ahead->pending() > 0) {
    _ahead->Work(kHeldFrameShareSeconds);
    return;
  }
  if (_renderer) {
    if (!_windowShown) {
      SDL_ShowWindow(_window);
      _windowShown = true;
    }
    PublishViewport();
    DrawFrame(_renderer, *_windowTextures, RendererOutput(_renderer), nullptr);
    if (!_frameDrawn && _windowTextures->waiting() > 0) {
      // Not shown yet: the page stays as it was before the first frame.
      SDL_RenderSetClipRect(_renderer, nullptr);
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
      SDL_RenderClear(_renderer);
    }
    SDL_RenderPresent(_renderer);
    FrameDrawn(*_windowTextures);
    _windowTextures->EndFrame();
  }
  if (!_screenshots.empty()) SaveScreenshots();
}

namespace {

// True when `folder` lies inside the current working folder.
bool UnderWorkingFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto here = std::filesystem::current_path(ec);
  if (ec) return false;
  // From /home/game, the folder shots/a becomes the relative path shots/a and passes, while ../x
  // starts with ".." and does not. The comparison works on path text after normalising, so the
  // folder need not exist yet.
  const auto rel = std::filesystem::absolute(folder, ec).lexically_normal().lexically_relative(here);
  return !ec && !rel.empty() && *rel.begin() != "..";
}

// Writes `frame` as a PNG; returns what went wrong, or an empty text. A full disk shows only when
// the buffered bytes are flushed, so success is the flush and close succeeding, not the encoder.
std::string SavePng(SDL_Surface* frame, const std::filesystem::path& file) {
  std::error_code ec;
  const auto folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    if (!UnderWorkingFolder(folder))
      return "folder " + folder.string() + " does not exist (only folders under the current one are made)";
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot make folder " + folder.string() + ": " + ec.message();
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return std::strerror(errno);
  // SDL_FALSE leaves the FILE open when the RWops is freed by the PNG writer, which the flush and
  // close below depend on.
  SDL_RWops* rw = SDL_RWFromFP(out, SDL_FALSE);
  std::string error;
  if (!rw || IMG_SavePNG_RW(frame, rw, 1) != 0) error = SDL_GetError();
  const bool flushed = std::fflush(out) == 0 && !std::ferror(out);
  if (error.empty() && !flushed) error = std::strerror(errno);
  // fclose stands first in the condition so the file is closed even when an error is already
  // known; the earliest error is the one reported.
  if (std::fclose(out) != 0 && error.empty()) error = std::strerror(errno);
  // A character device such as /dev/full is not ours to remove.
  if (!error.empty() && std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
  return error;
}

}  // namespace

void Graphics::SaveScreenshots() {
  // The list is taken before drawing, so a request made by an overlay during the draw waits for
  // the next Render. One drawn frame serves all the files, and a failed file is counted but not
  // retried.
  auto files = std::move(_screenshots);
  _screenshots.clear();
  SDL_Surface* frame = RenderOffscreen();
  for (const auto& file : files) {
    const std::string error = frame ? SavePng(frame, file) : "no off-screen renderer";
    if (!error.empty()) {
      ++_screenshotFailures;
      spdlog::error("screenshot {} not saved: {}", file.string(), error);
    } else {
      spdlog::info("screenshot saved: {} ({}x{})", file.string(), frame->w, frame->h);
    }
  }
}

void Graphics::DrawFrame(SDL_Renderer* renderer, TextureCache& textures, Vec2 outputPixels, SoftwareBlitter* software) {
  const Viewport viewport = Viewport::Fit(_logical, outputPixels);
  SdlPainter painter(renderer, textures, _assets, viewport, software);
  Camera* camera = Camera::First(_world);
  const Color background = camera ? camera->backgroundColor : Color::Black();
  const bool letterboxed = !viewport.Fills();
  if (letterboxed) {
    painter.Clear(kLetterbox);
    const SDL_Rect clip{static_cast<int>(std::lround(viewport.offset.x)),
                        static_cast<int>(std::lround(viewport.offset.y)),
                        static_cast<int>(std::lround(_logical.x * viewport.scale)),
                        static_cast<int>(std::lround(_logical.y * viewport.scale))};
    SDL_RenderSetClipRect(renderer, &clip);
    painter.FillRect({0, 0, _logical.x, _logical.y}, {background.r, background.g, background.b, 1});
  } else {
    painter.Clear(background);
  }
  if (camera) {
    const Affine logicalToPixel{viewport.scale, 0, 0, viewport.scale, viewport.offset.x, viewport.offset.y};
    painter.worldToPixel(logicalToPixel * camera->WorldToLogical(true));
    for (Renderer* r : Renderer::InDrawOrder(_world)) r->Draw(painter);
  }
  // Overlays may add or remove overlays while drawing.
  const auto overlays = _overlays;
  for (const auto& [id, draw] : overlays)
    if (draw) draw(painter);
  painter.Flush();
  if (letterboxed) SDL_RenderSetClipRect(renderer, nullptr);
}

// Without a window the window is the logical screen.
void Graphics::PublishViewport() {
  if (!_window || !_renderer) {
    _published = Viewport::Fit(_logical, _logical);
    return;
  }
  // The window size is in points and the renderer output in pixels; Fit needs both to account for
  // HiDPI scaling.
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  _published = Viewport::Fit(_logical, RendererOutput(_renderer), {static_cast<float>(w), static_cast<float>(h)});
}

// The place is the frame's, title bar included, as a window manager places a new window: the
// client area's would drift down by the title bar at every launch.
ScreenRect Graphics::WindowRect() const {
  ScreenRect r;
  if (!_window) return r;
  SDL_GetWindowPosition(_window, &r.x, &r.y);
  SDL_GetWindowSize(_window, &r.width, &r.height);
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) == 0) {
    r.x -= left;
    r.y -= top;
  }
  return r;
}

std::vector<ScreenRect> Graphics::Screens() const {
  std::vector<ScreenRect> screens;
  if (!_window) return screens;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(i, &usable) == 0) screens.push_back({usable.x, usable.y, usable.w, usable.h});
  }
  return screens;
}

void Graphics::Place(const WindowPlacement& placement) {
  if (!_window) return;
  if (_fullscreen.fullscreen()) SetFullscreen(false);
  // SDL waits a moment for the window system to confirm a move or a resize: only what differs.
  const ScreenRect& r = placement.window;
  const ScreenRect now = WindowRect();
  if (r.width != now.width || r.height != now.height) SDL_SetWindowSize(_window, r.width, r.height);
  if (r.x != now.x || r.y != now.y) SDL_SetWindowPosition(_window, r.x, r.y);
  _fullscreen = FullscreenState({r, false});
  if (placement.fullscreen) ToggleFullscreen();
  PublishViewport();
}

WindowPlacement Graphics::placement() {
  if (_window) _fullscreen.WindowChanged(WindowRect());
  return _fullscreen.placement();
}

void Graphics::ToggleFullscreen() {
  if (!_window) return;
  _fullscreen.WindowChanged(WindowRect());
  const std::optional<ScreenRect> back = _fullscreen.Toggle();
  SetFullscreen(_fullscreen.fullscreen());
  if (back) {
    SDL_SetWindowSize(_window, back->width, back->height);
    SDL_SetWindowPosition(_window, back->x, back->y);
  }
  PublishViewport();
  spdlog::info("{}", _fullscreen.fullscreen() ? "fullscreen" : "windowed");
}

// Borderless over the desktop at its own resolution: no mode change, the letterbox fills the rest.
void Graphics::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    spdlog::warn("could not {} fullscreen ({})", on ? "go" : "leave", SDL_GetError());
}

void Graphics::HandleWindowEvent(WindowEvent event) {
  switch (event) {
    case WindowEvent::ToggleFullscreen:
      ToggleFullscreen();
      return;
    case WindowEvent::RenderTargetsLost:
      // Textures were lost with the device; they are rasterised again on demand.
      if (_renderer) {
        _windowTextures = std::make_unique<TextureCache>(_renderer, _assets);
        _windowTextures->madeAheadOnly = _inFrames;
      }
      return;
    case WindowEvent::Resized:
      PublishViewport();
      spdlog::debug("window resized to {}x{} pixels", _published.output.x, _published.output.y);
      return;
  }
}

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// overlay.
int Graphics::AddOverlay(std::function<void(Painter&)> draw) {
  _overlays.emplace_back(_nextOverlay, std::move(draw));
  return _nextOverlay++;
}

void Graphics::RemoveOverlay(int id) {
  std::erase_if(_overlays, [id](const auto& o) { return o.first == id; });
}

}  // namespace engine

// The window and its renderer, or an off-screen software renderer for headless screenshots.
// Draws its world through the world's first camera, then the overlays (the UI canvas) in the
// order they were added.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Math.h"
#include "engine/core/Viewport.h"
#include "engine/render/RasterAhead.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/WindowPlacement.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

struct EngineConfig;
class World;
class Painter;
class SoftwareBlitter;
class TextureCache;

class Graphics : public Installed<Graphics> {
 public:
  static constexpr Color kLetterbox = Color::Hex(0x08080c);

  // Windowed: opens the portrait window (logical size from the config, resizable,
  // letterboxed, HiDPI), shown with the first frame drawn so it can be placed before. Headless: touches no SDL video at
  // all. Draws `world` and keeps `published` the window's viewport (the window is the logical screen without one); both
  // outlive it.
  Graphics(const EngineConfig& config, World& world, Viewport& published);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // True while a screenshot waits for the next Render().
  bool RenderRequested() const { return !_screenshots.empty(); }
  // Draws the frame to the window (when there is one) and saves every pending screenshot.
  void Render();

  // The next Render() saves the frame as a PNG of the logical size times screenshotScale().
  // A missing folder is made only inside the current working folder; a failed or short write
  // is logged and counted.
  void RequestScreenshot(std::filesystem::path png);
  int screenshotFailures() const { return _screenshotFailures; }
  float screenshotScale() const { return _screenshotScale; }
  // 1.6 turns the 450 x 800 screen into 720 x 1280 pictures.
  void screenshotScale(float pixelsPerPoint);
  // Draws the frame into the off-screen picture (made on first use) and returns it; the
  // surface stays owned by Graphics and is valid until the next call.
  SDL_Surface* RenderOffscreen();

  // Threads drawing the off-screen picture; 0 (the default) keeps one per core, at most 6,
  // and uses as many as the machine has free (see SoftwareBlitter).
  void softwareThreads(int threads);
  // Off-screen frames drawn by SDL's own software renderer instead of our blitter: the peer
  // the render benchmark measures it against.
  void offscreenBySdl(bool on) { _offscreenBySdl = on; }

  Vec2 LogicalSize() const { return _logical; }
  // Where the logical screen sits in the window, through HiDPI scaling and the letterbox.
  const Viewport& viewport() const { return _published; }
  // What the window said in the input poll: resizes and lost render devices.
  void HandleWindowEvent(WindowEvent event);
  bool hasWindow() const { return _window != nullptr; }

  // The usable area of every screen there is now (none without a window).
  std::vector<ScreenRect> Screens() const;
  // Moves and sizes the window and sets fullscreen; nothing without a window.
  void Place(const WindowPlacement& placement);
  // The window's place now (its windowed place while fullscreen), for the profile.
  WindowPlacement placement();
  // Borderless fullscreen at the desktop's resolution, or back to the window where it was.
  void ToggleFullscreen();

  // Overlays draw in logical points after the world, in the order added. The id removes one.
  int AddOverlay(std::function<void(Painter&)> draw);
  void RemoveOverlay(int id);

  // Rasterises `needs` ahead of their first draw at the pixel density they will be drawn at
  // (see RasterAhead). Headless nothing is drawn frame by frame, so nothing is made unless
  // prepareHeadless(true) (benchmarks of drawn frames); it is made at the screenshot scale.
  // Asked before the first frame is drawn, it starts once that frame is out, so the first
  // frame never shares the machine with it. With `first`, they go ahead of everything asked
  // before (see RasterAhead::Prepare).
  void PrepareAhead(const std::vector<PictureNeed>& needs, bool first = false);
  void prepareHeadless(bool on) { _prepareHeadless = on; }
  // Pictures still being made ahead.
  int preparing() const { return _ahead ? _ahead->pending() : 0; }

  // Where there is one thread (the browser), pictures are made in the frames, a share of each
  // frame's time (see RasterAhead::Work), and never in a frame that draws them: a picture not
  // made yet is left out (or a neighbouring size stands in) until it is. The first frame is
  // not shown until every picture it draws is made: till then the game waits
  // (holdingFirstFrame()), the screen stays black and each pass of the loop gives its share to
  // the pictures, drawing the frame again only once those it asked for are made.
  // A frame's share fills it up to kFrameFillSeconds of work, within these bounds; a frame
  // already that long makes nothing, unless it left out a picture not made yet.
  static constexpr double kFrameShareSeconds = 0.006;
  static constexpr double kLeastFrameShareSeconds = 0.0005;
  static constexpr double kFrameFillSeconds = 0.011;
  static constexpr double kHeldFrameShareSeconds = 0.01;
  static constexpr double kWholeUploadSeconds = 1;
  // The loop says when a frame's work begins (its share is measured from there).
  void FrameBegins();
  // Set before anything is drawn or prepared; the default is one thread's (tests set it).
  void rasteriseInFrames(bool on);
  bool rasteriseInFrames() const { return _inFrames; }
  bool holdingFirstFrame() const { return _inFrames && !_frameDrawn && _held; }

  SpriteAssets& assets() { return _assets; }
  // Textures of the off-screen renderer; nullptr until it exists.
  TextureCache* offscreenTextures() { return _offTextures.get(); }

 private:
  void OpenWindow(Vec2 size, const std::string& title);
  void EnsureOffscreen();
  void DrawFrame(SDL_Renderer* renderer, TextureCache& textures, Vec2 outputPixels, SoftwareBlitter* software);
  void SaveScreenshots();
  void PublishViewport();
  ScreenRect WindowRect() const;
  void SetFullscreen(bool on);
  // After each frame drawn with `textures`: shown when complete, and the share of pictures made
  // and uploaded.
  void FrameDrawn(TextureCache& textures);
  // The first frame is out: what was asked for before it is queued.
  void MarkFrameDrawn();
  RasterAhead& Ahead();

  World& _world;
  Viewport& _published;
  Vec2 _logical;
  SpriteAssets _assets;
  std::unique_ptr<RasterAhead> _ahead;  // uses _assets: declared after it, so it goes first
  bool _prepareHeadless = false;
  bool _frameDrawn = false;
  bool _inFrames;
  bool _held = false;  // a frame was drawn without the pictures it needs
  std::optional<std::chrono::steady_clock::time_point> _frameBegan;
  std::vector<PictureNeed> _prepareAfterFirstFrame, _prepareFirstAfterFirstFrame;
  bool _videoStarted = false;
  SDL_Window* _window = nullptr;
  bool _windowShown = false;
  FullscreenState _fullscreen;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<TextureCache> _windowTextures;
  float _screenshotScale = 1;
  SDL_Surface* _offSurface = nullptr;
  SDL_Renderer* _offRenderer = nullptr;
  std::unique_ptr<TextureCache> _offTextures;
  std::unique_ptr<SoftwareBlitter> _blitter;
  int _softwareThreads = 0;
  bool _offscreenBySdl = false;
  std::vector<std::filesystem::path> _screenshots;
  int _screenshotFailures = 0;
  std::vector<std::pair<int, std::function<void(Painter&)>>> _overlays;
  int _nextOverlay = 1;
};

}  // namespace engine

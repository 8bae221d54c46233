// TrueType fonts for UI text: the display font with a fallback for the glyphs it lacks (the
// ✪ sign, for one). Reads the font list (display font on the first line, fallback on the
// second), opens each face once per pixel size, measures and lays out text, and renders it as
// white glyphs on a transparent surface so a tint colours it.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

class FontLibrary {
 public:
  static constexpr const char* kDefaultDisplay = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
  static constexpr const char* kDefaultFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // A stretch of text drawn with one font.
  struct Run {
    std::string utf8;
    bool fallback = false;
  };
  struct Line {
    std::string utf8;
    int width = 0;  // pixels
  };
  struct Layout {
    std::vector<Line> lines;
    int lineStep = 0;  // pixels from one line's top to the next
    int ascent = 0;
    int width = 0;
    int height = 0;
  };

  // A missing or unreadable list falls back to the installed defaults.
  explicit FontLibrary(const std::filesystem::path& fontList);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Glyphs are hinted (snapped to the pixel grid by the font's own program) unless turned off.
  // The browser draws them unhinted: there the hinting program, run anew for each size and
  // glyph a text first shows, costs a slow phone a frame, and at the game's text sizes the
  // glyphs look the same. Applies to the fonts opened after it is set.
  static constexpr bool kHintedByDefault =
#ifdef __EMSCRIPTEN__
      false;
#else
      true;
#endif
  void hinted(bool on) { _hinted = on; }
  bool hinted() const { return _hinted; }

  const std::string& displayPath() const { return _display; }
  const std::string& fallbackPath() const { return _fallback; }

  // `face` is a font file; empty means the display font. Sizes are in pixels.
  std::vector<Run> SplitRuns(std::string_view line, const std::string& face, int pixelSize);
  int MeasureWidth(std::string_view line, const std::string& face, int pixelSize);
  // Breaks at newlines, and at spaces to keep lines within `wrapWidth` pixels (0: no wrap).
  Layout LayOut(std::string_view text, const std::string& face, int pixelSize, int wrapWidth, float lineSpacing);
  // White glyphs, lines placed at `alignX` (0 left .. 1 right) of the widest. With
  // outlinePixels > 0 the glyphs are outlined and the surface is larger by that on every side.
  // The caller owns the surface; nullptr when no font could be opened.
  SDL_Surface* Render(const Layout& layout, const std::string& face, int pixelSize, int outlinePixels, float alignX);

 private:
  _TTF_Font* Font(const std::string& path, int pixelSize, int outlinePixels = 0);
  _TTF_Font* Face(const std::string& face, int pixelSize, int outlinePixels = 0);
  std::vector<std::string> WrapParagraph(std::string_view paragraph, const std::string& face, int pixelSize,
                                         int wrapWidth);

  std::string _display;
  std::string _fallback;
  bool _ttfStarted = false;
  bool _hinted = kHintedByDefault;
  std::map<std::string, std::string> _files;  // font file bytes by path, for the fonts opened from them
  std::map<std::tuple<std::string, int, int>, _TTF_Font*> _fonts;
  std::vector<std::string> _failed;
};

}  // namespace engine

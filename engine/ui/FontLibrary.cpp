/*
 * Opens fonts on demand and turns UTF-8 text into measured lines and then into a white surface.
 * LayOut breaks and measures the text, and Render draws that result; both cut lines with SplitRuns
 * and take widths from fonts without an outline, so drawn text fills the measured box. Render must
 * get the same face and pixel size as the LayOut call. Fonts and file bytes are cached for the
 * library's lifetime, and failures are cached too.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/core/CacheFile.h"

namespace engine {

namespace {

// One code point from UTF-8 at `i`, advancing `i`; a malformed byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  // The leading bits give the sequence length; 0 marks a byte that cannot start one, such as a
  // stray continuation byte.
  int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xe ? 3 : (b0 >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
    ++i;
    return 0xfffd;
  }
  // Drops the length bits, then each later byte adds six. For ✪, E2 9C AA: 0x2, then 0x9c, then
  // 0x272a.
  char32_t cp = static_cast<char32_t>(length == 1 ? b0 : b0 & (0x7f >> length));
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    if ((b >> 6) != 0x2) {
      // Skips only the first byte, so the next call starts again at the byte that broke the
      // sequence and no valid character is lost.
      ++i;
      return 0xfffd;
    }
    cp = (cp << 6) | (b & 0x3f);
  }
  i += static_cast<size_t>(length);
  return cp;
}

int TextWidth(TTF_Font* font, const std::string& utf8) {
  int w = 0, h = 0;
  if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Copies glyph coverage onto `dst` (white ARGB), keeping the stronger alpha where runs meet.
void BlitCoverage(SDL_Surface* glyphs, SDL_Surface* dst, int x, int y) {
  // A surface in another format is converted to a copy, freed below; the caller keeps ownership of
  // `glyphs`.
  SDL_Surface* src = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? glyphs
                         : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!src) return;
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  for (int row = 0; row < src->h; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= dst->h) continue;
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + row * src->pitch);
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
    for (int col = 0; col < src->w; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= dst->w) continue;
      // Taking the maximum keeps a run's transparent margin from erasing the neighbour it
      // overlaps: alpha 0x00 over 0x80 stays 0x80.
      const Uint32 a = std::max(in[col] >> 24, out[tx] >> 24);
      out[tx] = (a << 24) | 0x00ffffffu;
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
  if (src != glyphs) SDL_FreeSurface(src);
}

}  // namespace

FontLibrary::FontLibrary(const std::filesystem::path& fontList)
    : _display(kDefaultDisplay), _fallback(kDefaultFallback) {
  std::string list;
  if (!ReadFileWhole(fontList, list)) {
    spdlog::debug("Fonts: no list at {}; using the installed defaults", fontList.string());
    return;
  }
  std::vector<std::string> paths;
  for (size_t at = 0; at < list.size();) {
    // The last line may lack a newline; the end of the text then closes it.
    const size_t end = std::min(list.find('\n', at), list.size());
    std::string line = list.substr(at, end - at);
    at = end + 1;
    // On a blank line the search returns npos, and npos + 1 is 0, so the whole line is erased and
    // skipped below.
    line.erase(line.find_last_not_of(" \t\r") + 1);
    if (!line.empty() && line[0] != '#') paths.push_back(line);
  }
  // A list with a single path replaces the display font and keeps the default fallback.
  if (paths.size() > 0) _display = paths[0];
  if (paths.size() > 1) _fallback = paths[1];
}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before TTF_Quit, and while the bytes in _files that they read from still
  // exist.
  for (auto& [key, font] : _fonts)
    if (font) TTF_CloseFont(font);
  if (_ttfStarted) TTF_Quit();
}

// Returns a cached font or opens one. nullptr is cached as well, so a failed path, size and
// outline is not tried again. The library owns the result; callers must not close it.
TTF_Font* FontLibrary::Font(const std::string& path, int pixelSize, int outlinePixels) {
  const auto key = std::make_tuple(path, pixelSize, outlinePixels);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  if (!_ttfStarted) {
    if (TTF_Init() != 0) {
      spdlog::error("Fonts: TTF_Init failed: {}", TTF_GetError());
      return _fonts[key] = nullptr;
    }
    _ttfStarted = true;
  }
  // Each face reads its file from memory, read once for all its sizes: opened by name, every
  // glyph a new size loads seeks and reads the file, in the browser a call into the page each.
  auto file = _files.find(path);
  if (file == _files.end()) {
    std::string bytes;
    if (!ReadFileWhole(path, bytes)) bytes.clear();
    // An unreadable file is stored as empty bytes, so it is not read again for other sizes. Map
    // entries stay put as others are added, which the opened fonts depend on.
    file = _files.emplace(path, std::move(bytes)).first;
  }
  TTF_Font* font = nullptr;
  // The memory stream does not copy the bytes, so the _files entry must outlive the font. The
  // argument 1 makes SDL_ttf close the stream, not free the bytes. The error set here gives the
  // log below its reason.
  if (file->second.empty())
    SDL_SetError("cannot read the file");
  else
    font = TTF_OpenFontRW(SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size())), 1,
                          std::max(1, pixelSize));
  if (!font) {
    // Every new size of a bad path fails separately, but the path is logged once.
    if (std::find(_failed.begin(), _failed.end(), path) == _failed.end()) {
      spdlog::error("Fonts: cannot open {}: {}", path, TTF_GetError());
      _failed.push_back(path);
    }
  } else {
    if (!_hinted) TTF_SetFontHinting(font, TTF_HINTING_NONE);
    if (outlinePixels > 0) TTF_SetFontOutline(font, outlinePixels);
  }
  return _fonts[key] = font;
}

// A face that cannot be opened falls back to the display font, then to the installed one.
TTF_Font* FontLibrary::Face(const std::string& face, int pixelSize, int outlinePixels) {
  if (!face.empty())
    if (TTF_Font* f = Font(face, pixelSize, outlinePixels)) return f;
  if (TTF_Font* f = Font(_display, pixelSize, outlinePixels)) return f;
  return Font(kDefaultDisplay, pixelSize, outlinePixels);
}

// Cuts a line into stretches that each need one font. If only ✪ is missing from the main face, "5
// ✪ ok" becomes "5 ", "✪" and " ok", the middle one marked fallback.
std::vector<FontLibrary::Run> FontLibrary::SplitRuns(std::string_view line, const std::string& face, int pixelSize) {
  TTF_Font* main = Face(face, pixelSize);
  TTF_Font* fallback = Font(_fallback, pixelSize);
  std::vector<Run> runs;
  for (size_t i = 0; i < line.size();) {
    const size_t start = i;
    const char32_t cp = NextCodePoint(line, i);
    // The fallback is used only when it has the glyph and the main face does not. A character both
    // lack stays with the main face, as do control characters.
    const bool useFallback =
        main && fallback && cp >= 0x20 && !TTF_GlyphIsProvided32(main, cp) && TTF_GlyphIsProvided32(fallback, cp);
    if (runs.empty() || runs.back().fallback != useFallback) runs.push_back({"", useFallback});
    runs.back().utf8.append(line.substr(start, i - start));
  }
  return runs;
}

int FontLibrary::MeasureWidth(std::string_view line, const std::string& face, int pixelSize) {
  int width = 0;
  for (const Run& run : SplitRuns(line, face, pixelSize))
    width += TextWidth(run.fallback ? Font(_fallback, pixelSize) : Face(face, pixelSize), run.utf8);
  return width;
}

// Fills lines greedily: if "aa bb" fits and "aa bb cc" does not, the result is "aa bb" and "cc".
std::vector<std::string> FontLibrary::WrapParagraph(std::string_view paragraph, const std::string& face, int pixelSize,
                                                    int wrapWidth) {
  std::vector<std::string> lines;
  std::string current;
  size_t i = 0;
  // `<=` lets an empty paragraph pass once, and the final push then gives it one empty line, so
  // blank lines keep their height.
  while (i <= paragraph.size()) {
    size_t end = paragraph.find(' ', i);
    if (end == std::string_view::npos) end = paragraph.size();
    const std::string_view word = paragraph.substr(i, end - i);
    std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
    if (!current.empty() && MeasureWidth(candidate, face, pixelSize) > wrapWidth) {
      lines.push_back(current);
      candidate = std::string(word);  // a word wider than the line stays whole
    }
    current = std::move(candidate);
    i = end + 1;
  }
  lines.push_back(current);
  return lines;
}

FontLibrary::Layout FontLibrary::LayOut(std::string_view text, const std::string& face, int pixelSize, int wrapWidth,
                                        float lineSpacing) {
  Layout layout;
  TTF_Font* main = Face(face, pixelSize);
  if (!main || text.empty()) return layout;
  bool usesFallback = false;
  size_t start = 0;
  // `<=` again: text ending in a newline gets a last empty line, and there is always at least one
  // line for the height below.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string paragraph(text.substr(start, end - start));
    std::erase(paragraph, '\r');
    std::vector<std::string> lines =
        wrapWidth > 0 ? WrapParagraph(paragraph, face, pixelSize, wrapWidth) : std::vector{paragraph};
    for (std::string& l : lines) {
      for (const Run& run : SplitRuns(l, face, pixelSize)) usesFallback = usesFallback || run.fallback;
      const int w = MeasureWidth(l, face, pixelSize);
      layout.width = std::max(layout.width, w);
      layout.lines.push_back({std::move(l), w});
    }
    start = end + 1;
  }
  int ascent = TTF_FontAscent(main), descent = TTF_FontDescent(main), skip = TTF_FontLineSkip(main);
  // The fallback's metrics count only if some run uses it, so it does not loosen the spacing of
  // other text. Descent is negative below the baseline, hence the minimum.
  if (TTF_Font* fb = usesFallback ? Font(_fallback, pixelSize) : nullptr) {
    ascent = std::max(ascent, TTF_FontAscent(fb));
    descent = std::min(descent, TTF_FontDescent(fb));
    skip = std::max(skip, TTF_FontLineSkip(fb));
  }
  layout.ascent = ascent;
  layout.lineStep = static_cast<int>(std::lround(static_cast<float>(skip) * lineSpacing));
  // The last line adds its glyph height, not a full step: 3 lines with step 45, ascent 24 and
  // descent -6 give 2 * 45 + 30 = 120.
  layout.height = layout.lineStep * static_cast<int>(layout.lines.size() - 1) + (ascent - descent);
  return layout;
}

SDL_Surface* FontLibrary::Render(const Layout& layout, const std::string& face, int pixelSize, int outlinePixels,
                                 float alignX) {
  TTF_Font* main = Face(face, pixelSize);
  if (!main) return nullptr;
  const int o = std::max(0, outlinePixels);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, layout.width + 2 * o),
                                                    std::max(1, layout.height + 2 * o), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return nullptr;
  // Transparent but white, so BlitCoverage starts from zero alpha and edges do not blend towards
  // black.
  SDL_FillRect(dst, nullptr, 0x00ffffffu);
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const Line& line = layout.lines[i];
    // With the widest line at 200, a line of 120 at alignX 0.5 starts at 40.
    int x = static_cast<int>(std::lround(static_cast<float>(layout.width - line.width) * alignX));
    const int y = static_cast<int>(i) * layout.lineStep;
    for (const Run& run : SplitRuns(line.utf8, face, pixelSize)) {
      // `plain` supplies the metrics and `drawn` the pixels, so outlined text advances exactly as
      // it was measured.
      TTF_Font* plain = run.fallback ? Font(_fallback, pixelSize) : main;
      TTF_Font* drawn = o == 0 ? plain : run.fallback ? Font(_fallback, pixelSize, o) : Face(face, pixelSize, o);
      if (!drawn || run.utf8.empty()) continue;
      // An outlined glyph image starts `o` pixels up and left of the plain one, which the
      // surface's margin of `o` cancels.
      if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(drawn, run.utf8.c_str(), white)) {
        // Puts every run on one baseline: with a layout ascent of 24, a font whose ascent is 20
        // starts 4 pixels lower.
        BlitCoverage(glyphs, dst, x, y + layout.ascent - TTF_FontAscent(plain));
        SDL_FreeSurface(glyphs);
      }
      x += TextWidth(plain, run.utf8);
    }
  }
  return dst;
}

}  // namespace engine

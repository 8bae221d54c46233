/*
 * Finds a picture's file by resource path, measures it and refuses what is damaged or too heavy
 * before it is kept for drawing. Get, ReadQuietly and Check share one reader, Read, which reports
 * a problem as text; they differ in whether that text is logged, dropped or returned. Get caches
 * the result, a Missing one included. Apart from that, a lock-guarded map passes finished
 * surfaces, with their ownership, from whoever rasterised them to whoever takes them.
 */
#include "engine/render/SpriteAssets.h"

#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/CacheFile.h"

namespace engine {

namespace {

// Leaves out untouched when the read fails.
bool ReadFile(const std::filesystem::path& file, std::vector<unsigned char>& out) {
  std::string bytes;
  if (!ReadFileWhole(file, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

// Value of attribute `name` inside the tag text, or empty.
std::string_view Attribute(std::string_view tag, std::string_view name) {
  // A match counts only as a whole attribute name: whitespace before it, an equals sign after it.
  // Searching for width thus passes over stroke-width, where a hyphen comes before the match, and
  // goes on to the next one.
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool startsWord =
        at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
    size_t eq = at + name.size();
    while (eq < tag.size() && tag[eq] == ' ') ++eq;
    if (!startsWord || eq >= tag.size() || tag[eq] != '=') continue;
    size_t open = eq + 1;
    while (open < tag.size() && tag[open] == ' ') ++open;
    if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may appear
    // inside.
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string_view::npos) return {};
    return tag.substr(open + 1, close - open - 1);
  }
  return {};
}

// Parses a number with an optional unit into points (96 per inch); 0 when absent or relative.
float Length(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // NaN rather than 0 keeps an overflowing size from looking absent: SvgSize then does not turn to
  // the viewBox, and SaneSize refuses the picture.
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<float>::quiet_NaN();  // "1e39"
  if (ec != std::errc()) return 0;
  // Whatever follows the number is taken as its unit, so "72pt" gives 72 * 96 / 72 = 96.
  const std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
  if (unit.empty() || unit == "px") return value;
  if (unit == "pt") return value * 96.0f / 72.0f;
  if (unit == "in") return value * 96.0f;
  if (unit == "mm") return value * 96.0f / 25.4f;
  if (unit == "cm") return value * 96.0f / 2.54f;
  return 0;  // percentages and em depend on a context we do not have
}

}  // namespace

SpriteAssets::SpriteAssets(std::filesystem::path root, RasterCache rasters)
    : _root(std::move(root)), _rasters(std::move(rasters)) {}

SpriteAssets::~SpriteAssets() {
  // Only surfaces nobody took are still in the map; TakePrepared erases those it hands over.
  for (auto& [key, surface] : _prepared) SDL_FreeSurface(surface);
}

namespace {

// Path and pixel size together, such as "Sprites/3/1@64x32", so one picture can wait in several
// sizes.
std::string PreparedKey(std::string_view path, int width, int height) {
  std::string key(path);
  key += '@' + std::to_string(width) + 'x' + std::to_string(height);
  return key;
}

}  // namespace

void SpriteAssets::KeepPrepared(std::string_view path, int width, int height, SDL_Surface* surface) {
  if (!surface) return;
  std::lock_guard lock(_preparedLock);
  // emplace never replaces an entry: the surface already waiting stays, and the newcomer is freed
  // because ownership passed in with the call.
  auto [it, added] = _prepared.emplace(PreparedKey(path, width, height), surface);
  if (!added) SDL_FreeSurface(surface);
}

SDL_Surface* SpriteAssets::TakePrepared(std::string_view path, int width, int height) {
  std::lock_guard lock(_preparedLock);
  // Spares building the key string when nothing is waiting.
  if (_prepared.empty()) return nullptr;
  auto it = _prepared.find(PreparedKey(path, width, height));
  if (it == _prepared.end()) return nullptr;
  SDL_Surface* surface = it->second;
  // Erasing the entry ends this class's ownership, so the destructor cannot free the surface a
  // second time.
  _prepared.erase(it);
  return surface;
}

// The answer holds only while the lock does: another thread may take or add the surface right
// after, so callers must still expect nullptr from TakePrepared.
bool SpriteAssets::HasPrepared(std::string_view path, int width, int height) const {
  std::lock_guard lock(_preparedLock);
  return _prepared.count(PreparedKey(path, width, height)) != 0;
}

// _files has no lock, unlike _prepared, so calls must not overlap. The returned reference survives
// later loads, since an unordered_map does not move its elements when it grows.
const PictureFile& SpriteAssets::Get(std::string_view path) {
  auto it = _files.find(std::string(path));
  if (it == _files.end()) it = _files.emplace(std::string(path), Load(path)).first;
  return it->second;
}

namespace {

bool SaneSize(Vec2 size) {
  return std::isfinite(size.x) && std::isfinite(size.y) && size.x >= SpriteAssets::kMinPoints &&
         size.y >= SpriteAssets::kMinPoints && size.x <= SpriteAssets::kMaxPoints && size.y <= SpriteAssets::kMaxPoints;
}

}  // namespace

PictureFile SpriteAssets::Load(std::string_view path) const {
  std::string problem;
  PictureFile file = Read(_root, path, problem);
  if (!problem.empty()) spdlog::warn("sprite \"{}\": {}", path, problem);
  return file;
}

// An SVG wins over a PNG of the same path, and a bad SVG is reported instead of falling back to
// the PNG. Failures after the bytes are read return a fresh PictureFile, so a Missing picture
// carries neither bytes nor size.
PictureFile SpriteAssets::Read(const std::filesystem::path& root, std::string_view path, std::string& problem) {
  PictureFile file;
  const auto svg = root / (std::string(path) + ".svg");
  const auto png = root / (std::string(path) + ".png");
  std::error_code ec;
  const bool svgFound = std::filesystem::is_regular_file(svg, ec);
  if (!svgFound && std::filesystem::exists(svg, ec)) {
    problem = svg.string() + " is not a file";
    return file;
  }
  if (svgFound) {
    if (!ReadFile(svg, file.bytes)) {
      problem = svg.string() + " cannot be read";
      return {};
    }
    file.kind = PictureKind::Svg;
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    file.nativeSize = SvgSize(text);
    // NaN compares false here, so it is left for SaneSize to refuse.
    if (file.nativeSize.x <= 0 || file.nativeSize.y <= 0) {
      problem = svg.string() + " has no usable width/height or viewBox";
      return {};
    }
    if (!SaneSize(file.nativeSize)) {
      char size[64];
      std::snprintf(size, sizeof size, "%g x %g", static_cast<double>(file.nativeSize.x),
                    static_cast<double>(file.nativeSize.y));
      problem = svg.string() + " is " + size + " points; pictures must be " +
                std::to_string(static_cast<int>(kMinPoints)) + " to " + std::to_string(static_cast<int>(kMaxPoints)) +
                " points a side";
      return {};
    }
    if (text.find("</svg>") == std::string_view::npos) {
      problem = svg.string() + " is cut short (no </svg>)";
      return {};
    }
    if (const std::string tooComplex = SvgTooComplex(text); !tooComplex.empty()) {
      problem = svg.string() + " " + tooComplex;
      return {};
    }
  } else if (std::filesystem::is_regular_file(png, ec) && ReadFile(png, file.bytes)) {
    file.kind = PictureKind::Png;
    // The final 1 makes IMG_Load_RW close the stream. The decoded image serves only to prove the
    // file readable and give its size; the encoded bytes are what is kept.
    SDL_Surface* image = IMG_Load_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1);
    if (image) {
      file.nativeSize = {static_cast<float>(image->w), static_cast<float>(image->h)};
      SDL_FreeSurface(image);
    } else {
      problem = png.string() + " is not a readable PNG (" + SDL_GetError() + ")";
      return {};
    }
    if (!SaneSize(file.nativeSize)) {
      problem = png.string() + " is too large";
      return {};
    }
  } else {
    problem = "not found (looked for " + svg.string() + " and .png)";
  }
  return file;
}

PictureFile SpriteAssets::ReadQuietly(const std::filesystem::path& root, std::string_view path) {
  std::string problem;
  return Read(root, path, problem);
}

std::string SpriteAssets::Check(const std::filesystem::path& root, std::string_view path) {
  std::string problem;
  const PictureFile file = Read(root, path, problem);
  if (!problem.empty()) return problem;
  // Read has already decoded a PNG in full, whereas an SVG has only been scanned as text.
  if (file.kind != PictureKind::Svg) return "";
  // Drawn the way the game draws it, at a small size so checking every picture stays quick.
  const float scale = std::min(1.0f, 256.0f / std::max(file.nativeSize.x, file.nativeSize.y));
  // A 1024 x 512 picture gets scale 0.25 and is drawn at 256 x 128; smaller ones keep their size.
  const int w = std::max(1, static_cast<int>(std::ceil(file.nativeSize.x * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(file.nativeSize.y * scale)));
  SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  // IMG_LoadSizedSVG_RW leaves the stream open, unlike the PNG call in Read.
  SDL_RWclose(rw);
  if (!surface) return (root / (std::string(path) + ".svg")).string() + " cannot be drawn: " + SDL_GetError();
  SDL_FreeSurface(surface);
  return "";
}

std::string SpriteAssets::SvgTooComplex(std::string_view document) {
  // Tested first, so the counting below never runs over more than kMaxSvgBytes.
  if (document.size() > kMaxSvgBytes) {
    return "is " + std::to_string(document.size()) + " bytes; pictures may be " + std::to_string(kMaxSvgBytes) +
           " at most";
  }
  // Every picture a run draws is read through here, so both counts are plain loops the compiler
  // makes vector code of: a number starts at a digit or point that does not follow one.
  const size_t elements = static_cast<size_t>(std::count(document.begin(), document.end(), '<'));
  const auto numeric = [](char c) -> size_t { return (c >= '0' && c <= '9') || c == '.'; };
  size_t numbers = document.empty() ? 0 : numeric(document[0]);
  // Adds 1 where a run of digits and points begins: "12.5 7" counts 2, and "3e4" also counts 2
  // because the letter splits it.
  for (size_t i = 1; i < document.size(); ++i) numbers += numeric(document[i]) & (1 - numeric(document[i - 1]));
  // The count is of '<' characters, so closing tags and comments add to it: "<g></g>" is 2.
  if (elements > kMaxSvgElements) {
    return "holds " + std::to_string(elements) + " elements; pictures may hold " + std::to_string(kMaxSvgElements) +
           " at most";
  }
  if (numbers > kMaxSvgNumbers) {
    return "holds " + std::to_string(numbers) + " numbers (points of its shapes); pictures may hold " +
           std::to_string(kMaxSvgNumbers) + " at most";
  }
  return "";
}

Vec2 SpriteAssets::SvgSize(std::string_view document) {
  size_t start = document.find("<svg");
  // Skips longer tag names that merely begin with "<svg"; whitespace must follow the name.
  while (start != std::string_view::npos && start + 4 < document.size() && document[start + 4] != ' ' &&
         document[start + 4] != '\n' && document[start + 4] != '\t' && document[start + 4] != '\r')
    start = document.find("<svg", start + 4);
  if (start == std::string_view::npos) return {};
  const size_t end = document.find('>', start);
  const std::string_view tag = document.substr(start, end == std::string_view::npos ? document.npos : end - start);
  Vec2 size{Length(Attribute(tag, "width")), Length(Attribute(tag, "height"))};
  // A non-finite size is returned as it is, so the viewBox cannot hide a broken width or height.
  if ((size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) return size;
  // viewBox="minX minY width height", separated by spaces or commas.
  std::string box(Attribute(tag, "viewBox"));
  // std::from_chars skips neither commas nor spaces, so commas become spaces here and the loop
  // below steps over them.
  for (char& ch : box)
    if (ch == ',') ch = ' ';
  float v[4] = {0, 0, 0, 0};
  const char* p = box.data();
  const char* last = box.data() + box.size();
  for (float& value : v) {
    while (p < last && *p == ' ') ++p;
    auto [next, err] = std::from_chars(p, last, value);
    // Fewer than four numbers means no size, which Read reports as a problem.
    if (err != std::errc()) return {};
    p = next;
  }
  // "0 0 24 32" gives 24 x 32; the origin in the first two numbers is parsed only to get past it.
  return {v[2], v[3]};
}

}  // namespace engine

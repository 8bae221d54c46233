#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/SourceDir.h"
#include "engine/render/SvgBands.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using namespace engine;
using testing_support::SurfacePtr;

std::vector<unsigned char> ReadSvgFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SurfacePtr Whole(const std::vector<unsigned char>& svg, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SurfacePtr s(IMG_LoadSizedSVG_RW(rw, width, height));
  SDL_RWclose(rw);
  return s;
}

SurfacePtr InBands(const std::vector<unsigned char>& svg, int width, int height, int rows) {
  SvgBands bands(svg, width, height);
  if (bands.failed()) return nullptr;
  while (!bands.Next(rows)) {
  }
  return SurfacePtr(bands.Take());
}

struct Difference {
  int largest = 0;  // on a channel, colours weighed by their alpha (a see-through colour is none)
  double mean = 0;  // the same, per channel over the whole picture
  bool sameSize = false;
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  if (!a || !b || a->w != b->w || a->h != b->h) return d;
  d.sameSize = true;
  long total = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = static_cast<const unsigned char*>(a->pixels) + y * a->pitch;
    const auto* pb = static_cast<const unsigned char*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w * 4; x += 4)
      for (int c = 0; c < 4; ++c) {
        const int alphaA = c == 3 ? 255 : pa[x + 3], alphaB = c == 3 ? 255 : pb[x + 3];
        const int diff = std::abs(pa[x + c] * alphaA - pb[x + c] * alphaB) / 255;
        total += diff;
        d.largest = std::max(d.largest, diff);
      }
  }
  d.mean = static_cast<double>(total) / (static_cast<double>(a->w) * a->h * 4);
  return d;
}

struct ArtFile {
  const char* file;  // below the source tree
  int width, height;
};

// The game's own art: a log (hundreds of shapes, strokes, gradients), a background filling the
// screen, a knife and a button, at the sizes a phone draws them.
const ArtFile kPictures[] = {
    {"assets/Sprites/1/1.svg", 390, 390},
    {"assets/Sprites/Backgrounds/3.svg", 780, 1387},
    {"assets/Sprites/Knives/15.svg", 48, 190},
    {"assets/Sprites/UI/button.svg", 400, 150},
    {"tests/engine/render/fixtures/Sprites/arrow.svg", 37, 23},
};

TEST(SvgBandsTest, MadeInOneBandItIsSdlImagesOwnPicture) {
  for (const ArtFile& p : kPictures) {
    const auto svg = ReadSvgFile(std::filesystem::path(SourceDir()) / p.file);
    ASSERT_FALSE(svg.empty()) << p.file;
    const SurfacePtr whole = Whole(svg, p.width, p.height);
    const SurfacePtr banded = InBands(svg, p.width, p.height, 1 << 20);
    const Difference d = Compare(whole.get(), banded.get());
    ASSERT_TRUE(d.sameSize) << p.file;
    EXPECT_EQ(d.mean, 0) << p.file << ": largest difference " << d.largest;
  }
}

// Bands of any height put together make the same picture, but for a shade along an edge where a
// band starts: no shape is missed at a band's edge, none is cut short, no seam shows.
TEST(SvgBandsTest, MadeInBandsOfAnyHeightItDrawsTheSame) {
  for (const ArtFile& p : kPictures)
    for (int rows : {1, 3, 16, 101}) {
      const auto svg = ReadSvgFile(std::filesystem::path(SourceDir()) / p.file);
      const SurfacePtr whole = Whole(svg, p.width, p.height);
      const SurfacePtr banded = InBands(svg, p.width, p.height, rows);
      const Difference d = Compare(whole.get(), banded.get());
      ASSERT_TRUE(d.sameSize) << p.file << " in bands of " << rows;
      EXPECT_LT(d.mean, 0.05) << p.file << " in bands of " << rows << " rows (largest difference " << d.largest << ")";
      EXPECT_LE(d.largest, 48) << p.file << " in bands of " << rows << " rows (mean difference " << d.mean << ")";
    }
}

TEST(SvgBandsTest, ADocumentThatIsNoPictureFails) {
  for (const std::string text : {"", "not an svg", "<svg></svg>"}) {
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    SvgBands bands(bytes, 40, 40);
    EXPECT_TRUE(bands.failed()) << '"' << text << '"';
    EXPECT_FALSE(bands.Next(10));
    EXPECT_EQ(bands.Take(), nullptr);
  }
}

}  // namespace

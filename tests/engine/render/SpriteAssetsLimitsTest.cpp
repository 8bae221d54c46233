// An SVG whose drawing cost has no bound is refused before it reaches the rasteriser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/SpriteAssets.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One path of `segments` straight edges zigzagging across a 64-point square.
std::string ZigzagPath(int segments) {
  std::string d = "M0 0";
  for (int i = 0; i < segments; ++i) d += (i % 2 ? " L0 " : " L64 ") + std::to_string(i % 64);
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><path d=")" + d + R"("/></svg>)";
}

std::string ManyRects(int count) {
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)";
  for (int i = 0; i < count; ++i) svg += "<rect/>";
  return svg + "</svg>";
}

TEST(SpriteAssetsLimitsTest, PicturesTooLargeOrTooDetailedToDrawAreRefusedWithTheLimit) {
  const fs::path root = fs::temp_directory_path() / ("splinter-svg-limits-" + std::to_string(::getpid()));
  fs::create_directories(root);
  struct Case {
    const char* name;
    std::string svg;
    const char* expected;  // part of the problem; empty when the picture is drawn
  };
  const Case cases[] = {
      {"edges", ZigzagPath(700000), "bytes; pictures may be 524288 at most"},
      {"numbers", ZigzagPath(33000), "holds 66007 numbers (points of its shapes); pictures may hold 65536 at most"},
      {"elements", ManyRects(5000), "holds 5002 elements; pictures may hold 4096 at most"},
      {"bytes", ManyRects(10) + std::string(600 * 1024, ' '), "bytes; pictures may be 524288 at most"},
      {"within", ZigzagPath(30000), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(root / (std::string(c.name) + ".svg")) << c.svg;
    const std::string problem = SpriteAssets::Check(root, c.name);
    if (*c.expected == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.expected), std::string::npos) << "expected: " << c.expected << "\n  got: " << problem;
    }
  }
  fs::remove_all(root);
}

// The counts behind the limits, at the edges of the text and of a number: 65,536 numbers are
// allowed, so each case's own numbers show in the refusal.
TEST(SpriteAssetsLimitsTest, NumbersAndElementsAreCountedWhereverTheyStand) {
  std::string allowed;
  for (int i = 0; i < 65536; ++i) allowed += " 0";
  struct Case {
    const char* name;
    std::string document;
    std::string expected;  // the refusal; empty when the text is within the limits
  };
  const std::string tooMany = " numbers (points of its shapes); pictures may hold 65536 at most";
  const Case cases[] = {
      {"a digit first", "7" + allowed, "holds 65537" + tooMany},
      {"a digit last", allowed + " 9", "holds 65537" + tooMany},
      {"a point and its digits are one number", allowed + " 1.25", "holds 65537" + tooMany},
      {"a number that starts with a point", "." + allowed.substr(2) + " .5", "holds 65537" + tooMany},
      {"numbers split by commas and letters", allowed + " 1,2L3", "holds 65539" + tooMany},
      {"letters and signs only", allowed + " M L -", ""},
      {"elements", std::string(4097, '<'), "holds 4097 elements; pictures may hold 4096 at most"},
      {"elements within", std::string(4096, '<'), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpriteAssets::SvgTooComplex(c.document), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace engine

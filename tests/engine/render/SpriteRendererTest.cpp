/*
 * Checks how a sprite's world size and bounds are derived, and how picture files are found,
 * measured and refused. The renderer tests load a sprite by its path without an extension, then
 * compare size and bounds with rectangles worked out by hand. Size starts from the picture's
 * native points, is divided by the points per unit, and gives way to an explicit draw size; bounds
 * then apply the pivot and the object's and its parent's transforms. The last two tests call the
 * static SVG size reader and the file check directly, without the render fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

class SpriteRendererTest : public testing_support::RenderTest {};

// Compares with a tolerance because quarter and eighth turns go through sine and cosine and seldom
// land on exact floats. The label names the failing case in the output.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-4f) << what;
  EXPECT_NEAR(got.h, want.h, 1e-4f) << what;
}

TEST_F(SpriteRendererTest, SizeComesFromNativeSizeAndPixelsPerUnit) {
  auto* green = CreateObject("g")->AddComponent<SpriteRenderer>("Sprites/green");  // 50 x 100 points
  EXPECT_FALSE(green->sprite.missing);
  EXPECT_EQ(green->sprite.nativeSize, (Vec2{50, 100}));
  // No scale was given, so the default of 100 points a unit applies: 50 x 100 points give 0.5 x 1.
  // Loading at 50 doubles that to 1 x 2, and a draw size then replaces the computed size outright.
  EXPECT_EQ(green->size(), (Vec2{0.5f, 1}));
  green->sprite = Sprite::Load("Sprites/green", 50);
  EXPECT_EQ(green->size(), (Vec2{1, 2}));
  green->drawSize = Vec2{3, 0.25f};
  EXPECT_EQ(green->size(), (Vec2{3, 0.25f}));
  EXPECT_EQ(Sprite::Load("Sprites/sized_by_viewbox").nativeSize, (Vec2{64, 32})) << "size from the viewBox";
}

// The red sprite is one world unit square.
TEST_F(SpriteRendererTest, BoundsFollowPositionRotationAndScale) {
  const float r2 = std::sqrt(2.0f);
  struct Case {
    const char* what;
    Vec3 position;
    float degrees;
    Vec3 scale;
    float parentDegrees;
    Vec3 parentScale;
    Rect bounds;
  } cases[] = {
      {"identity", {0, 0, 0}, 0, {1, 1, 1}, 0, {1, 1, 1}, {-0.5f, -0.5f, 1, 1}},
      {"moved", {2, -1, 0}, 0, {1, 1, 1}, 0, {1, 1, 1}, {1.5f, -1.5f, 1, 1}},
      {"wide", {0, 0, 0}, 0, {2, 1, 1}, 0, {1, 1, 1}, {-1, -0.5f, 2, 1}},
      {"wide turned a quarter", {0, 0, 0}, 90, {2, 1, 1}, 0, {1, 1, 1}, {-0.5f, -1, 1, 2}},
      {"turned 45", {0, 0, 0}, 45, {1, 1, 1}, 0, {1, 1, 1}, {-r2 / 2, -r2 / 2, r2, r2}},
      {"mirrored", {0, 0, 0}, 0, {-3, 1, 1}, 0, {1, 1, 1}, {-1.5f, -0.5f, 3, 1}},
      {"under a turned, scaled parent", {1, 0, 0}, 0, {2, 1, 1}, 90, {0.5f, 0.5f, 1}, {-0.25f, 0, 0.5f, 1}},
  };
  // The parent case shows the order of the transforms. The child's offset (1, 0) is scaled by 0.5
  // and turned 90 degrees to (0, 0.5); its 2 x 1 size becomes 1 x 0.5, and the turn makes that 0.5
  // wide and 1 high, hence x from -0.25 and y from 0. A negative scale mirrors the sprite but must
  // still give a positive width.
  for (const Case& c : cases) {
    Object* parent = CreateObject("parent");
    parent->localRotation = c.parentDegrees;
    parent->localScale = c.parentScale;
    Object* o = CreateObject("sprite", parent);
    o->localPosition = c.position;
    o->localRotation = c.degrees;
    o->localScale = c.scale;
    ExpectRect(o->AddComponent<SpriteRenderer>("Sprites/red")->bounds(), c.bounds, c.what);
    DestroyImmediate(parent);
  }
}

TEST_F(SpriteRendererTest, BoundsUseThePivotAndDrawSize) {
  Object* o = CreateObject("knife");
  o->localPosition = {0, 1, 0};
  auto* r = o->AddComponent<SpriteRenderer>("Sprites/green");
  // The pivot is the point of the sprite that sits at the object's position, as a fraction of its
  // size. With the object at y = 1 the bounds start at 1 and grow upward, and a larger draw size
  // keeps that bottom edge in place.
  r->sprite.pivot = {0.5f, 0};  // stands on its bottom edge
  ExpectRect(r->bounds(), {-0.25f, 1, 0.5f, 1}, "bottom pivot");
  r->drawSize = Vec2{2, 2};
  ExpectRect(r->bounds(), {-1, 1, 2, 2}, "draw size");
}

TEST_F(SpriteRendererTest, PngIsUsedWhenThereIsNoSvg) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("splinter-png-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sprites");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 60, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  ASSERT_EQ(IMG_SavePNG(s, (dir / "Sprites/tall.png").string().c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  // The picture must be on disk and the engine restarted on this folder before the sprite is
  // loaded by name. 30 x 60 pixels at 100 a unit then give 0.3 x 0.6.
  Restart(450, 800, dir);
  auto* r = CreateObject("png")->AddComponent<SpriteRenderer>("Sprites/tall");
  EXPECT_FALSE(r->sprite.missing);
  EXPECT_NEAR(r->size().x, 0.3f, 1e-6f);
  EXPECT_NEAR(r->size().y, 0.6f, 1e-6f);
  std::filesystem::remove_all(dir);
}

TEST(SvgSize, ReadsWidthHeightOrViewBox) {
  struct Case {
    const char* document;
    Vec2 size;
  } cases[] = {
      {R"(<svg width="120" height="80">)", {120, 80}},
      {R"(<?xml version="1.0"?><!-- a --><svg xmlns="http://www.w3.org/2000/svg" width="12px" height='8px'>)", {12, 8}},
      {R"(<svg viewBox="0 0 300 150" xmlns="http://www.w3.org/2000/svg">)", {300, 150}},
      {R"(<svg width="100%" height="100%" viewBox="0,0,40,20">)", {40, 20}},
      {R"(<svg stroke-width="3" width="10" height="20">)", {10, 20}},
      {R"(<svg width="1in" height="72pt">)", {96, 96}},
      {R"(<svgfoo width="1" height="1">)", {0, 0}},
      {"not svg at all", {0, 0}},
  };
  // Percentages carry no size, so they fall back to the viewBox. An inch and 72 points are both 96
  // pixels in CSS units. stroke-width must not be taken for width, nor svgfoo for the svg element,
  // and input without a usable size gives (0, 0) rather than an error.
  for (const Case& c : cases) EXPECT_EQ(SpriteAssets::SvgSize(c.document), c.size) << c.document;
}

// --check-data's picture check: whatever is wrong with a file is named, never drawn wrong.
TEST(SpriteCheck, DamagedOrAbsurdPicturesAreRefusedNamingTheFile) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("splinter-sprite-check-" + std::to_string(::getpid()));
  fs::remove_all(root);
  // Creates a directory whose name ends in .svg, for the case where the path exists but is no
  // file.
  fs::create_directories(root / "folder.svg");
  const std::string good =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"><rect width=\"40\" height=\"20\" "
      "fill=\"#a52\"/></svg>\n";
  auto sized = [](const std::string& w, const std::string& h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\"><rect/></svg>";
  };
  const struct {
    const char* name;
    std::string content;
    const char* problem;  // empty: the picture is good
  } cases[] = {
      {"good", good, ""},
      {"empty", "", "has no usable width/height"},
      {"garbage", "\x89\x01 not a picture at all", "has no usable width/height"},
      {"truncated", good.substr(0, good.size() - 5), "is cut short"},
      {"truncated-early", good.substr(0, good.size() / 2), "has no usable width/height"},
      {"huge", sized("1e38", "10"), "points a side"},
      {"overflowing", sized("1e39", "10"), "points a side"},
      {"nan", sized("nan", "10"), "points a side"},
      {"inf", sized("10", "inf"), "points a side"},
      {"tiny", sized("1e-30", "10"), "points a side"},
      {"folder", "", "is not a file"},
      {"absent", "", "not found"},
  };
  // The two truncated cases differ in where they are cut. Dropping 5 characters leaves the size
  // readable but breaks the closing tag; half of the 112 characters ends inside the word height,
  // so no size can be read. 1e38 still fits a float while 1e39 does not, and both must be refused.
  for (const auto& c : cases) {
    // The folder already exists as a directory and the absent file must stay absent, so neither is
    // written.
    if (std::string(c.name) != "folder" && std::string(c.name) != "absent")
      std::ofstream(root / (std::string(c.name) + ".svg"), std::ios::binary) << c.content;
    const std::string problem = SpriteAssets::Check(root, c.name);
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "") << c.name;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
      // The message must carry the path as well as the reason, or a user could not tell which
      // picture to mend.
      EXPECT_NE(problem.find((root / c.name).string()), std::string::npos) << c.name << ": " << problem;
    }
  }
  fs::remove_all(root);
}

}  // namespace

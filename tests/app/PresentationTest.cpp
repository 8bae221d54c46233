// End-to-end checks of what the real binary shows and how it answers taps: screenshots read
// back as pictures, scripted taps observed through --dump-state, and replays byte for byte.
// Where a widget is laid out is read from the same scene built in this process.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlaceholderScene.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/knife/Knife.h"
#include "game/run/GamePlayManager.h"
#include "tests/app/SplinterRun.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Rect;
using engine::Vec2;
using nlohmann::json;

// A PNG read back as 8-bit RGBA.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  static Picture Load(const fs::path& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    p.rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
    for (int y = 0; y < s->h; ++y)
      std::memcpy(&p.rgba[static_cast<size_t>(y * s->w) * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return p;
  }
  bool empty() const { return rgba.empty(); }
  // The pixel at a point of the logical screen, whatever the picture's scale.
  Color At(Vec2 logical) const {
    const Vec2 screen = engine::Canvas::ScreenSize();
    const int x = std::clamp(static_cast<int>(logical.x * static_cast<float>(width) / screen.x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(logical.y * static_cast<float>(height) / screen.y), 0, height - 1);
    const uint8_t* px = &rgba[static_cast<size_t>(y * width + x) * 4];
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
  }
  size_t DistinctColours() const {
    std::set<uint32_t> seen;
    for (size_t i = 0; i < rgba.size(); i += 4)
      seen.insert(static_cast<uint32_t>(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]));
    return seen.size();
  }
};

std::string Describe(Color c) {
  std::ostringstream s;
  s << "rgb(" << std::lround(c.r * 255) << ", " << std::lround(c.g * 255) << ", " << std::lround(c.b * 255) << ")";
  return s.str();
}

// A white picture multiplied by `tint`: the tint scaled by its light-grey shading, so every
// channel keeps the tint's proportions.
bool IsShadeOf(Color pixel, Color tint) {
  const float dot = pixel.r * tint.r + pixel.g * tint.g + pixel.b * tint.b;
  const float k = dot / (tint.r * tint.r + tint.g * tint.g + tint.b * tint.b);
  if (k < 0.6f || k > 1.03f) return false;
  constexpr float kSlack = 10.0f / 255;
  return std::abs(pixel.r - k * tint.r) < kSlack && std::abs(pixel.g - k * tint.g) < kSlack &&
         std::abs(pixel.b - k * tint.b) < kSlack;
}

std::string Fraction(float v) {
  std::ostringstream s;
  s.precision(4);
  s << std::fixed << v;
  return s.str();
}

// "at SECONDS tap X Y" at a point of the logical screen.
std::string TapAt(double seconds, Vec2 logical) {
  const Vec2 screen = engine::Canvas::ScreenSize();
  std::ostringstream s;
  s << "at " << seconds << " tap " << Fraction(logical.x / screen.x) << " " << Fraction(logical.y / screen.y) << "\n";
  return s.str();
}

class PresentationTest : public testing_support::GameSceneTest {
 protected:
  struct Widget {
    Rect rect;  // logical points
    Color tint;
  };
  // Builds a scene in this process to read where a widget lands on the screen.
  Widget LaidOut(const std::string& name) {
    engine::Object* o = world().Find(name);
    if (!o) {
      ADD_FAILURE() << "no object named " << name;
      return {};
    }
    auto* image = o->GetComponent<engine::Image>();
    return {o->GetComponent<engine::RectTransform>()->ScreenRect(), image ? image->color() : Color::White()};
  }
  void LoadPlaceholder() {
    app::RegisterPlaceholderScene();
    engine::SceneManager::LoadScene("Placeholder");
    Frames(1);
  }
  // Runs the binary and returns its state dump; a failed run fails the test.
  json RunAndDump(const std::string& args, const std::string& profileName = "profile") {
    const fs::path dump = run.dir / (profileName + "-state.json");
    const int code = run.Run(args + " --dump-state " + dump.string(), profileName);
    EXPECT_EQ(code, 0) << args << "\n" << run.err();
    json state = run.ReadJson(dump);
    if (state.is_object()) return state;
    ADD_FAILURE() << "no readable state dump from: " << args;
    return json::object();
  }

  app_test::SplinterRun run;
};

TEST_F(PresentationTest, PlaceholderScreenshotShowsTheButtonWhereItIsLaidOut) {
  LoadPlaceholder();
  const Widget button = LaidOut("PlayButton");
  ASSERT_GT(button.rect.w, 100) << "the play button has a size";
  const fs::path shot = run.dir / "placeholder.png";
  ASSERT_EQ(run.Run("--scene Placeholder --seed 5 --frames 61 --screenshot 60:" + shot.string()), 0) << run.err();
  const Picture picture = Picture::Load(shot);
  ASSERT_FALSE(picture.empty()) << "cannot read " << shot << ": " << IMG_GetError();
  EXPECT_GT(picture.DistinctColours(), 1000u) << "a drawn scene, not a blank or flat frame";

  // The face of the button on both sides of its label, clear of the rounded ends and the lip.
  const Rect& r = button.rect;
  for (float fx : {0.1f, 0.15f, 0.2f, 0.25f, 0.75f, 0.8f, 0.85f, 0.9f})
    for (float fy : {0.25f, 0.4f, 0.55f, 0.7f}) {
      const Vec2 at{r.x + fx * r.w, r.y + fy * r.h};
      const Color c = picture.At(at);
      EXPECT_TRUE(IsShadeOf(c, button.tint))
          << "inside the button at (" << at.x << ", " << at.y << "): expected a shade of " << Describe(button.tint)
          << ", got " << Describe(c);
    }
  // A ring just outside the rectangle shows the scene behind it.
  constexpr float kOut = 12;
  for (float f : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    const Vec2 around[] = {{r.x + f * r.w, r.y - kOut},
                           {r.x + f * r.w, r.y + r.h + kOut},
                           {r.x - kOut, r.y + f * r.h},
                           {r.x + r.w + kOut, r.y + f * r.h}};
    for (Vec2 at : around) {
      const Color c = picture.At(at);
      EXPECT_FALSE(IsShadeOf(c, button.tint))
          << "outside the button at (" << at.x << ", " << at.y << "): got " << Describe(c) << ", the button's tint";
    }
  }
}

TEST_F(PresentationTest, PlaceholderTapsReachTheWidgetsAndOnlyTheRestReachTheWorld) {
  LoadPlaceholder();
  const Widget play = LaidOut("PlayButton");
  const Widget sound = LaidOut("SoundToggle");
  const std::string script = TapAt(0.5, play.rect.Center())     // click, heard
                             + TapAt(1.0, {225, 240})           // the log: a world tap
                             + TapAt(1.5, sound.rect.Center())  // sound off
                             + TapAt(2.0, play.rect.Center());  // click, muted
  const json state =
      RunAndDump("--scene Placeholder --seed 5 --frames 150 --script " + run.Write("taps.txt", script).string());
  EXPECT_EQ(state["placeholderClicks"], 2) << script;
  EXPECT_EQ(state["placeholderWorldTaps"], 1) << "taps on the button and the toggle are not world taps";
  EXPECT_EQ(state["placeholderSound"], false);
  const json expectedSounds = json::parse(R"([{"clip": "button_click", "audible": true},
                                              {"clip": "button_click", "audible": false}])");
  EXPECT_EQ(state["placeholderSoundsPlayed"], expectedSounds) << state["placeholderSoundsPlayed"].dump();
}

// Taps on the play scene. A tap on the skip button must not also throw: a knife thrown by it
// would fly on past the log the skip removes, and, still held by the spawn point, keep the next
// stage from getting a knife, so the later middle tap would throw nothing.
TEST_F(PresentationTest, GameSceneTapsThrowOnlyWhenNotOnAButton) {
  StartGame();
  const Widget skip = LaidOut("SkipLevelButton");
  ASSERT_GT(skip.rect.w, 0) << "the skip button is on screen";
  // A press held on the skip button (no release, so no click clears the stage) throws nothing;
  // the same press on the play field throws.
  game::GamePlayManager& gm = *game::GamePlayManager::instance;
  Seconds(1);
  ASSERT_TRUE(gm.currentKnife) << "a knife waits to be thrown";
  eng->input().InjectPointerDown(skip.rect.Center());
  Frames(2);
  EXPECT_FALSE(gm.currentKnife->isFire) << "a press on a button threw the knife: the over-the-UI guard in "
                                           "GamePlayManager::Update is gone";
  eng->input().InjectPointerUp(engine::Canvas::ScreenSize() * 0.5f);  // away from the button: no click
  eng->input().InjectPointerDown(engine::Canvas::ScreenSize() * 0.5f);
  Frames(1);
  EXPECT_TRUE(gm.currentKnife->isFire) << "a press on the play field throws";
  eng->input().InjectPointerUp(engine::Canvas::ScreenSize() * 0.5f);
  Frames(1);
  const std::string skipTap = TapAt(1.0, skip.rect.Center());
  const std::string middleTap = TapAt(1.8, engine::Canvas::ScreenSize() * 0.5f);
  struct Case {
    const char* name;
    std::string script;
    int stage, score, hitedKnife;
  };
  const Case cases[] = {
      {"skip", skipTap, 2, 0, 0},
      {"middle", middleTap, 1, 1, 1},
      {"skip-then-middle", skipTap + middleTap, 2, 1, 1},
  };
  for (const Case& c : cases) {
    const std::string profileName = std::string("profile-") + c.name;
    // No ads: a fresh install's first stage advance would put the interstitial notice over the log.
    const json state = RunAndDump("--scene GameScene --ads fill=0 --seed 11 --now 1800000000 --frames 150 --script " +
                                      run.Write(profileName + ".txt", c.script).string(),
                                  profileName);
    EXPECT_EQ(state["Stage"], c.stage) << c.name;
    EXPECT_EQ(state["score"], c.score) << c.name;
    EXPECT_EQ(state["currentCircle"]["hitedKnife"], c.hitedKnife) << c.name << ": " << state["currentCircle"].dump();
  }
}

TEST_F(PresentationTest, SameSeedClockScriptAndFramesReplayByteForByte) {
  const fs::path script =
      run.Write("play.txt", "at 1.2 tap 0.5 0.5\nat 1.5 click SkipLevelButton\nat 4.5 tap 0.5 0.6\n");
  std::string dumps[2], pictures[2];
  for (int i = 0; i < 2; ++i) {
    const std::string profileName = "run" + std::to_string(i);
    const fs::path shot = run.dir / (profileName + ".png");
    const fs::path dump = run.dir / (profileName + ".json");
    ASSERT_EQ(run.Run("--scene GameScene --autoplay --seed 42 --now 1800000000 --frames 420 --script " +
                          script.string() + " --screenshot 400:" + shot.string() + " --dump-state " + dump.string(),
                      profileName),
              0)
        << run.err();
    dumps[i] = app_test::SplinterRun::Read(dump);
    pictures[i] = app_test::SplinterRun::Read(shot);
  }
  ASSERT_FALSE(dumps[0].empty());
  ASSERT_FALSE(pictures[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]) << "the state dumps differ";
  EXPECT_TRUE(pictures[0] == pictures[1])
      << "the screenshots differ (" << pictures[0].size() << " and " << pictures[1].size() << " bytes)";
  const json state = json::parse(dumps[0]);
  EXPECT_GT(state["score"].get<int>(), 0) << "the bot played: " << dumps[0];
}

}  // namespace

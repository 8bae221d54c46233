/*
 * Builds the house ads out of engine widgets: a banner strip and a full-screen ad, each on a
 * canvas of its own that survives scene changes. A component on the canvas drives it every frame.
 * The banner's driver polls two callbacks to show or hide the strip, or to destroy the canvas. The
 * full-screen driver counts time; the end of that time, the close control and the back key all
 * lead to Finish, which destroys the canvas and reports once whether the reward was earned.
 */
#include "sdk/ads/HouseAdScreens.h"

#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Palette.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/HouseAds.h"

namespace sdk::house {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

using engine::palette::kGold;
using engine::palette::kGreen;
const Color kInk = Color::Hex(0x141a2e);

// Banners sit under the game's toasts; full-screen ads above everything, the fader included.
constexpr int kBannerOrder = 80;
constexpr int kFullScreenOrder = 200;

// A widget placed `offset` points from `anchor` of its parent (fractions, y down).
Object* Place(Object* parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
  Object* o = engine::CreateObject(std::move(name), parent);
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->SetAnchor(anchor);
  rect->sizeDelta = size;
  rect->anchoredPosition(offset);
  return o;
}

engine::Image* Art(Object* parent, std::string name, std::string sprite, Vec2 anchor, Vec2 offset, Vec2 size,
                   Color tint = Color::White()) {
  auto* image = Place(parent, std::move(name), anchor, offset, size)->AddComponent<engine::Image>(std::move(sprite));
  image->color(tint);
  return image;
}

engine::Text* Words(Object* parent, std::string name, std::string text, float points, Vec2 anchor, Vec2 offset,
                    Vec2 size, Color color = Color::White()) {
  auto* label = Place(parent, std::move(name), anchor, offset, size)->AddComponent<engine::Text>(std::move(text));
  label->fontSize = points;
  label->color(color);
  label->shadowOffset = {0, 2};
  return label;
}

Object* RootCanvas(std::string name, int order) {
  Object* o = engine::CreateObject(std::move(name));
  o->AddComponent<engine::Canvas>()->sortingOrder = order;
  o->AddComponent<engine::RectTransform>()->Stretch();
  // A scene change does not take the ad down, so each canvas needs a driver that destroys it.
  engine::DontDestroyOnLoad(o);
  return o;
}

// The small gold "AD" tag every house ad carries.
void AdBadge(Object* parent, Vec2 anchor, Vec2 offset) {
  engine::Image* pill = Art(parent, "AdBadge", "Sprites/UI/toast", anchor, offset, {44, 22}, kGold);
  // Clears the shadow that Words gives to every label.
  Words(&pill->gameObject(), "AdLabel", "AD", 14, {0.5f, 0.5f}, {0, -1}, {44, 22}, kInk)->shadowOffset = {};
}

// Sits on the canvas and switches only the strip below it, so hiding the strip leaves the driver's
// own object active to go on polling.
class BannerStrip : public engine::Component {
 public:
  std::function<bool()> visible, alive;
  engine::Ref<Object> content;
  void Update() override {
    // An empty alive counts as dead, so a banner built without one is gone at its first update.
    if (!alive || !alive()) {
      engine::Destroy(&gameObject());
      return;
    }
    // An empty visible keeps the strip hidden.
    if (content) content->SetActive(visible && visible());
  }
};

// Runs one full-screen ad until Finish. An interstitial ends by itself without a reward and offers
// its close control only after a delay. A rewarded video can be closed from the start, but earns
// the reward only by running to its end.
class HouseAdScreen : public engine::Component {
 public:
  FullScreenKind kind = FullScreenKind::Interstitial;
  std::function<void(bool)> finish;
  engine::Ref<Object> closeControl;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Image> progress;

  void Update() override {
    _elapsed += engine::Time::deltaTime();
    if (kind == FullScreenKind::Interstitial) {
      if (closeControl && _elapsed >= HouseAdsNetwork::kCloseControlAfterSeconds) closeControl->SetActive(true);
      if (_elapsed >= HouseAdsNetwork::kInterstitialSeconds) Finish(false);
      return;
    }
    const float left = HouseAdsNetwork::kVideoSeconds - _elapsed;
    // Rounds up, so 4.2 seconds left reads 5, and 0 appears only when the time is up. The max
    // keeps a last frame that overshoots by a second or more from showing a negative number.
    if (countdown) countdown->text("Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0f, left)))));
    if (progress) progress->fillAmount(_elapsed / HouseAdsNetwork::kVideoSeconds);
    if (left <= 0) Finish(true);
  }
  void CloseInterstitial() { Finish(false); }
  // Before the end of the countdown the reward is forfeited.
  void CloseRewardedVideo() { Finish(false); }
  // What the close control does.
  void Close() {
    if (kind == FullScreenKind::RewardedVideo) {
      CloseRewardedVideo();
    } else {
      CloseInterstitial();
    }
  }
  // The back key belongs to the ad while it is up: it closes the ad as the close control would,
  // and does nothing before the control is offered.
  void Back() {
    // An interstitial's control is inactive until its delay has passed, so the key is ignored
    // until then.
    if (closeControl && closeControl->activeInHierarchy()) Close();
  }

 private:
  void Finish(bool earned) {
    // The first outcome wins: a close and the end of the time can both arrive here, and finish
    // must hear only one of them. The flag is set before finish runs, so a callback that leads
    // back here changes nothing.
    if (_finished) return;
    _finished = true;
    engine::Destroy(&gameObject());
    if (finish) finish(earned);
  }
  float _elapsed = 0;
  bool _finished = false;
};

// The creative both full-screen ads share: our own game, a turning log with knives in it.
Object* Creative(Object* canvas, const std::string& backdrop) {
  // RootCanvas stretched the canvas's rect, so this image covers the whole screen.
  auto* dim = canvas->AddComponent<engine::Image>();
  dim->color(Color{0, 0, 0, 0.86f});  // catches every tap meant for the game below
  // Larger than the art by 16 points each way, which leaves a border of 8 points on every side.
  Art(canvas, "Frame", "Sprites/UI/panel", {0.5f, 0.5f}, {0, 0}, {404, 664}, kInk);
  engine::Image* art = Art(canvas, "Creative", backdrop, {0.5f, 0.5f}, {0, 0}, {388, 648});
  Object* card = &art->gameObject();
  AdBadge(card, {0, 0}, {34, 24});
  Object* log = &Art(card, "AdLog", "Sprites/0/1", {0.5f, 0.5f}, {0, -70}, {210, 210})->gameObject();
  // Each knife hangs from a pivot at the log's centre, and the pivots are turned by 40, 160 and
  // 280 degrees to space the knives evenly. A knife 104 long centred 130 out reaches from 78 to
  // 182, so its inner 26 points or so overlap the log's radius of 105. As children of the log, the
  // knives turn with it.
  for (int i = 0; i < 3; ++i) {
    Object* pivot = Place(log, "AdKnifePivot" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {1, 1});
    pivot->localRotation = 40.0f + 120.0f * static_cast<float>(i);
    Art(pivot, "AdKnife", "Sprites/Knives/" + std::to_string(i + 1), {0.5f, 0.5f}, {0, 130}, {26, 104});
  }
  // One full turn every 6 seconds, repeated without end. The linear ease keeps the speed constant,
  // so the join between two turns does not show.
  engine::RotateBy(log, -360, 6).SetEase(engine::Ease::Linear).SetLoops(-1);
  engine::Text* title = Words(card, "AdTitle", "SPLINTER", 58, {0.5f, 0.5f}, {0, 128}, {360, 70}, kGold);
  title->outlineWidth = 3;
  Words(card, "AdTagline", "Every log has a weak spot.", 22, {0.5f, 0.5f}, {0, 178}, {360, 30});
  engine::Image* cta = Art(card, "AdCallToAction", "Sprites/UI/button", {0.5f, 1}, {0, -64}, {230, 76}, kGreen);
  Words(&cta->gameObject(), "AdCallToActionLabel", "PLAY FREE", 30, {0.5f, 0.5f}, {0, -4}, {230, 76});
  return card;
}

// The button is centred 30 points in from the card's top right corner; at 44 points wide it keeps
// 8 points clear of both edges. The caller attaches the click.
engine::Button* CloseControl(Object* card, std::string name) {
  engine::Image* round = Art(card, std::move(name), "Sprites/UI/button_round", {1, 0}, {-30, 30}, {44, 44},
                             Color{0.1f, 0.1f, 0.14f, 0.85f});
  Words(&round->gameObject(), "CloseLabel", "\u2715", 22, {0.5f, 0.5f}, {0, -1}, {44, 44})->shadowOffset = {};
  return round->gameObject().AddComponent<engine::Button>();
}

}  // namespace

Object* BuildBanner(std::function<bool()> visible, std::function<bool()> alive) {
  Object* canvas = RootCanvas("HouseAdBanner", kBannerOrder);
  // With y pointing down, -25 lifts the centre by half the strip's height, so its lower edge rests
  // on the bottom of the screen.
  Object* strip = Place(canvas, "BannerStrip", {0.5f, 1}, {0, -25}, {320, 50});
  auto* back = strip->AddComponent<engine::Image>("Sprites/UI/toast");
  back->color(Color::Hex(0x2a1f45, 0.96f));
  Art(strip, "BannerIcon", "Sprites/0/1", {0, 0.5f}, {28, 0}, {38, 38});
  Words(strip, "BannerTitle", "SPLINTER", 20, {0, 0.5f}, {112, -8}, {120, 24}, kGold);
  Words(strip, "BannerLine", "Split every log!", 13, {0, 0.5f}, {112, 11}, {120, 18}, Color{1, 1, 1, 0.8f});
  engine::Image* play = Art(strip, "BannerPlay", "Sprites/UI/button", {1, 0.5f}, {-52, 0}, {82, 32}, kGreen);
  Words(&play->gameObject(), "BannerPlayLabel", "PLAY", 16, {0.5f, 0.5f}, {0, -2}, {82, 32});
  AdBadge(strip, {0, 0}, {16, 8});
  auto* driver = canvas->AddComponent<BannerStrip>();
  driver->visible = std::move(visible);
  driver->alive = std::move(alive);
  driver->content = strip;
  // Hidden until the driver's first update asks visible, so a banner that should not show yet does
  // not flash up.
  strip->SetActive(false);
  return canvas;
}

// The canvas destroys itself when the ad finishes, just before finish is called, so a caller that
// keeps the returned pointer must not use it after that.
Object* ShowFullScreen(FullScreenKind kind, std::function<void(bool earned)> finish) {
  const bool video = kind == FullScreenKind::RewardedVideo;
  Object* canvas = RootCanvas(video ? "HouseRewardedVideo" : "HouseInterstitial", kFullScreenOrder);
  Object* card = Creative(canvas, video ? "Sprites/Backgrounds/2" : "Sprites/Backgrounds/0");
  auto* screen = canvas->AddComponent<HouseAdScreen>();
  screen->kind = kind;
  screen->finish = std::move(finish);
  engine::Button* close = CloseControl(card, video ? "CloseRewardedVideo" : "CloseInterstitial");
  // The captured screen sits on the same canvas as the button, so the two go together.
  close->onClick.AddListener(screen, [screen] { screen->Close(); });
  screen->closeControl = &close->gameObject();
  engine::Input::ClaimBackKey(*screen, [screen] { screen->Back(); });
  if (!video) {
    // The driver activates the control once its delay has passed. The countdown and progress bar
    // are not built for an interstitial, whose Update returns before using them.
    close->gameObject().SetActive(false);
    return canvas;
  }
  engine::Text* count =
      Words(card, "RewardCountdown", "Reward in " + std::to_string(static_cast<int>(HouseAdsNetwork::kVideoSeconds)),
            24, {0.5f, 0}, {0, 30}, {220, 32});
  screen->countdown = count;
  // Centred 120 points above the card's bottom edge, the bar's lower side is at 110, just clear of
  // the call to action, which ends at 102.
  Art(card, "VideoBar", "Sprites/UI/bar_bg", {0.5f, 1}, {0, -120}, {300, 20}, Color{0, 0, 0, 0.45f});
  engine::Image* fill = Art(card, "VideoProgress", "Sprites/UI/bar_fill", {0.5f, 1}, {0, -120}, {300, 20}, kGold);
  // Filled makes the image draw only the fillAmount part of itself. It starts empty over a
  // background of the same place and size, and Update moves it towards 1 as the video runs.
  fill->type = engine::ImageType::Filled;
  fill->fillAmount(0);
  screen->progress = fill;
  return canvas;
}

}  // namespace sdk::house

/*
 * Covers the small helpers around a run: the countdown clock, number and time stamps kept as text,
 * toast messages, the apple label and the store address. Timed behaviour is stepped frame by
 * frame, with labels sampled after each frame and a text noted only when it changes, which gives a
 * list of what a player would see. Two clocks are in play: Frames() and Seconds() move game time
 * for countdowns and toasts, while WallClock::Advance() moves the pinned wall clock that action
 * stamps are measured against.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/run/GamePlayManager.h"
#include "game/support/GeneralFunction.h"
#include "game/support/TimerText.h"
#include "game/support/Toast.h"
#include "tests/support/GameFixture.h"

using game::CUtils;
using game::TimerText;
using game::Toast;

namespace {

using SupportTest = testing_support::GameSceneTest;

// 3725 s is 1 h, 2 min and 5 s. A hidden field is dropped, not carried into the next, so without
// hours it reads "02:05" and not "62:05". With no flag set, minutes and seconds show. 90061 s is
// 25 h, 1 min and 1 s, and its hours wrap at 24 to "01".
TEST(TimerTextFormat, Table) {
  const struct {
    int seconds;
    bool h, m, s;
    const char* shown;
  } cases[] = {
      {3725, true, true, true, "01:02:05"}, {3725, false, false, false, "02:05"},  {3725, true, true, false, "01:02"},
      {3, false, false, false, "00:03"},    {90061, true, true, true, "01:01:01"}, {0, true, true, true, "00:00:00"},
      {-5, false, false, false, "00:-05"},  // AddTime has no lower bound: each field keeps its sign
  };
  for (auto c : cases) EXPECT_EQ(TimerText::Format(c.seconds, c.h, c.m, c.s), c.shown) << c.seconds;
}

TEST_F(SupportTest, CountdownShowsEverySecondAndCompletesAfterNPlusOne) {
  engine::Object* o = engine::CreateObject("Clock");
  auto* label = o->AddComponent<engine::Text>();
  auto* clock = o->AddComponent<TimerText>();
  clock->timeValue = 3;
  int completed = 0;
  double completedAt = 0;
  clock->onCountDownComplete.AddListener([&] {
    ++completed;
    completedAt = engine::Time::timeAsDouble();
  });
  Frames(1);
  const double start = engine::Time::timeAsDouble();
  clock->Run();
  std::vector<std::string> shown;
  // 300 frames are five seconds, one more than the countdown needs, so a second completion or a
  // step below zero would show.
  for (int i = 0; i < 5 * 60; ++i) {
    if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
    Frames(1);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"00:03", "00:02", "00:01", "00:00"}));
  EXPECT_EQ(completed, 1);
  // From 3 the clock shows 00:00 after three seconds and holds it for one more before completing,
  // hence 4. The tolerance is just over one frame of 1/60 s.
  EXPECT_NEAR(completedAt - start, 4.0, 0.02);
  // Setting a negative time clamps to zero, both in the value and on the label.
  clock->SetTime(-5);
  EXPECT_EQ(label->text(), "00:00");
  EXPECT_EQ(clock->timeValue, 0);
}

TEST_F(SupportTest, StopThenRunKeepsOneTickPerSecond) {
  engine::Object* o = engine::CreateObject("Clock");
  auto* label = o->AddComponent<engine::Text>();
  auto* clock = o->AddComponent<TimerText>();
  clock->timeValue = 10;
  Frames(1);
  clock->Run();
  Seconds(0.5);
  clock->Stop();
  clock->Run();  // within the same second: the stopped routine must not tick beside the new one
  // The new routine ticks at 1, 2 and 3 s, taking 10 to 7. A leftover one would also tick at 0.5,
  // 1.5 and 2.5 s and bring it down to 4.
  Seconds(3.2);
  EXPECT_EQ(label->text(), "00:07") << "three ticks in 3.2 s";
  EXPECT_EQ(clock->timeValue, 7);
}

// A stopped clock holds what it shows; the step pending in that second is not taken, not even
// the completion of its last second. Running it again goes on from there.
TEST_F(SupportTest, StopHoldsTheClockAndDropsThePendingStep) {
  // Stopped at 2.5 s, two ticks have passed and 1 is left. At 3.5 s the value is already 0 but the
  // completion, due at 4 s, is still pending; running again from 0 then completes at once.
  const struct {
    double stopAfter;  // seconds after Run() of a countdown from 3
    int held;
    bool completesOnRun;  // Run() again completes at once instead of ticking on
  } cases[] = {{0.5, 3, false}, {2.5, 1, false}, {3.5, 0, true}};
  for (const auto& c : cases) {
    engine::Object* o = engine::CreateObject("Clock");
    auto* label = o->AddComponent<engine::Text>();
    auto* clock = o->AddComponent<TimerText>();
    clock->timeValue = 3;
    int completed = 0;
    clock->onCountDownComplete.AddListener([&] { ++completed; });
    Frames(1);
    clock->Run();
    Seconds(c.stopAfter);
    clock->Stop();
    // Longer than a step, so one that survived Stop() would change the value or complete within
    // this wait.
    Seconds(3);
    EXPECT_EQ(clock->timeValue, c.held) << "stopped after " << c.stopAfter << " s";
    EXPECT_EQ(label->text(), TimerText::Format(c.held, false, false, false)) << "stopped after " << c.stopAfter << " s";
    EXPECT_EQ(completed, 0) << "stopped after " << c.stopAfter << " s";
    clock->Run();
    EXPECT_EQ(completed, c.completesOnRun ? 1 : 0) << "run again after stopping at " << c.stopAfter << " s";
    EXPECT_EQ(clock->isRunning, !c.completesOnRun);
    // Each held second takes a tick, the completion one second more, and 0.1 s is margin: 4.1 s
    // from 3. For a clock held at 0 the wait shows that it does not complete twice.
    Seconds(c.held + 1.1);
    EXPECT_EQ(completed, 1) << "run again after stopping at " << c.stopAfter << " s: completes once";
    // The listener refers to this pass's `completed`, so the clock has to go before that variable
    // does.
    engine::DestroyImmediate(o);
  }
}

TEST(CUtilsText, DoublesAreStoredAsTheShortestRoundTripText) {
  // The rows sit on both sides of the change in notation: 0.0001 is plain and 0.00001 is not;
  // fifteen whole digits are plain and 1e15 is not. Exponents carry a sign and at least two
  // digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1800000000.0, "1800000000"},  // a whole-second stamp stays plain
      {1234567890.123456789, "1234567890.1234567"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {-1.5e300, "-1.5E+300"},
  };
  for (const auto& c : cases) {
    const std::string text = CUtils::RoundTripText(c.value);
    EXPECT_EQ(text, c.text) << "for " << c.value;
    // Equality is exact on purpose: the text must give back the very same double, not a near one.
    EXPECT_EQ(std::stod(text), c.value) << text << " reads back";
  }
}

// The toast belongs to the play scene, so each test starts with that scene loaded.
class ToastTest : public testing_support::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartGame();
  }
};

TEST_F(ToastTest, MessagesQueueWithTheirTimePlusOneSecondOfHiding) {
  ASSERT_TRUE(Toast::instance);
  auto* label = Toast::instance->messageTransform->gameObject().GetComponent<engine::Text>();
  std::vector<std::pair<std::string, double>> starts;
  const double t0 = engine::Time::timeAsDouble();
  Toast::instance->ShowMessage("one", 2);
  Toast::instance->ShowMessage("two", 1.5f);
  Toast::instance->ShowMessage("three", 2);
  for (int i = 0; i < 10 * 60; ++i) {
    // Changes are found by comparing texts, so the three messages must differ. The first sample
    // must already read "one"; a leftover text would count as a fourth start.
    if (starts.empty() || starts.back().first != label->text())
      starts.emplace_back(label->text(), engine::Time::timeAsDouble() - t0);
    Frames(1);
  }
  ASSERT_EQ(starts.size(), 3u);
  // "one" takes 2 + 1 s, so "two" starts at 3.0; that takes 1.5 + 1 s, so "three" starts at 5.5
  // and is gone by 8.5, inside the ten seconds watched.
  EXPECT_NEAR(starts[1].second, 3.0, 0.05);
  EXPECT_NEAR(starts[2].second, 5.5, 0.05);
  EXPECT_FALSE(Toast::instance->isShowing) << "idle 3 s after the third started";
}

TEST_F(ToastTest, BackgroundFitsTheMessageAFrameLater) {
  Toast::instance->ShowMessage("A much longer message than the first one", 2);
  auto* label = Toast::instance->messageTransform->gameObject().GetComponent<engine::Text>();
  Frames(2);
  EXPECT_NEAR(Toast::instance->backgroundTransform->sizeDelta.x, label->preferredWidth() + 30, 0.5);
}

// A message too long for one line at its size is set smaller, so the toast stays on the screen
// with its rounded ends; the next short message has its own size back.
TEST_F(ToastTest, ALongMessageStaysInsideTheScreen) {
  auto* label = Toast::instance->messageTransform->gameObject().GetComponent<engine::Text>();
  // Taken before the long message shrinks the label, to compare with at the end.
  const float size = label->fontSize;
  Toast::instance->ShowMessage("Please wait 31536058 seconds for the next ad, or try again much later", 1);
  Seconds(0.4);  // fitted, and grown in
  const engine::Rect screen =
      Toast::instance->gameObject().parent()->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Rect back = Toast::instance->backgroundTransform->ScreenRect();
  EXPECT_GE(back.x, screen.x + Toast::kScreenMarginPoints - 0.5f) << "left end at " << back.x;
  EXPECT_LE(back.x + back.w, screen.x + screen.w - Toast::kScreenMarginPoints + 0.5f)
      << "right end at " << back.x + back.w;
  EXPECT_LE(label->preferredWidth() + Toast::kPaddingPoints, Toast::instance->backgroundTransform->sizeDelta.x + 0.5f)
      << "the text fits its background";
  Toast::instance->ShowMessage("Short", 1);
  // The long message holds the toast for 1 + 1 s. Now 2.9 s have passed since it was shown, so
  // "Short" has been up for about 0.9 s and is still in its own second.
  Seconds(2.5);
  EXPECT_EQ(label->text(), "Short");
  EXPECT_EQ(label->fontSize, size);
}

TEST_F(ToastTest, ATapOnAShowingToastStillThrows) {
  Seconds(0.6);  // the first knife is ready
  Toast::instance->ShowMessage("Press again to exit game", 2);
  Frames(2);
  const engine::Rect r = Toast::instance->backgroundTransform->ScreenRect();
  const engine::Vec2 centre = r.Center();
  // An empty background would put the tap beside the toast and prove nothing.
  ASSERT_GT(r.w, 0);
  auto* gm = game::GamePlayManager::instance.get();
  ASSERT_TRUE(gm && gm->currentKnife);
  // Press and release both arrive before a single frame, so even the quickest tap must throw.
  eng->input().InjectPointerDown(centre);
  eng->input().InjectPointerUp(centre);
  Frames(1);
  EXPECT_TRUE(gm->currentKnife->isFire) << "a tap at (" << centre.x << ", " << centre.y << ") over the toast";
}

TEST_F(ToastTest, AppleLabelFollowsTheBalanceAcrossScenes) {
  auto* label = game::GeneralFunction::intance->appleLbl.get();
  ASSERT_TRUE(label);
  game::GameManager::Apple(41);
  // The label is read with no frame in between, so the balance has to push its new value to the
  // label at once.
  EXPECT_EQ(label->text(), "41");
  engine::SceneManager::LoadScene("HomeScene");
  Frames(2);
  EXPECT_EQ(game::GeneralFunction::intance->appleLbl.get(), label) << "the first one survives";
  game::GameManager::Apple(42);
  EXPECT_EQ(label->text(), "42");
}

TEST_F(SupportTest, ActionStampsAndAvailability) {
  // The stamp is kept as text under the action's name plus "_time", and must read back as the
  // identical double.
  CUtils::SetActionTime("show_ads", 1234567890.123456789);
  EXPECT_EQ(CUtils::GetActionTime("show_ads"), 1234567890.123456789);
  EXPECT_EQ(engine::PlayerPrefs::GetString("show_ads_time"), "1234567890.1234567");
  // For an action without a stamp the last argument decides the answer. Asking with false also
  // writes a stamp, which starts the wait; a second name keeps the two cases apart.
  EXPECT_TRUE(CUtils::IsActionAvailable("never", 60, true));
  EXPECT_FALSE(CUtils::IsActionAvailable("never2", 60, false));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("never2_time"));

  CUtils::SetActionTime("show_ads");
  EXPECT_FALSE(CUtils::IsActionAvailable("show_ads", 60));
  engine::WallClock::Advance(std::chrono::seconds(61));
  EXPECT_TRUE(CUtils::IsActionAvailable("show_ads", 60));
  // A clock set back an hour: the stamp ahead of it counts as now and is rewritten, so the wait is
  // one period from now, not an hour more.
  engine::WallClock::Advance(std::chrono::seconds(-3600));
  // The stamp now lies 3539 s ahead of the clock. This query has to come first, as it rewrites the
  // stamp that the next two lines read.
  EXPECT_FALSE(CUtils::IsActionAvailable("show_ads", 60));
  EXPECT_EQ(CUtils::GetActionDeltaTime("show_ads"), 0);
  EXPECT_EQ(CUtils::GetActionTime("show_ads"), CUtils::GetCurrentTime());
  // Exactly one period after the rewritten stamp is enough: the limit itself counts as available.
  engine::WallClock::Advance(std::chrono::seconds(60));
  EXPECT_TRUE(CUtils::IsActionAvailable("show_ads", 60));
  engine::PlayerPrefs::SetString("broken_time", "");
  EXPECT_EQ(CUtils::GetActionTime("broken"), 0);
}

TEST_F(SupportTest, StoreAddressEncodesTheIdentifier) {
  EXPECT_EQ(CUtils::StoreUrl("com.example.game"), "https://play.google.com/store/apps/details?id=com.example.game");
  // Unescaped, the ampersand and the equals sign would end the id and begin another query
  // parameter.
  EXPECT_EQ(CUtils::StoreUrl("a b&c=d"), "https://play.google.com/store/apps/details?id=a%20b%26c%3Dd");
  EXPECT_FALSE(CUtils::IsGameRated());
  CUtils::SetRateGame();
  EXPECT_TRUE(CUtils::IsGameRated());
  // A stored false must win over the default of true.
  CUtils::SetBool("sound_enabled", false);
  EXPECT_FALSE(CUtils::GetBool("sound_enabled", true));
}

}  // namespace

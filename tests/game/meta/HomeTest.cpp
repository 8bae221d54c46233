/*
 * Drives the home screen, its settings panel and the rate prompt as a player would, by clicking
 * named buttons and then reading labels, toggles, toasts, sounds and the stored profile. Two
 * clocks are involved: Seconds and Frames run the game's own time, which moves fades and label
 * updates, while WallClock::Advance moves the time of day that gift and rate waits are measured
 * against. A countdown test therefore needs both, first the wall clock and then enough game time
 * for the label to refresh. Values that a scene reads while loading must be set before StartHome
 * or StartGame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/meta/MainMenu.h"
#include "game/meta/PowerUps.h"
#include "game/meta/RateGame.h"
#include "game/meta/SettingUI.h"
#include "game/run/GamePlayManager.h"
#include "game/support/Toast.h"
#include "tests/game/meta/MetaFixture.h"

using game::GameManager;
using game::MainMenu;

namespace {

using namespace std::chrono_literals;

// The helpers look up the current menu at each call, so they keep working after a scene is loaded
// again, but they need a home scene to be up first.
class HomeTest : public testing_support::MetaTest {
 protected:
  MainMenu& menu() { return *MainMenu::intance; }
  std::string GiftLabel() { return menu().giftLable->text(); }
  bool GiftReady() { return menu().giftButton->interactable(); }
};

TEST_F(HomeTest, AFreshGiftIsDueAndPaysFiftyToNinetyNine) {
  StartHome();
  EXPECT_EQ(GiftLabel(), "READY!");
  EXPECT_TRUE(GiftReady());
  Click("OnGiftClick");
  // The profile starts with 0 apples, so the total after the click is exactly what the gift paid.
  const int paid = GameManager::Apple();
  EXPECT_GE(paid, 50);
  EXPECT_LE(paid, 99);
  EXPECT_EQ(Toasts(), "You got " + std::to_string(paid) + " Oranges|");
  EXPECT_FALSE(GiftReady());
  EXPECT_EQ(GiftLabel(), "03:00:00") << "three hours to go, read as whole seconds left";
  EXPECT_TRUE(Shown("giftBlackScreen"));
  // The black screen closes by itself after roughly two seconds of game time.
  Seconds(2.1);
  EXPECT_FALSE(Shown("giftBlackScreen"));
  engine::WallClock::Advance(2s);  // the test clock moves only when told
  // The label is refreshed about once a second, so 1.1 s is enough for it to pick up the new time.
  Seconds(1.1);
  EXPECT_EQ(GiftLabel(), "02:59:58");
  // 02:59:58 is 10,798 s. Advancing by 10,798 - 3,725 = 7,073 s leaves 3,725 s, which is 1 h, 2
  // min and 5 s.
  engine::WallClock::Advance(2h + 59min + 58s - 3725s);
  Seconds(1.1);
  EXPECT_EQ(GiftLabel(), "01:02:05") << "3,725 s left";
  engine::WallClock::Advance(3h);
  Seconds(1.1);
  EXPECT_EQ(GiftLabel(), "READY!");
  EXPECT_TRUE(GiftReady());
}

TEST_F(HomeTest, BoosterThreeAddsOneMoreThanItsShareOfTheGift) {
  struct Case {
    int booster, gift, bonus;
  };
  // The share is rounded down and then one is added: 20% of 73 is 14.6, so 14 + 1 = 15, and 20% of
  // 95 is 19, so 19 + 1 = 20. A booster of 0 gives nothing, not even the extra one.
  for (Case c : {Case{20, 73, 15}, Case{20, 50, 11}, Case{20, 54, 11}, Case{20, 95, 20}, Case{20, 99, 20},
                 Case{0, 73, 0}, Case{35, 60, 22}})
    EXPECT_EQ(MainMenu::GiftBonus(c.booster, c.gift), c.bonus) << c.booster << "% of " << c.gift;

  GameManager::Booster3MoreFreeGift(20);
  StartHome();
  Click("OnGiftClick");
  const std::string shown = Toasts();
  const std::string first = shown.substr(0, shown.find('|'));
  // The amount starts at index 8, right after "You got ", and stoi stops at the space that follows
  // it.
  const int gift = std::stoi(first.substr(8));
  const int bonus = MainMenu::GiftBonus(20, gift);
  EXPECT_EQ(GameManager::Apple(), gift + bonus);
  // The bonus gets a toast of its own after the gift's, and the first toast is still listed
  // because reading the toasts does not clear them.
  EXPECT_EQ(Toasts(), first + "|" + std::to_string(bonus) + " EXTRA Oranges|");
}

TEST_F(HomeTest, AStoredGiftTimeThatDoesNotDecodeLeavesTheGiftDue) {
  for (const char* bad : {"garbage", "", "-5", "99999999999999999999999"}) {
    SCOPED_TRACE(bad);
    // Stored before the home screen starts. Each round replaces the good time that the previous
    // round's claim left behind.
    engine::PlayerPrefs::SetString("LastBonusTime", bad);
    StartHome();
    EXPECT_EQ(GiftLabel(), "READY!");
    ASSERT_TRUE(GiftReady());
    Click("OnGiftClick");
    EXPECT_EQ(GiftLabel(), "03:00:00") << "collecting stores a good time";
    EXPECT_NO_THROW(GameManager::NextGiftTime());
  }
}

// Claimed while the "READY!" blink fades out, the new countdown shows at once.
TEST_F(HomeTest, AGiftClaimedDuringTheReadyBlinkShowsItsCountdownAtOnce) {
  StartHome();
  Seconds(1.3);  // the second tick's blink is fading out
  // Makes sure the claim really falls inside the fade; with a fully visible label the loop below
  // would prove nothing.
  ASSERT_LT(menu().giftLableCanvasGroup->alpha(), 1.0f);
  Click("OnGiftClick");
  // Every frame is checked, since a fade still running after the claim would hide the label only
  // later.
  for (int frame = 0; frame < 50; ++frame) {
    Frames(1);
    ASSERT_EQ(menu().giftLableCanvasGroup->alpha(), 1.0f) << "hidden " << frame + 1 << " frames after the claim";
  }
}

// A gift taken at a moment the clock has not reached (a clock set back) counts as taken now.
TEST_F(HomeTest, AGiftTimeFurtherOffThanOneIntervalCountsAsTakenNow) {
  for (const auto ahead : {std::chrono::hours(1), std::chrono::hours(24 * 365)}) {
    SCOPED_TRACE(ahead.count());
    // The gift interval is three hours, so the stored moments lie four hours, and a year and three
    // hours, ahead. Both are cut to three hours from now.
    GameManager::NextGiftTime(engine::WallClock::Now() + 3h + ahead);
    StartHome();
    EXPECT_EQ(GiftLabel(), "03:00:00");
    EXPECT_EQ(GameManager::NextGiftTime(), engine::WallClock::Now() + 3h) << "rewritten";
  }
  GameManager::NextGiftTime(engine::WallClock::Now() + 2h);
  StartHome();
  EXPECT_EQ(GiftLabel(), "02:00:00") << "a wait within the interval is kept";
}

TEST_F(HomeTest, TheCountdownShowsHoursOfTheDayMinutesAndSeconds) {
  using engine::Ticks;
  EXPECT_EQ(MainMenu::Countdown(2h + 5min + 9s + 700ms), "02:05:09");
  // One millisecond short of three hours shows 02:59:59, because parts of a second are dropped and
  // not rounded.
  EXPECT_EQ(MainMenu::Countdown(3h - std::chrono::duration_cast<Ticks>(1ms)), "02:59:59");
  EXPECT_EQ(MainMenu::Countdown(25h + 1min), "01:01:00") << "whole days are not shown";
  EXPECT_EQ(MainMenu::Countdown(Ticks{0}), "00:00:00");
}

TEST_F(HomeTest, TheRecordLineIsCurrentEachTimeTheHomeScreenLoads) {
  StartHome();
  // The stage number is the TotalBosses value, which is 1 in a fresh profile.
  EXPECT_EQ(menu().scoreText->text(), "STAGE  1 \u272a  BEST SCORE 0");
  GameManager::HighScore(42);
  GameManager::TotalBosses(3);
  // Leaving for the play scene and coming back builds the home screen again, so the line has to be
  // made from the values just stored.
  engine::SceneManager::LoadScene("GameScene");
  Frames(2);
  engine::SceneManager::LoadScene("HomeScene");
  Frames(2);
  EXPECT_EQ(menu().scoreText->text(), "STAGE  3 \u272a  BEST SCORE 42");
}

TEST_F(HomeTest, TheButtonsOpenTheirWindowsAndPlayFadesIntoTheRun) {
  StartHome();
  Click("OpenSettingUI");
  EXPECT_TRUE(Shown("UIParent"));
  Click("CloseSettingUI");
  EXPECT_FALSE(Shown("UIParent"));
  Click("OpenShopUI");
  EXPECT_TRUE(Shown("shopUIParent"));
  Click("CloseShopUI");
  EXPECT_FALSE(Shown("shopUIParent"));
  Click("RateGame");
  EXPECT_FALSE(game::CUtils::IsGameRated()) << "the home rate button only opens the store";
  Click("OpenPowerUpsWindow");
  ASSERT_TRUE(game::PowerUps::instance);
  EXPECT_TRUE(game::PowerUps::instance->uiPanel->activeInHierarchy());
  game::PowerUps::instance->ClosePanel();
  Click("OnPlayClick");
  // One second of game time covers the fade and the scene change behind it.
  Seconds(1.0);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "GameScene");
}

TEST_F(HomeTest, SoundOffIsSilentAndSoundOnClicks) {
  StartHome();
  ASSERT_TRUE(game::SettingUI::intance->soundToggle->isOn());
  ASSERT_TRUE(game::SettingUI::intance->vibrationToggle->isOn());
  Click("OpenSettingUI");
  // Taken after the panel is opened, so the click sound of that button is not counted.
  size_t mark = Mark();
  Click("soundToggle");
  EXPECT_FALSE(GameManager::Sound());
  // The fallback is the opposite of the expected value, so a key that was never written fails the
  // check.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound", 1), 0);
  // The switch takes effect before the click sound is due, which makes switching off silent and
  // switching on audible.
  EXPECT_EQ(PlayedSince(mark, "button_click"), 0);
  mark = Mark();
  Click("soundToggle");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound", 0), 1);
  EXPECT_EQ(PlayedSince(mark, "button_click"), 1);

  // The shaking camera is how the test sees a vibration.
  engine::Camera* camera = engine::Camera::main();
  Click("vibrationToggle");
  EXPECT_FALSE(GameManager::Vibration());
  EXPECT_FALSE(camera->shaking()) << "switching off does not vibrate";
  Click("vibrationToggle");
  EXPECT_TRUE(GameManager::Vibration());
  EXPECT_TRUE(camera->shaking());
}

// The music heard now: the clips on the music bus that sound.
std::vector<std::string> MusicHeard(const engine::Audio& audio) {
  // A voice that is muted or at zero volume may still be playing, but it is not counted as heard.
  std::vector<std::string> heard;
  for (const engine::PlayingSound& voice : audio.Playing())
    if (voice.bus == engine::AudioBus::Music && !voice.muted && voice.volume > 0) heard.push_back(voice.clipName);
  return heard;
}

// MUSIC gates only the music, at once, is kept in the profile, and its icon shows it; SOUND's icon
// shows its switch too.
TEST_F(HomeTest, TheMusicSwitchSilencesOnlyTheMusicAndTheIconsFollowTheSwitches) {
  StartHome();
  Seconds(2.0);
  // The whole list is compared, so a second track sounding at the same time would fail as well.
  const std::vector<std::string> home{"music_home"};
  ASSERT_EQ(MusicHeard(eng->audio()), home);
  game::SettingUI& panel = *game::SettingUI::intance;
  ASSERT_TRUE(panel.musicToggle->isOn());
  Click("OpenSettingUI");
  size_t mark = Mark();
  Click("musicToggle");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("music_enabled", 1), 0);
  // No game time passes between the click and this check, so a slow fade-out would not be enough.
  EXPECT_TRUE(MusicHeard(eng->audio()).empty()) << "the music stops at once";
  EXPECT_EQ(PlayedSince(mark, "button_click"), 1) << "the effects still sound";
  EXPECT_TRUE(GameManager::Sound());
  EXPECT_EQ(panel.musicIcon->sprite(), "Sprites/UI/music_off");

  // The reference above belongs to the first scene's panel. From here on the panel is looked up
  // again through the static instance.
  engine::SceneManager::LoadScene("HomeScene");
  Seconds(2.0);
  EXPECT_TRUE(MusicHeard(eng->audio()).empty()) << "kept off in the next scene";
  EXPECT_FALSE(game::SettingUI::intance->musicToggle->isOn());
  EXPECT_EQ(game::SettingUI::intance->musicIcon->sprite(), "Sprites/UI/music_off");
  Click("OpenSettingUI");
  Click("musicToggle");
  Seconds(2.0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("music_enabled", 0), 1);
  EXPECT_EQ(MusicHeard(eng->audio()), home) << "back when switched on";
  EXPECT_EQ(game::SettingUI::intance->musicIcon->sprite(), "Sprites/UI/music_on");

  Click("soundToggle");
  EXPECT_EQ(game::SettingUI::intance->soundIcon->sprite(), "Sprites/UI/sound_off");
  EXPECT_EQ(MusicHeard(eng->audio()), home) << "SOUND leaves the music alone";
  engine::SceneManager::LoadScene("HomeScene");
  Seconds(2.0);
  EXPECT_EQ(MusicHeard(eng->audio()), home) << "SOUND off leaves the music on in the next scene";
  EXPECT_TRUE(game::SettingUI::intance->musicToggle->isOn()) << "and its switch";
  EXPECT_EQ(game::SettingUI::intance->musicIcon->sprite(), "Sprites/UI/music_on");
  Click("OpenSettingUI");
  Click("soundToggle");
  EXPECT_EQ(game::SettingUI::intance->soundIcon->sprite(), "Sprites/UI/sound_on");
}

TEST_F(HomeTest, StoredSwitchesShowOnTheToggles) {
  GameManager::Sound(false);
  // A stored 2 reads as off but differs from the 0 that switching off writes, so a toggle that
  // saved its state while being set up would show.
  engine::PlayerPrefs::SetInt("GameVibration", 2);
  StartHome();
  EXPECT_FALSE(game::SettingUI::intance->soundToggle->isOn());
  EXPECT_FALSE(game::SettingUI::intance->vibrationToggle->isOn());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GameVibration", 0), 2) << "showing writes nothing";
}

TEST_F(HomeTest, DismissingTheRatePromptKeepsItAwayForADay) {
  // The prompt needs some XP before it can be due.
  GameManager::XP(10);
  StartGame();
  EXPECT_TRUE(game::RateGame::IsDue()) << "fresh profile with XP";
  game::RateGame::instance->ShowPanel();
  EXPECT_TRUE(Shown("uiPanel"));
  Click("ClosePanel");
  EXPECT_FALSE(Shown("uiPanel"));
  // One second short of a day the prompt still waits; the two seconds added next put it one second
  // past.
  engine::WallClock::Advance(24h - 1s);
  EXPECT_FALSE(game::RateGame::IsDue());
  engine::WallClock::Advance(2s);
  EXPECT_TRUE(game::RateGame::IsDue());

  game::RateGame::instance->ShowPanel();
  Click("RateGameClick");
  EXPECT_TRUE(game::CUtils::IsGameRated());
  EXPECT_FALSE(Shown("uiPanel"));
  // Far beyond the one-day wait, so only the rated mark can be holding the prompt back.
  engine::WallClock::Advance(48h);
  EXPECT_FALSE(game::RateGame::IsDue()) << "rated: never again";
}

// After a clock set back a year the stored wait lies a year and a day ahead; it counts as set now.
TEST_F(HomeTest, ARateWaitLongerThanADayLastsADayFromNow) {
  GameManager::XP(10);
  StartGame();
  GameManager::NextRateUsQuery(engine::WallClock::Now() + 24h * 366);
  EXPECT_FALSE(game::RateGame::IsDue());
  // Asking IsDue is what rewrites the stored time, so that call has to come before this check.
  EXPECT_EQ(GameManager::NextRateUsQuery(), engine::WallClock::Now() + 24h) << "rewritten";
  engine::WallClock::Advance(24h + 1s);
  EXPECT_TRUE(game::RateGame::IsDue());
}

TEST_F(HomeTest, TheRatePromptWaitsForXpAndAnUnreadableWaitCountsAsOver) {
  StartGame();
  EXPECT_FALSE(game::RateGame::IsDue()) << "no XP yet";
  GameManager::XP(10);
  // Text that cannot be read as a time must not block the prompt, nor may its decoding error
  // escape from IsDue.
  engine::PlayerPrefs::SetString("RateUsQueryTime", "not a time");
  EXPECT_TRUE(game::RateGame::IsDue());
}

}  // namespace

namespace {

// The game-over view's buttons open the play scene's own shop and settings, and its home button
// returns to a home screen whose record line is current.
TEST_F(HomeTest, TheGameOverViewOpensTheShopAndSettingsAndGoesHome) {
  StartGame();
  GameManager::score(9);
  game::GamePlayManager::instance->GameOver();
  // The game-over view comes up with a delay, so its buttons can be clicked only after this wait.
  Seconds(1.5);
  ASSERT_TRUE(Shown("gameOverView"));
  Click("OpenShop");
  EXPECT_TRUE(Shown("shopUIParent"));
  Click("CloseShopUI");
  Click("SettingClick");
  EXPECT_TRUE(Shown("UIParent"));
  Click("CloseSettingUI");
  Click("BackToHome");
  Frames(3);
  ASSERT_EQ(engine::SceneManager::GetActiveSceneName(), "HomeScene");
  // The run's score of 9 beats the fresh record of 0 and is stored by the time the home screen
  // loads. No boss was beaten, so the stage stays at 1.
  EXPECT_EQ(menu().scoreText->text(), "STAGE  1 \u272a  BEST SCORE 9");
}

}  // namespace

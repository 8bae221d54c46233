/*
 * Plays a run to its end in the play scene and checks what follows: the offer to continue for a
 * video, the game over view, its buttons, the reported events and the skip button. A test starts a
 * run, then either strikes a knife or calls GameOver() directly, and reads the result from the
 * scene's views and labels. Tests that want the offer install a fake video after StartGame,
 * because its hooks sit on the running manager. Time moves only through Frames and Seconds, so a
 * check made right after a call sees what that call did at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "game/knife/Knife.h"
#include "game/level/Circle.h"
#include "game/meta/KnifeShop.h"
#include "game/meta/RateGame.h"
#include "game/meta/SettingUI.h"
#include "game/run/GamePlayManager.h"
#include "game/support/SoundManager.h"
#include "tests/game/run/RunFixture.h"
#include "tests/support/RecordingAnalytics.h"

using game::GameManager;
using game::GamePlayManager;

namespace {

// A rewarded video the test drives: it is loaded while `loaded`, and showing it keeps the
// reward and close actions for the test to call in the order it wants. Installed on the running
// play scene, and gone with it.
struct FakeVideo {
  // Clearing this between the offer and the press plays a video that was lost in the meantime.
  bool loaded = true;
  int shown = 0;
  std::function<void()> onReward, onClose;

  // The hooks capture this object's address, so it has to outlive the scene it is installed on.
  // Being a fixture member gives it that, and assigning a fresh FakeVideo to it resets the state
  // without breaking the hooks.
  void Install() {
    GamePlayManager& gm = *GamePlayManager::instance;
    gm.rewardedVideo.loaded = [this] { return loaded; };
    gm.rewardedVideo.show = [this](std::function<void()> reward, std::function<void()> close) {
      ++shown;
      // The actions are only stored here. Nothing happens in the game until the test calls one,
      // which lets it choose their order and the time between them.
      onReward = std::move(reward);
      onClose = std::move(close);
    };
  }
};

class GameOverTest : public testing_support::RunTest {
 protected:
  // Ends the run the way play does: a thrown knife strikes a knife in the log.
  void StrikeAndWait() {
    // The knife has to be in place before the throw. Strike then calls the collision handler
    // directly, so the hit does not depend on where the log has turned to.
    game::Knife& knife = ReadyKnife();
    gm().Throw();
    Strike(knife);
    // The game over comes a moment after the strike, and this wait is long enough to cover it.
    Seconds(0.55);
  }
  size_t PlaysOf(const std::string& clip) {
    size_t n = 0;
    // The comparison adds 1 for a matching clip and 0 for another.
    for (const auto& r : eng->audio().Recorded()) n += r.clipName == clip;
    return n;
  }
  FakeVideo video;
};

TEST_F(GameOverTest, WithoutAVideoTheGameOverViewComesAtOnce) {
  StartGame();
  GameManager::score(6);
  StrikeAndWait();
  EXPECT_TRUE(GameManager::isGameOver);
  EXPECT_FALSE(Shown(gm().adsShowView));
  EXPECT_TRUE(Shown(gm().gameOverView));
  EXPECT_EQ(gm().gameOverSocreLbl->text(), "6");
  EXPECT_EQ(gm().gameOverStageLbl->text(), "Stage 1");
  EXPECT_FALSE(Shown(gm().SkipLevelButton));
  EXPECT_TRUE(Shown(gm().OpenShopButton)) << "the play scene carries the knife shop";
  EXPECT_TRUE(Shown(gm().SettingClickButton));
  EXPECT_EQ(GameManager::HighScore(), 6);
}

// The marker shows when the score is at least the old best, so 5 against 5 counts and so does 0
// against 0, while 4 against 5 does not. The stored best never drops: it stays 5 after a 4 and
// becomes 6 after a 6.
TEST_F(GameOverTest, NewBestMarkerCountsATie) {
  struct Case {
    int score, best;
    bool marker;
    int bestAfter;
  };
  for (const Case c : {Case{0, 0, true, 0}, Case{4, 5, false, 5}, Case{5, 5, true, 5}, Case{6, 5, true, 6}}) {
    StartGame();
    GameManager::HighScore(c.best);
    GameManager::score(c.score);
    gm().GameOver();
    EXPECT_EQ(Shown(gm().newBestScore), c.marker) << "score " << c.score << " best " << c.best;
    EXPECT_EQ(GameManager::HighScore(), c.bestAfter) << "score " << c.score << " best " << c.best;
  }
}

// The boss total of 4 and the stage of 7 differ on purpose, so a label built from the wrong count
// would read "Stage 4" and fail.
TEST_F(GameOverTest, TheStageLineShowsTheRunsStageNotTheBossCount) {
  GameManager::TotalBosses(4);
  StartGame({false, 7});
  gm().GameOver();
  EXPECT_EQ(gm().gameOverStageLbl->text(), "Stage 7");
}

TEST_F(GameOverTest, TheOfferDrainsItsRingAndExpiresAfterTenSeconds) {
  StartGame();
  video.Install();
  GameManager::score(12);
  gm().GameOver();
  // Taken right after the offer opens, so the expiry below is measured from the opening and not
  // from the start of the scene.
  const double opened = engine::Time::timeAsDouble();
  ASSERT_TRUE(Shown(gm().adsShowView));
  EXPECT_FALSE(Shown(gm().gameOverView));
  EXPECT_EQ(gm().adSocreLbl->text(), "12");
  EXPECT_FLOAT_EQ(gm().adTimerImage->fillAmount(), 1.0f);
  EXPECT_TRUE(game::SoundManager::instance->efxSource->isPlaying()) << "the countdown ticks";
  Seconds(0.15);
  // The expected values fit a ring that loses 0.01 every 0.1 s: one step by 0.15 s leaves 0.99,
  // and 51 steps by 5.15 s leave 0.49. The second check allows one step either way.
  EXPECT_NEAR(gm().adTimerImage->fillAmount(), 0.99f, 1e-5f);
  Seconds(5.0);
  EXPECT_NEAR(gm().adTimerImage->fillAmount(), 0.49f, 0.011f);
  while (Shown(gm().adsShowView) && engine::Time::timeAsDouble() - opened < 12) Frames(1);
  // The loop above gives up at 12 s, so an offer that stays open fails here instead of hanging the
  // test.
  EXPECT_NEAR(engine::Time::timeAsDouble() - opened, 10.1, 0.05);
  EXPECT_TRUE(Shown(gm().gameOverView));
  EXPECT_FALSE(game::SoundManager::instance->efxSource->isPlaying());
  // Running out of time must not start the video by itself.
  EXPECT_EQ(video.shown, 0);
}

// The tick sounds through the whole countdown, one a second, and stops when the offer expires.
TEST_F(GameOverTest, TheCountdownTicksThroughTheOffer) {
  StartGame();
  video.Install();
  gm().GameOver();
  engine::AudioSource& ticks = *game::SoundManager::instance->efxSource;
  ASSERT_TRUE(ticks.clip);
  EXPECT_EQ(ticks.clip->name(), "countdown_ticks");
  // The tenth tick starts at 9 s, so a clip holding all ten is longer than that.
  EXPECT_GT(ticks.clip->length(), 9.0f) << "a tick at each of the ten seconds";
  EXPECT_LT(ticks.clip->length(), 10.1f) << "over before the offer expires";
  Seconds(8.5);
  EXPECT_TRUE(ticks.isPlaying()) << "still ticking in the last seconds";
  // Brings the total to 10.5 s, past the expiry at about 10.1 s.
  Seconds(2.0);
  EXPECT_FALSE(Shown(gm().adsShowView));
  EXPECT_FALSE(ticks.isPlaying());
}

TEST_F(GameOverTest, DecliningStopsTheTickClicksAndEndsTheRun) {
  StartGame();
  video.Install();
  gm().GameOver();
  Seconds(1);
  // Counted just before the press, so clicks recorded earlier do not matter and exactly one more
  // is expected.
  const size_t clicks = PlaysOf("button_click");
  Click("CancleAdsShow");
  EXPECT_FALSE(Shown(gm().adsShowView));
  EXPECT_TRUE(Shown(gm().gameOverView));
  EXPECT_FALSE(game::SoundManager::instance->efxSource->isPlaying());
  EXPECT_EQ(PlaysOf("button_click"), clicks + 1);
  // A countdown still running would take about 0.1 off the ring during the next second, so an
  // unchanged value shows that it ended with the offer.
  const float fill = gm().adTimerImage->fillAmount();
  Seconds(1);
  EXPECT_FLOAT_EQ(gm().adTimerImage->fillAmount(), fill) << "the countdown stopped";
}

TEST_F(GameOverTest, AContinueKeepsTheLogItsKnivesAndTheScoreAndGivesTheKnifeBack) {
  StartGame();
  video.Install();
  // With the rim emptied, the knife thrown below lands in the log, and it is the one entry
  // hitedKnife is expected to hold.
  game::Circle& log = QuietLog();
  game::Knife& first = ReadyKnife();
  gm().Throw();
  // Waits at most 60 frames for the hit, and the assertion after it reports a throw that never
  // landed.
  for (int i = 0; i < 60 && log.hitedKnife.empty(); ++i) Frames(1);
  ASSERT_EQ(log.hitedKnife.size(), 1u) << "the first knife sticks";
  (void)first;
  // Read after the first hit, so the comparison further down covers both the points kept through
  // the continue and none gained by the fatal strike.
  const int score = GameManager::score();
  StrikeAndWait();
  ASSERT_TRUE(Shown(gm().adsShowView));
  // Two knives have been spawned, the one that stuck and the one that failed. The continue takes
  // this back to 1, and the replacement raises it to 2 again.
  EXPECT_EQ(gm().totalSpawnKnife(), 2);
  // Sets the amount a refill gives, so the check on Lives() has a known number to meet.
  game::GameStringConstants::livesCount = 3;
  Click("OnShowAds");
  EXPECT_TRUE(Shown(gm().adsShowView)) << "the offer stays up while the video plays";
  ASSERT_EQ(video.shown, 1);
  video.onReward();
  video.onClose();
  EXPECT_FALSE(Shown(gm().adsShowView));
  EXPECT_FALSE(Shown(gm().gameOverView));
  EXPECT_FALSE(GameManager::isGameOver);
  EXPECT_EQ(gm().currentCircle.get(), &log) << "the same log goes on";
  EXPECT_EQ(log.hitedKnife.size(), 1u);
  EXPECT_EQ(GameManager::score(), score);
  EXPECT_EQ(gm().totalSpawnKnife(), 1) << "the failed knife is given back";
  EXPECT_EQ(GameManager::Lives(), 3) << "a continue refills the lives";
  Seconds(2.1);  // the struck knife fades out of the spawn point
  ASSERT_TRUE(gm().currentKnife);
  EXPECT_FALSE(gm().currentKnife->isFire);
  EXPECT_EQ(gm().totalSpawnKnife(), 2) << "a new knife slid in";
  EXPECT_TRUE(Shown(gm().SkipLevelButton)) << "the run goes on with its skip button";
}

// A video watched to the end continues the run whichever of its two events comes first; one
// closed early (no reward, or a reward long after the close) ends it.
TEST_F(GameOverTest, RewardAndCloseInEitherOrderGiveTheSameOutcome) {
  struct Case {
    const char* order;
    bool rewardFirst;
    bool reward;                // whether a reward comes at all
    double rewardAfterSeconds;  // after the close, when it comes second
    bool continued;
  };
  // Just past the time in which a reward may still follow the close, so a reward sent then must be
  // refused.
  const double late = static_cast<double>(GamePlayManager::kLateRewardSeconds) + 0.2;
  for (const Case c : {Case{"reward then close", true, true, 0, true}, Case{"close then reward", false, true, 0, true},
                       Case{"close, reward a frame later", false, true, 0.02, true},
                       Case{"close, reward long after", false, true, late, false},
                       Case{"close without reward", false, false, 0, false}}) {
    // Sets the shown count back to 0, so each case can expect exactly one showing. It also drops
    // the actions kept from the previous case.
    video = {};
    StartGame();
    video.Install();
    ReadyKnife();
    gm().GameOver();
    gm().OnShowAds();
    ASSERT_EQ(video.shown, 1) << c.order;
    if (c.rewardFirst) {
      video.onReward();
      video.onClose();
    } else {
      video.onClose();
      if (c.rewardAfterSeconds > 0) Seconds(c.rewardAfterSeconds);
      if (c.reward) video.onReward();
    }
    // A close without a reward is not settled at once, since the reward may still come. Waiting
    // out that time makes the outcome final in each case.
    Seconds(late);
    EXPECT_EQ(!GameManager::isGameOver, c.continued) << c.order;
    EXPECT_EQ(Shown(gm().gameOverView), !c.continued) << c.order;
    EXPECT_FALSE(Shown(gm().adsShowView)) << c.order;
    // The one continue counts as used only when it was granted, so a video closed early does not
    // spend it.
    EXPECT_EQ(gm().usedAdContinue, c.continued) << c.order;
  }
}

// The fake video is still loaded at the second game over, so it is the used continue that keeps
// the offer away. The reward alone brings the run back here, without a close.
TEST_F(GameOverTest, ASecondGameOverAfterAContinueGoesStraightToTheView) {
  StartGame();
  video.Install();
  gm().GameOver();
  gm().OnShowAds();
  video.onReward();
  ASSERT_FALSE(GameManager::isGameOver);
  gm().GameOver();
  EXPECT_FALSE(Shown(gm().adsShowView));
  EXPECT_TRUE(Shown(gm().gameOverView));
  EXPECT_EQ(video.shown, 1);
}

TEST_F(GameOverTest, AVideoGoneWhenWatchIsPressedEndsTheRun) {
  StartGame();
  video.Install();
  gm().GameOver();
  // The offer opened while a video was ready. The press has to ask again, and with nothing to show
  // it goes to the game over view rather than leaving the player on the offer.
  video.loaded = false;
  gm().OnShowAds();
  EXPECT_EQ(video.shown, 0);
  EXPECT_FALSE(Shown(gm().adsShowView));
  EXPECT_TRUE(Shown(gm().gameOverView));
}

// The design event goes out whether or not hasAnalyticsService is set, while the named event needs
// the flag. Stage 7 is carried as the float value 7 in the first and as an integer parameter in
// the second.
TEST_F(GameOverTest, GameOverReportsTheStageToBothServices) {
  for (bool ready : {true, false}) {
    testing_support::RecordingAnalytics analytics;
    StartGame({false, 7});
    game::GameStringConstants::hasAnalyticsService = ready;
    gm().GameOver();
    ASSERT_FALSE(analytics.design.empty());
    EXPECT_EQ(analytics.design.back(), (testing_support::RecordingAnalytics::Event{"Game Over", 7.0f, "", {}}));
    // Checks the name as well as the count, because a run start can leave a named event of its own
    // when the flag is on.
    const bool sent = !analytics.named.empty() && analytics.named.back().name == "game_over";
    EXPECT_EQ(sent, ready);
    if (sent) {
      EXPECT_EQ(analytics.named.back().parameter, "stage");
      EXPECT_EQ(analytics.named.back().intValue, 7);
    }
  }
}

TEST_F(GameOverTest, ARunStartIsReportedToBothServices) {
  for (bool ready : {false, true}) {
    // Made before StartGame so that it is there to record the start event, and made anew in each
    // pass so that the counts begin at zero.
    testing_support::RecordingAnalytics analytics;
    game::GameStringConstants::hasAnalyticsService = ready;
    StartGame();
    Frames(1);
    ASSERT_EQ(analytics.design.size(), 1u) << "ready " << ready;
    EXPECT_EQ(analytics.design[0], (testing_support::RecordingAnalytics::Event{"Start Game", 1.0f, "", {}}));
    EXPECT_EQ(analytics.named.size(), ready ? 1u : 0u);
    if (ready) {
      EXPECT_EQ(analytics.named[0].name, "start_new_game");
    }
  }
}

TEST_F(GameOverTest, RestartStartsAFreshRunAndHomeGoesHome) {
  StartGame();
  // Gives the restart something to clear, as a score of 0 would look the same before and after.
  GameManager::score(9);
  gm().GameOver();
  Click("RestartGame");
  Frames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "GameScene");
  EXPECT_EQ(GameManager::score(), 0);
  EXPECT_FALSE(GameManager::isGameOver);
  EXPECT_FALSE(Shown(gm().gameOverView));
  // gm() looks up the instance on each call, so this reaches the manager of the reloaded scene.
  gm().GameOver();
  Click("BackToHome");
  Frames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "HomeScene");
}

TEST_F(GameOverTest, ShopAndSettingsButtonsAppearOnceTheirScreensExist) {
  StartGame();
  gm().GameOver();
  Click("OpenShop");
  EXPECT_TRUE(Shown(game::KnifeShop::intance->shopUIParent));
  // Click requires its button to be active, so this also shows that the settings button stays
  // active with the shop open.
  Click("SettingClick");
  EXPECT_TRUE(Shown(game::SettingUI::intance->UIParent));

  StartGame();
  Frames(1);  // a reloaded scene starts on the frame after its load
  engine::DestroyImmediate(&game::KnifeShop::intance->gameObject());
  engine::DestroyImmediate(&game::SettingUI::intance->gameObject());
  gm().GameOver();
  EXPECT_TRUE(Shown(gm().gameOverView));
  EXPECT_FALSE(Shown(gm().OpenShopButton)) << "no shop, no shop button";
  EXPECT_FALSE(Shown(gm().SettingClickButton)) << "no settings, no settings button";
}

TEST_F(GameOverTest, RateMarksTheGameRatedAndClosesTheRatePrompt) {
  StartGame();
  // Opened first, so that the last check sees a panel being closed and not one that was never
  // shown.
  game::RateGame::instance->ShowPanel();
  gm().GameOver();
  // Without this, a rating left over from earlier would let the check after the click pass for
  // nothing.
  ASSERT_FALSE(game::CUtils::IsGameRated());
  Click("RateGame");
  EXPECT_TRUE(game::CUtils::IsGameRated());
  EXPECT_FALSE(Shown(game::RateGame::instance->uiPanel));
}

TEST_F(GameOverTest, ShareSendsItsEventOnlyWhenTheServiceIsReady) {
  testing_support::RecordingAnalytics analytics;
  StartGame();
  gm().GameOver();
  Click("ShareClick");
  EXPECT_TRUE(analytics.named.empty());
  // Turned on only after the run start and the game over, so the single named event counted below
  // can come only from the second press.
  game::GameStringConstants::hasAnalyticsService = true;
  Click("ShareClick");
  ASSERT_EQ(analytics.named.size(), 1u);
  EXPECT_EQ(analytics.named[0].name, "share_click");
}

TEST_F(GameOverTest, PrepareForAdShowsTheOverlayForTwoSeconds) {
  StartGame();
  gm().PrepareForAd();
  EXPECT_TRUE(Shown(gm().prepareForAd));
  // The checks at 1.9 s and 2.1 s close in on the two seconds from both sides.
  Seconds(1.9);
  EXPECT_TRUE(Shown(gm().prepareForAd));
  Seconds(0.2);
  EXPECT_FALSE(Shown(gm().prepareForAd));
}

TEST_F(GameOverTest, SkippingTwiceQuicklyLeavesOneLog) {
  StartGame();
  gm().SkipLevelButtonClick();
  // Three frames later the change of log is still under way. A second press that counted would put
  // the stage at 3 and could leave two logs.
  Frames(3);
  gm().SkipLevelButtonClick();
  Seconds(1);
  EXPECT_EQ(LogCount(), 1);
  EXPECT_EQ(GameManager::Stage(), 2) << "the second press was ignored";
  gm().SkipLevelButtonClick();
  Seconds(1);
  EXPECT_EQ(GameManager::Stage(), 3) << "once the next log is up, skip works again";
}

TEST_F(GameOverTest, SkipAfterTheFatalStrikeDoesNotMoveTheLostRunOn) {
  StartGame();
  game::Knife& knife = ReadyKnife();
  gm().Throw();
  Strike(knife);
  // Falls between the strike and the game over that follows it, when the run is already lost but
  // the view is not up yet.
  gm().SkipLevelButtonClick();
  Seconds(0.55);
  EXPECT_EQ(GameManager::Stage(), 1);
  EXPECT_TRUE(Shown(gm().gameOverView));
  EXPECT_EQ(gm().gameOverStageLbl->text(), "Stage 1");
}

}  // namespace

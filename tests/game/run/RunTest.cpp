/*
 * Plays the run scene frame by frame and checks how a run moves on: how many knives a log gets,
 * what the last knife, a strike, an apple or a miss leads to, and what the HUD shows. A test sets
 * values the start must see, such as lives or keys, before StartGame, then acts through the
 * controller's Throw or hands ready-made knives straight to the log's OnKnifeStuck, which skips
 * the flight. Results are read from GameManager's static values and the controller's fields.
 * Delayed effects are bracketed by stepping game time to just before and just after the moment
 * they are due.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/knife/Knife.h"
#include "game/knife/KnifeCounter.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "tests/game/run/RunFixture.h"

using game::Circle;
using game::GameManager;
using game::GamePlayManager;
using game::Knife;

using testing_support::RunTest;

namespace {

TEST_F(RunTest, RapidTapsNeverMakeMoreKnivesThanTheLogNeeds) {
  StartGame();
  int most = 0;
  for (int i = 0; i < 600 && !GameManager::isGameOver; ++i) {
    gm().Throw();
    Frames(1);
    // Without a current log there is no total to compare with, so such frames only pass the time.
    if (!gm().currentCircle) continue;
    most = std::max(most, gm().totalSpawnKnife());
    ASSERT_LE(gm().totalSpawnKnife(), gm().currentCircle->totalKnife) << "frame " << i;
  }
  // Keeps the bound from passing on an idle run: with at most one knife ever spawned, the limit
  // would hold without having been tried.
  EXPECT_GT(most, 1);
}

TEST_F(RunTest, LastKnifeAddsOneLevelAndMovesOnAfterTheShatter) {
  StartGame();
  Circle& log = QuietLog();
  const int level = GameManager::Level();
  // Each call counts as one landed knife and one point, so totalKnife calls fill the log within a
  // single frame.
  for (int i = 0; i < log.totalKnife; ++i) {
    engine::Object* k = engine::Instantiate(gm().knifePrefab);
    k->GetComponent<Knife>()->isFire = true;
    log.OnKnifeStuck(k->GetComponent<Knife>());
  }
  // No frame has passed since the last knife, so the level checked next must have been added
  // inside OnKnifeStuck itself and not by the later stage change.
  const double fifth = engine::Time::timeAsDouble();
  EXPECT_EQ(GameManager::Level(), level + 1);
  EXPECT_EQ(GameManager::score(), log.totalKnife);
  while (GameManager::Stage() == 1 && engine::Time::timeAsDouble() - fifth < 3) Frames(1);
  // The wait gives up after 3 s, so a stage that never changes fails the checks below instead of
  // hanging the run.
  const double after = engine::Time::timeAsDouble() - fifth;
  EXPECT_NEAR(after, 1.52, 0.03) << "NextLevel runs 1.52 s after the last knife";
  EXPECT_EQ(GameManager::Stage(), 2);
  EXPECT_EQ(GameManager::Level(), level + 1) << "counted once";
  EXPECT_EQ(GameManager::TotalLevels(), 1);
}

TEST_F(RunTest, StrikeWithALifeHeldOffersTheSameKnifeAgain) {
  GameManager::Lives(2);
  StartGame();
  Knife& first = ReadyKnife();
  gm().Throw();
  Strike(first);
  EXPECT_FALSE(GameManager::isGameOver);
  EXPECT_EQ(GameManager::Lives(), 1);
  EXPECT_EQ(gm().totalSpawnKnife(), 0) << "the icon shows as still to be thrown";
  auto& icons = game::KnifeCounter::intance->iconList;
  EXPECT_EQ(icons.front()->GetComponent<engine::Image>()->color(), game::KnifeCounter::intance->activeColor);
  // The Ref turns false once its object is gone, which the plain reference `first` can't tell;
  // `first` must not be used after the removal.
  engine::Ref<engine::Object> struck(&first.gameObject());
  // 0.45 s and then 0.65 s after the strike lie on either side of the 0.5 s removal.
  Seconds(0.45);
  EXPECT_TRUE(struck);
  Seconds(0.2);
  EXPECT_FALSE(struck) << "faded out and removed after 0.5 s";
  Knife& again = ReadyKnife();
  // The spawn count went back to 0 with the strike, so the replacement is numbered 1 again.
  EXPECT_EQ(again.gameObject().name, "Knife1");
}

TEST_F(RunTest, StrikeWithoutLifeEndsTheRunHalfASecondLater) {
  StartGame();
  // A score above zero is needed to see game over happen: the high score stays 0 until then and
  // becomes 3 with it.
  GameManager::score(3);
  Knife& knife = ReadyKnife();
  gm().Throw();
  Strike(knife);
  EXPECT_TRUE(GameManager::isGameOver);
  Seconds(0.45);
  EXPECT_EQ(GameManager::HighScore(), 0) << "game over not yet called";
  Seconds(0.1);
  EXPECT_EQ(GameManager::HighScore(), 3);
  // 0.45 + 0.1 + 1.6 makes 2.15 s since the strike, just past the 2 s after which the knife must
  // be gone.
  Seconds(1.6);
  EXPECT_EQ(gm().KnifeSpawnPoint->childCount(), 0) << "the struck knife is gone after 2 s and none follows";
}

TEST_F(RunTest, KnifeThroughAnAppleAddsOneAndStillSticks) {
  StartGame();
  Circle& log = QuietLog();
  engine::Object* apple = engine::Instantiate(gm().ApplePrefab, &log.gameObject());
  // QuietLog has stopped the turning, so the apple stays at this angle, in the path of the knife
  // thrown below.
  Circle::setPosInCircle(log, *apple, 90, 0.25f, -90);
  apple->localScale = {0.9f, 0.9f, 0.9f};
  Frames(2);
  Knife& knife = ReadyKnife();
  gm().Throw();
  Seconds(0.5);
  EXPECT_EQ(GameManager::Apple(), 1);
  EXPECT_TRUE(knife.isHitted);
  // A stuck knife becomes a child of the log, which is what makes it turn along.
  EXPECT_EQ(knife.gameObject().parent(), &log.gameObject());
  EXPECT_EQ(GameManager::score(), 1);
}

TEST_F(RunTest, FlungPickupsCannotBeCollected) {
  StartGame();
  Circle& log = QuietLog();
  engine::Object* apple = engine::Instantiate(gm().ApplePrefab, &log.gameObject());
  Circle::setPosInCircle(log, *apple, 270, 0.25f, -90);
  Frames(2);
  // Filling the log makes it shatter while the apple still hangs on the rim.
  for (int i = 0; i < log.totalKnife; ++i) {
    engine::Object* k = engine::Instantiate(gm().knifePrefab);
    k->GetComponent<Knife>()->isFire = true;
    log.OnKnifeStuck(k->GetComponent<Knife>());
  }
  Frames(3);
  // Once flung, the apple has no collider to be touched with, and its body is left to the physics
  // instead of being placed by hand.
  EXPECT_FALSE(apple->GetComponent<engine::CircleCollider2D>()->enabled());
  EXPECT_FALSE(apple->GetComponent<engine::Rigidbody2D>()->isKinematic());
  EXPECT_EQ(GameManager::Apple(), 0);
}

}  // namespace

namespace {

TEST_F(RunTest, DebugStartOnStageFiveGoesStraightToABossLog) {
  StartGame({false, 5});
  EXPECT_EQ(GameManager::Stage(), 5);
  ASSERT_TRUE(gm().currentCircle);
  EXPECT_TRUE(gm().currentCircle->isBoss);
  EXPECT_FALSE(gm().SkipLevelButton->activeSelf()) << "no skipping a boss";
}

TEST_F(RunTest, KeysBelowThreeStartTheRunWithTheirIcons) {
  GameManager::Keys(2);
  StartGame();
  EXPECT_TRUE(gm().currentCircle);
  EXPECT_EQ(gm().MoneyCounter->childCount(), 2);
  // The drop from 2 keys to 1 is checked without a frame in between, so UpdateMoneys has to take
  // the extra icon out of the counter within the call.
  GameManager::Keys(1);
  gm().UpdateMoneys();
  EXPECT_EQ(gm().MoneyCounter->childCount(), 1) << "surplus icons go at once";
}

}  // namespace

namespace {

// The controller's subscription to the run values ends with it: the home scene has no HUD to
// refresh and nothing left listening.
TEST_F(RunTest, TheHudFollowsTheScoreOnlyWhileItsControllerLives) {
  StartGame();
  GameManager::score(17);
  EXPECT_EQ(gm().lblScore->text(), "17");
  // Counted while the controller still listens, so that exactly one entry fewer is expected once
  // its scene has been replaced.
  const size_t listening = GameManager::onRunValuesChanged.ListenerCount();
  engine::SceneManager::LoadScene("HomeScene");
  Frames(2);
  // Raises the event after the controller is gone; an entry left behind would be called here on a
  // destroyed object.
  GameManager::score(3);
  EXPECT_EQ(GameManager::onRunValuesChanged.ListenerCount(), listening - 1);
}

TEST_F(RunTest, HudFollowsStageLivesAndBossFights) {
  GameManager::TotalBosses(3);
  StartGame();
  auto& icons = gm().stageIcons;
  const struct {
    int stage;
    int lit;           // icons shown in the active colour
    int shown;         // icons shown at all
    const char* line;  // the stage label
  } cases[] = {{3, 3, 5, "STAGE 3"}, {5, 1, 1, "BOSS FIGHT"}, {6, 1, 5, "STAGE 3"}};
  // Stage 6 lights one icon again, as the first of a new row of five, while a boss stage shows a
  // single icon. The number in the label is not simply the stage: 3 and 6 both read "STAGE 3"
  // here. No frame is stepped, so the HUD must change within the setter.
  for (auto c : cases) {
    GameManager::Stage(c.stage);
    int lit = 0, shown = 0;
    for (auto& icon : icons) {
      shown += icon->gameObject().activeSelf();
      lit += icon->gameObject().activeSelf() && icon->color() == gm().stageIconActiveColor;
    }
    EXPECT_EQ(shown, c.shown) << "stage " << c.stage;
    EXPECT_EQ(lit, c.lit) << "stage " << c.stage;
    EXPECT_EQ(gm().lblStage->text(), c.line);
  }
  GameManager::Lives(0);
  gm().UpdateLifes();
  EXPECT_FALSE(gm().LifeCounter->activeSelf());
  GameManager::Lives(2);
  gm().UpdateLifes();
  EXPECT_TRUE(gm().LifeCounter->activeSelf());
  // With 2 lives the icons at index 0 and 1 count as lit, so index 2 is the first inactive one.
  EXPECT_EQ(gm().LifeIcons[1]->color(), gm().LifeIconActiveColor);
  EXPECT_EQ(gm().LifeIcons[2]->color(), gm().LifeIconInactiveColor);
  GameManager::score(12);
  EXPECT_EQ(gm().lblScore->text(), "12");
}

}  // namespace

namespace {

TEST_F(RunTest, AKnifeThatMissesEverythingMakesWayForTheNext) {
  StartGame();
  ReadyKnife();
  gm().Throw();
  gm().SkipLevelButtonClick();  // the log goes while the knife flies
  Seconds(1.5);
  EXPECT_EQ(GameManager::Stage(), 2);
  ASSERT_TRUE(gm().currentKnife) << "the missed knife left the screen and a new one came";
  // isFire marks a thrown knife, so false tells the newcomer from the one that missed.
  EXPECT_FALSE(gm().currentKnife->isFire);
}

}  // namespace

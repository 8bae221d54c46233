/*
 * Plays through the panel of nine reward boxes, which opens when a run starts or a stage ends with
 * at least three keys. A key opens a box, whose apples are stored at once while their icons fly to
 * the counter. When the keys run out, the panel either offers three more or closes, and then the
 * run starts afresh or the held stage advance takes place. Flights, the offer and the panel's
 * removal all take game time, so the tests step Frames or Seconds between a press and its result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/meta/RewardBox.h"
#include "game/meta/RewardBoxPanel.h"
#include "game/run/GamePlayManager.h"
#include "game/support/GeneralFunction.h"
#include "tests/game/meta/MetaFixture.h"

using game::GameManager;
using game::GamePlayManager;
using game::RewardBox;
using game::RewardBoxPanel;

namespace {

class RewardBoxTest : public testing_support::MetaTest {
 protected:
  RewardBoxPanel& panel() { return *RewardBoxPanel::intance; }
  // Collected anew on each call, since a reload or a second panel brings other boxes. Entry i is
  // the box named "RewardBox" followed by i, and the tests rely on that match.
  std::vector<RewardBox*> Boxes() {
    std::vector<RewardBox*> boxes;
    panel().BoxContainer->GetComponentsInChildren<RewardBox>(boxes);
    return boxes;
  }
  // Skips the one character in front of the amount. std::stoi throws when no number follows, so
  // use this on opened boxes only.
  static int Drawn(const RewardBox& box) { return std::stoi(box.rewardText->text().substr(1)); }
  std::string Label() { return game::GeneralFunction::intance->appleLbl->text(); }
  // A run that starts holding `keys` keys, one frame after the panel has started.
  void StartWithKeys(int keys, game::GameSceneOptions options = {}) {
    // The keys must be stored before StartGame, because the run looks at them as it starts.
    GameManager::Keys(keys);
    StartGame(options);
    Frames(1);
  }
  // The last key's apples land and its amount is read before the offer of keys comes.
  void WaitForTheOffer() { Seconds(2.0); }
  // A run between stages that has just finished stage `stage` holding `keys` keys.
  void EndStageWithKeys(int stage, int keys) {
    // The run starts before the keys are given, so it is NextLevel that opens the panel, not the
    // start of the run.
    StartGame();
    GameManager::Stage(stage);
    GameManager::Keys(keys);
    GamePlayManager::instance->NextLevel();
    Frames(1);
  }
};

TEST_F(RewardBoxTest, ThreeKeysAtRunStartOpenNineBoxesBeforeAnyLog) {
  StartWithKeys(3);
  ASSERT_TRUE(RewardBoxPanel::intance);
  EXPECT_FALSE(GamePlayManager::instance->currentCircle) << "the run waits for the panel";
  EXPECT_EQ(Boxes().size(), 9u);
  // One icon stands for each key still to be spent.
  EXPECT_EQ(panel().AvailableKeysRoot->childCount(), 3);
  EXPECT_FALSE(Shown("ProceedPanel"));
}

TEST_F(RewardBoxTest, EachBoxStoresItsDrawAtOnceAndTheCounterCountsUpAsIconsLand) {
  StartWithKeys(3);
  int total = 0;
  for (int i = 0; i < 3; ++i) {
    Click("RewardBox" + std::to_string(i));
    const int drawn = Drawn(*Boxes()[static_cast<size_t>(i)]);
    // Each draw lies between 7 and 24, so three boxes give 21 to 72 apples.
    EXPECT_GE(drawn, 7);
    EXPECT_LE(drawn, 24);
    total += drawn;
    // Stored in full before any icon lands, so a kill now loses nothing the box showed.
    EXPECT_EQ(GameManager::Apple(), total);
  }
  Click("RewardBox0");  // already open, and no keys left
  EXPECT_EQ(GameManager::Apple(), total);
  EXPECT_EQ(GameManager::Keys(), 0);
  // The counter shows the stored apples less those still in flight, here total - total = 0.
  EXPECT_EQ(RewardBox::applesInFlight(), total);
  EXPECT_EQ(Label(), "0") << "nothing has landed yet";
  // At 0.8 s some icons have landed and others have not; one second later all of them have.
  Seconds(0.8);
  const int landed = std::stoi(Label());
  EXPECT_GT(landed, 0);
  EXPECT_LT(landed, total);
  Seconds(1.0);
  EXPECT_EQ(Label(), std::to_string(total));
  EXPECT_EQ(RewardBox::applesInFlight(), 0);
  EXPECT_TRUE(Shown("ProceedPanel")) << "six boxes are still closed";
}

// The offer of keys waits until the last box's apples have landed (at least a second), and then
// covers no box, so every opened box's amount can be read.
TEST_F(RewardBoxTest, TheOfferOfKeysComesOnceTheApplesLandAndCoversNoBox) {
  StartWithKeys(3);
  for (int i = 0; i < 3; ++i) Click("RewardBox" + std::to_string(i));
  Seconds(0.9);
  EXPECT_FALSE(Shown("ProceedPanel")) << "the last amount is still being read";
  while (RewardBox::applesInFlight() > 0) {
    EXPECT_FALSE(Shown("ProceedPanel")) << RewardBox::applesInFlight() << " apples still flying";
    Frames(1);
  }
  // Together with the 0.9 s above this passes the one-second minimum, even if the last icon landed
  // before that.
  Seconds(0.1);
  ASSERT_TRUE(Shown("ProceedPanel"));
  // The panel's first child is the visible card, and its rectangle is the one that must stay clear
  // of the boxes.
  const engine::Rect card =
      world().Find("ProceedPanel")->GetChild(0)->GetComponent<engine::RectTransform>()->ScreenRect();
  for (RewardBox* box : Boxes()) {
    const engine::Rect r = box->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so
    // touching edges pass: a box from x 0 to 100 and a card starting at 100 fail 100 < 100.
    const bool overlap = r.x < card.x + card.w && card.x < r.x + r.w && r.y < card.y + card.h && card.y < r.y + r.h;
    EXPECT_FALSE(overlap) << box->gameObject().name << " at y " << r.y << ".." << r.y + r.h << " under the card at y "
                          << card.y << ".." << card.y + card.h;
  }
}

TEST_F(RewardBoxTest, TheOfferNeedsThreeClosedBoxesOtherwiseTheRunRestarts) {
  // Nine boxes less openedBefore less the three tapped ones must leave at least three for the
  // offer: 3 leaves 3, 4 leaves 2 and 6 leaves none.
  struct Case {
    int openedBefore;
    bool offer;
  };
  for (Case c : {Case{3, true}, Case{4, false}, Case{6, false}}) {
    SCOPED_TRACE(c.openedBefore);
    StartWithKeys(3);
    ASSERT_TRUE(RewardBoxPanel::intance);
    // Marks boxes as opened from the last one backwards, which spends no key and stores no apples.
    // Even with six marked, boxes 0 to 2 stay closed for the presses below.
    for (int i = 0; i < c.openedBefore; ++i) Boxes()[static_cast<size_t>(8 - i)]->IsRewarded = true;
    for (int i = 0; i < 3; ++i) Click("RewardBox" + std::to_string(i));
    if (c.offer) {
      WaitForTheOffer();
      EXPECT_TRUE(Shown("ProceedPanel"));
      continue;
    }
    // No frame has run since the last key was spent, so without an offer the panel closes in that
    // same press instead of waiting for the apples to land.
    EXPECT_FALSE(Shown("ProceedPanel"));
    EXPECT_FALSE(Shown("rewardPanel"));
    Frames(2);  // the play scene is loaded afresh and the new run starts with no keys
    ASSERT_TRUE(GamePlayManager::instance);
    EXPECT_TRUE(GamePlayManager::instance->currentCircle);
    EXPECT_EQ(RewardBox::applesInFlight(), 0) << "icons removed with the scene still count on the label";
    EXPECT_EQ(Label(), std::to_string(GameManager::Apple()));
  }
}

TEST_F(RewardBoxTest, BetweenStagesTheStageWaitsAndClosingAdvancesIt) {
  EndStageWithKeys(3, 3);
  ASSERT_TRUE(RewardBoxPanel::intance);
  // NextLevel has already been called, yet both counters stand still: the advance is held back
  // until the panel closes.
  EXPECT_EQ(GameManager::Stage(), 3);
  EXPECT_EQ(GameManager::TotalLevels(), 0);
  for (int i = 0; i < 3; ++i) Click("RewardBox" + std::to_string(i));
  WaitForTheOffer();
  ASSERT_TRUE(Shown("ProceedPanel"));
  Click("ClosePanel");  // no thanks
  EXPECT_EQ(GameManager::Stage(), 4);
  EXPECT_EQ(GameManager::TotalLevels(), 1);
  Seconds(2.1);
  EXPECT_FALSE(RewardBoxPanel::intance);
  EXPECT_EQ(world().FindIncludingInactive("RewardBoxPanel"), nullptr) << "removed 2 s after closing";
}

TEST_F(RewardBoxTest, AVideoRefillsThreeKeysAndNoVideoClosesThePanel) {
  std::function<void()> reward;
  bool loaded = true;
  EndStageWithKeys(2, 3);
  GamePlayManager& gm = *GamePlayManager::instance;
  // Captured by reference, so setting `loaded` to false later in the test takes the video away.
  gm.rewardedVideo.loaded = [&loaded] { return loaded; };
  // Keeps the reward callback instead of running it, so the test can look at the panel between the
  // start of the video and the moment the reward is earned.
  gm.rewardedVideo.show = [&reward](std::function<void()> onReward, std::function<void()>) {
    reward = std::move(onReward);
  };
  for (int i = 0; i < 3; ++i) Click("RewardBox" + std::to_string(i));
  WaitForTheOffer();
  Click("GetKeysForAds");
  EXPECT_TRUE(Shown("ProceedPanel")) << "the offer stays until the reward is earned";
  // Calling an empty std::function throws, so the test stops here if the video was never asked
  // for.
  ASSERT_TRUE(reward);
  reward();
  EXPECT_FALSE(Shown("ProceedPanel"));
  EXPECT_EQ(GameManager::Keys(), 3);
  EXPECT_EQ(panel().AvailableKeysRoot->childCount(), 3);
  // Boxes 0 to 2 are open already, so the refilled keys go to 3 to 5. That leaves three closed,
  // just enough for a second offer.
  for (int i = 3; i < 6; ++i) Click("RewardBox" + std::to_string(i));
  WaitForTheOffer();
  ASSERT_TRUE(Shown("ProceedPanel"));
  // With no video to show, the same button closes the panel and the held stage goes from 2 to 3.
  loaded = false;
  Click("GetKeysForAds");
  EXPECT_FALSE(Shown("rewardPanel"));
  EXPECT_EQ(GameManager::Stage(), 3);
}

TEST_F(RewardBoxTest, KeysLeftWithEveryBoxOpenBringAFreshPanel) {
  // Twelve keys less nine boxes leaves three, exactly enough for another panel.
  EndStageWithKeys(2, 12);
  // Stays usable after the panel closes, because a closed panel is removed only two seconds later
  // and no time passes before it is read.
  RewardBoxPanel* first = RewardBoxPanel::intance.get();
  for (int i = 0; i < 9; ++i) Click("RewardBox" + std::to_string(i));
  EXPECT_FALSE(first->rewardPanel->activeInHierarchy()) << "nothing left to tap: the panel closes";
  ASSERT_TRUE(RewardBoxPanel::intance);
  EXPECT_NE(RewardBoxPanel::intance.get(), first) << "three keys left: a fresh field of boxes";
  EXPECT_EQ(GameManager::Keys(), 3);
  // The stage is still held, now by the second panel; only closing that one moves it to 3.
  EXPECT_EQ(GameManager::Stage(), 2);
  Frames(1);
  // Reaches the boxes through the new panel rather than by name, since the closed panel has boxes
  // of the same names until it is removed.
  for (int i = 0; i < 3; ++i)
    RewardBoxPanel::intance->BoxContainer->GetChild(i)->GetComponent<RewardBox>()->GetReward();
  WaitForTheOffer();
  ASSERT_TRUE(RewardBoxPanel::intance->ProceedPanel->activeInHierarchy());
  RewardBoxPanel::intance->ClosePanel();
  EXPECT_EQ(GameManager::Stage(), 3);
}

// No template, or one that makes no panel: the stage advances as with fewer keys, and what the
// template made is not left on the screen.
TEST_F(RewardBoxTest, ARunNeverWaitsOnAPanelThatIsNotThere) {
  const struct {
    const char* name;
    engine::Prefab prefab;
  } cases[] = {{"no template", {}},
               {"a template without a panel", engine::Prefab("NotAPanel", [](engine::Object&) {})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartGame();
    GamePlayManager& gm = *GamePlayManager::instance;
    // Replaced after StartGame, because loading the scene makes a new manager with its own
    // template.
    gm.RewardBoxPanelPrefab = c.prefab;
    GameManager::Stage(1);
    GameManager::Keys(5);
    gm.NextLevel();
    EXPECT_EQ(GameManager::Stage(), 2) << "the stage advances";
    Frames(1);
    EXPECT_EQ(world().Find("NotAPanel"), nullptr) << "the template's copy is removed";
  }
}

TEST_F(RewardBoxTest, APanelOpenedWhileTheLastIsBeingRemovedTakesCharge) {
  EndStageWithKeys(2, 3);
  for (int i = 0; i < 3; ++i) Click("RewardBox" + std::to_string(i));
  WaitForTheOffer();
  Click("ClosePanel");
  ASSERT_EQ(GameManager::Stage(), 3);
  Seconds(0.5);  // the next stage is set up
  // Within the old panel's two seconds, that stage ends with three keys again.
  GameManager::Keys(3);
  // The old panel is still waiting to be removed. The new one must take over the static pointer
  // and hold the stage at 3, and the old one's removal must not disturb that.
  GamePlayManager::instance->NextLevel();
  Frames(1);
  ASSERT_TRUE(RewardBoxPanel::intance);
  EXPECT_TRUE(panel().rewardPanel->activeInHierarchy());
  EXPECT_EQ(GameManager::Stage(), 3);
}

TEST_F(RewardBoxTest, AutoplayOpensTheBoxesAndGoesOnWithTheRun) {
  game::GameSceneOptions options;
  options.autoplay = true;
  StartWithKeys(3, options);
  ASSERT_TRUE(RewardBoxPanel::intance);
  int drawn = 0;
  // Stops after 360 frames at the latest, so a bot that never closes the panel fails the test
  // instead of hanging it.
  for (int i = 0; i < 60 * 6 && RewardBoxPanel::intance; ++i) {
    Frames(1);
    // The panel may go away during the frame just run, and Boxes() would then dereference an empty
    // pointer.
    if (!RewardBoxPanel::intance) break;
    // Summed from zero on every frame, so after the loop it holds the amounts from the last frame
    // on which the panel existed.
    drawn = 0;
    for (RewardBox* box : Boxes())
      if (box->IsRewarded) drawn += Drawn(*box);
  }
  EXPECT_FALSE(RewardBoxPanel::intance) << "the bot closed the panel";
  EXPECT_EQ(GameManager::Keys(), 0);
  // Three keys open three boxes of at least 7 apples each, so 21 is the least possible sum.
  EXPECT_GE(drawn, 21);
  Frames(2);
  ASSERT_TRUE(GamePlayManager::instance);
  EXPECT_TRUE(GamePlayManager::instance->currentCircle) << "a fresh run is on";
  EXPECT_EQ(GameManager::Apple(), drawn);
}

}  // namespace

namespace {

TEST_F(RewardBoxTest, ApplesPickedUpWhileIconsFlyDoNotJumpTheCounter) {
  StartWithKeys(3);
  Click("RewardBox0");
  const int drawn = Drawn(*Boxes()[0]);
  GameManager::Apple(GameManager::Apple() + 1);  // an orange struck meanwhile
  // Stored drawn + 1 less drawn in flight gives 1, so the orange counts at once and the box's
  // apples don't.
  EXPECT_EQ(Label(), "1") << "the box's apples still count up as they land";
  Seconds(2);
  EXPECT_EQ(Label(), std::to_string(drawn + 1));
}

}  // namespace

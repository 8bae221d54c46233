/*
 * Supplies the game's part of the JSON state dump: profile and run values, the log in play, and
 * what the toast, panels, home screen, shop and reward boxes show. RegisterGameStateDump gives
 * StateDump one function per key, so values are read afresh whenever such a function is called,
 * not frozen at registration. The readers look up the live singletons each time and answer null,
 * or leave keys out, when one is absent; the same entries therefore serve the home scene and the
 * play scene. They read game state without setting it.
 */
#include "app/GameStateDump.h"

#include <map>
#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdObjects.h"
#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "game/level/Circle.h"
#include "game/meta/KnifeShop.h"
#include "game/meta/MainMenu.h"
#include "game/meta/PowerUps.h"
#include "game/meta/RateGame.h"
#include "game/meta/RewardBox.h"
#include "game/meta/RewardBoxPanel.h"
#include "game/meta/SettingUI.h"
#include "game/meta/ShopItem.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/GameTemplates.h"
#include "game/support/GeneralFunction.h"
#include "game/support/Toast.h"

namespace app {

namespace {

using game::GameManager;
using game::GameStringConstants;
using nlohmann::json;

// Takes the getter as a pointer so that the call itself happens inside the try. A stored date that
// cannot be decoded becomes the text "undecodable: ..." and the rest of the dump survives; other
// exceptions pass through.
json DateTimeOrError(GameManager::DateTime (*read)()) {
  try {
    return GameManager::EncodeDateTime(read());
  } catch (const game::DateTimeDecodeError& e) {
    return std::string("undecodable: ") + e.what();
  }
}

// Pairs that start with a string make nlohmann build an object. RegisterGameStateDump takes its
// top-level keys from the rows, so a new row shows up in the dump without further wiring. The set
// of keys must not depend on game state: the names are collected once and looked up later with
// at(), which throws on a missing key.
json Profile() {
  return {
      {"score", GameManager::score()},
      {"Stage", GameManager::Stage()},
      {"Lives", GameManager::Lives()},
      {"Keys", GameManager::Keys()},
      {"isGameOver", GameManager::isGameOver},
      {"selectedKnifePrefab",
       GameManager::selectedKnifePrefab ? json(GameManager::selectedKnifePrefab.name()) : json()},
      {"Apple", GameManager::Apple()},
      {"HighScore", GameManager::HighScore()},
      {"Level", GameManager::Level()},
      {"XP", GameManager::XP()},
      {"SelectedKnifeIndex", GameManager::SelectedKnifeIndex()},
      {"Sound", GameManager::Sound()},
      {"Vibration", GameManager::Vibration()},
      {"NextGiftTime", DateTimeOrError(&GameManager::NextGiftTime)},
      {"NextRateUsQuery", DateTimeOrError(&GameManager::NextRateUsQuery)},
      {"Booster1SecondChance", GameManager::Booster1SecondChance()},
      {"Booster2ExtraContinue", GameManager::Booster2ExtraContinue()},
      {"Booster3MoreFreeGift", GameManager::Booster3MoreFreeGift()},
      {"Booster4MoreOrangesForVideo", GameManager::Booster4MoreOrangesForVideo()},
      {"Booster5GoldenOrange", GameManager::Booster5GoldenOrange()},
      {"Booster6DoubleXp", GameManager::Booster6DoubleXp()},
      {"TotalAdsShowed", GameManager::TotalAdsShowed()},
      {"TotalLevels", GameManager::TotalLevels()},
      {"TotalBosses", GameManager::TotalBosses()},
  };
}

// Registered in the same way as Profile, and at the same level, so a key here must not repeat one
// of Profile's. The values are read on each call because they can change: LoadDesignData sets
// livesCount at startup.
json Constants() {
  return {
      {"AdPeriodString", GameStringConstants::AdPeriodString},
      {"LivesCountString", GameStringConstants::LivesCountString},
      {"EnableLivesString", GameStringConstants::EnableLivesString},
      {"adPeriod", GameStringConstants::adPeriod},
      {"livesCount", GameStringConstants::livesCount},
      {"isLivesEnabled", GameStringConstants::isLivesEnabled},
      {"hasAnalyticsService", GameStringConstants::hasAnalyticsService},
  };
}

json CurrentCircle() {
  game::GamePlayManager* gm = game::GamePlayManager::instance.get();
  // Returning nullptr makes a JSON null, so "currentCircle" stays in the dump even with no log in
  // play.
  if (!gm || !gm->currentCircle) return nullptr;
  game::Circle& log = *gm->currentCircle;
  // The four tags start at 0 so that they are listed even when the rim has none of them. Children
  // with other tags are not counted: three "Knife" children, one "Apple" and an untagged one give
  // Knife 3, Apple 1, Key 0, AdditionalLife 0.
  std::map<std::string, int> rim{{"Apple", 0}, {"Knife", 0}, {"Key", 0}, {"AdditionalLife", 0}};
  for (engine::Object* child : log.gameObject().children())
    if (auto it = rim.find(child->tag); it != rim.end()) ++it->second;
  return {{"totalKnife", log.totalKnife},
          {"hitedKnife", log.hitedKnife.size()},
          {"rim", rim},
          {"currentRoationIndex", log.currentRoationIndex},
          {"currentLevelndex", log.currentLevelndex}};
}

// What the persistent apple counter shows.
json AppleLabel() {
  game::GeneralFunction* general = game::GeneralFunction::intance.get();
  if (!general || !general->appleLbl) return nullptr;
  return general->appleLbl->text();
}

// The message on screen (or hiding), how many wait behind it, and where its background is
// drawn (logical points) beside the message's own width.
json ToastState() {
  game::Toast* toast = game::Toast::instance.get();
  if (!toast) return nullptr;
  engine::Text* label =
      toast->messageTransform ? toast->messageTransform->gameObject().GetComponent<engine::Text>() : nullptr;
  // "message" starts as null and is replaced when there is a label. "messageWidth" and
  // "background" have no such default, so a reader must expect those keys to be missing.
  json state{{"isShowing", toast->isShowing}, {"queue", toast->queue.size()}, {"message", nullptr}};
  if (label) {
    state["message"] = label->text();
    state["messageWidth"] = label->preferredWidth();
  }
  if (toast->backgroundTransform) {
    const engine::Rect r = toast->backgroundTransform->ScreenRect();
    // Four bare numbers become a JSON array in the order x, y, w, h.
    state["background"] = {r.x, r.y, r.w, r.h};
  }
  return state;
}

// Has three answers: true or false for a panel that exists, null for an empty reference.
json Shown(const engine::Ref<engine::Object>& panel) { return panel ? json(panel->activeInHierarchy()) : json(); }

// Null means there is no label, which differs from the empty string of a label without text.
json TextOf(const engine::Ref<engine::Text>& label) { return label ? json(label->text()) : json(); }

// Which of the play scene's panels are on screen, by field name, and the texts they show.
json Panels() {
  // Starts as an empty object, not null, so a scene with none of these singletons gives {}. An
  // absent singleton leaves its keys out, while a present one with an empty reference gives null.
  json panels = json::object();
  if (game::GamePlayManager* gm = game::GamePlayManager::instance.get()) {
    // The pairs hold pointers to the manager's references, so none is copied. The first entry
    // spells out std::pair to fix the list's element type; the bare braces after it follow that
    // type.
    for (const auto& [name, panel] : {std::pair{"adsShowView", &gm->adsShowView},
                                      {"gameOverView", &gm->gameOverView},
                                      {"newBestScore", &gm->newBestScore},
                                      {"prepareForAd", &gm->prepareForAd},
                                      {"bossFightStart", &gm->bossFightStart},
                                      {"bossFightEnd", &gm->bossFightEnd},
                                      {"boosterPanel", &gm->boosterPanel},
                                      {"ContinueButton", &gm->ContinueButton},
                                      {"SkipLevelButton", &gm->SkipLevelButton}})
      panels[name] = Shown(*panel);
    panels["gameOverSocreLbl"] = TextOf(gm->gameOverSocreLbl);
    panels["gameOverStageLbl"] = TextOf(gm->gameOverStageLbl);
    panels["MessageText"] = TextOf(gm->MessageText);
  }
  if (game::PowerUps* powerUps = game::PowerUps::instance.get()) panels["uiPanel"] = Shown(powerUps->uiPanel);
  // The windows around the runs; the rate prompt's uiPanel is told apart from the power-ups'.
  if (auto* shop = game::KnifeShop::intance.get()) panels["shopUIParent"] = Shown(shop->shopUIParent);
  if (auto* settings = game::SettingUI::intance.get()) panels["UIParent"] = Shown(settings->UIParent);
  if (auto* rate = game::RateGame::instance.get()) panels["RateGame.uiPanel"] = Shown(rate->uiPanel);
  if (auto* rewards = game::RewardBoxPanel::intance.get()) {
    panels["rewardPanel"] = Shown(rewards->rewardPanel);
    panels["ProceedPanel"] = Shown(rewards->ProceedPanel);
  }
  return panels;
}

json HomeScreen() {
  auto* menu = game::MainMenu::intance.get();
  if (!menu) return nullptr;
  // The button's state sits in an object of its own, and "interactable" is null when the menu has
  // no gift button.
  return {{"scoreText", TextOf(menu->scoreText)},
          {"giftLable", TextOf(menu->giftLable)},
          {"giftButton", {{"interactable", menu->giftButton ? json(menu->giftButton->interactable()) : json()}}}};
}

// Owned knives are read from the store, so the list is right in either scene.
json KnifeShopState() {
  json owned = json::array();
  // Knife 0 counts as owned without asking the store, so the loop starts at 1. Only a stored 1
  // means owned, and a missing key reads as 0: with knives 2 and 5 unlocked the list is [0, 2, 5].
  owned.push_back(0);
  for (size_t i = 1; i < game::GameTemplates::Get().knives.size(); ++i)
    if (engine::PlayerPrefs::GetInt(game::ShopItem::UnlockKey(static_cast<int>(i)), 0) == 1) owned.push_back(i);
  const auto& knives = game::GameTemplates::Get().knives;
  json state{{"ownedKnives", owned}, {"knives", knives.size()}, {"selectedKnifePrefab", nullptr}};
  // Which skin the play scene throws.
  for (size_t i = 0; i < knives.size(); ++i)
    if (GameManager::selectedKnifePrefab && knives[i] == GameManager::selectedKnifePrefab)
      state["selectedKnifePrefab"] = i;
  // These keys need the shop window itself, unlike the ones above, which come from the store and
  // the templates. selectedItem is static but is still reported only while a shop exists.
  if (auto* shop = game::KnifeShop::intance.get()) {
    state["unlockKnifeCounterLbl"] = TextOf(shop->unlockKnifeCounterLbl);
    state["unlockingRandom"] = shop->unlockingRandom;
    state["selectedItem"] = game::KnifeShop::selectedItem ? json(game::KnifeShop::selectedItem->index) : json();
  }
  return state;
}

json RewardBoxes() {
  auto* rewards = game::RewardBoxPanel::intance.get();
  // The count of flying apples is static, so it is reported even without a panel; in that case the
  // result holds this key alone.
  json state{{"applesInFlight", game::RewardBox::applesInFlight()}};
  if (!rewards) return state;
  state["keysShown"] = rewards->AvailableKeysRoot ? json(rewards->AvailableKeysRoot->childCount()) : json();
  // Stays an empty array when the panel has no box container, so "boxes" is a list whenever the
  // panel exists.
  json boxes = json::array();
  if (rewards->BoxContainer) {
    std::vector<game::RewardBox*> all;
    rewards->BoxContainer->GetComponentsInChildren<game::RewardBox>(all);
    for (game::RewardBox* box : all)
      boxes.push_back({{"IsRewarded", box->IsRewarded}, {"rewardText", TextOf(box->rewardText)}});
  }
  state["boxes"] = boxes;
  return state;
}

}  // namespace

void RegisterGameStateDump() {
  // Profile and constants sit at the top level, keyed by the members' own names.
  for (auto* group : {&Profile, &Constants}) {
    // Runs the whole group once, only for its key names.
    const json names = group();
    for (const auto& [key, value] : names.items())
      StateDump::Register(key, [group, key = key] { return group().at(key); });
  }
  StateDump::Register("currentCircle", CurrentCircle);
  StateDump::Register("appleLabel", AppleLabel);
  StateDump::Register("toast", ToastState);
  StateDump::Register("panels", Panels);
  StateDump::Register("homeScreen", HomeScreen);
  StateDump::Register("knifeShop", KnifeShopState);
  StateDump::Register("rewardBoxes", RewardBoxes);
  StateDump::Register("ads", game::AdsDumpState);
  StateDump::Register("analytics", game::AnalyticsDumpState);
}

}  // namespace app

// The play scene with helpers to get a knife ready, strike it and quiet the log.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/knife/Knife.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

class RunTest : public testing_support::GameSceneTest {
 protected:
  game::GamePlayManager& gm() { return *game::GamePlayManager::instance; }
  // Frames until the ready knife has slid into the spawn point.
  game::Knife& ReadyKnife() {
    for (int i = 0; i < 60 && !(gm().currentKnife && gm().currentKnife->gameObject().localPosition.y == 0); ++i)
      Frames(1);
    EXPECT_TRUE(gm().currentKnife);
    return *gm().currentKnife;
  }
  // A flying knife strikes a thrown knife.
  void Strike(game::Knife& flying) {
    engine::Object* other = engine::Instantiate(gm().knifePrefab);
    other->GetComponent<game::Knife>()->isFire = true;
    flying.OnCollisionEnter2D(*other);
  }
  // Empties the log's rim and stops its turning, so throws land where a test expects.
  game::Circle& QuietLog() {
    game::Circle& log = *gm().currentCircle;
    Frames(1);  // the log's own start puts its pickups and knives on the rim
    engine::KillTweens(&log.gameObject());
    for (engine::Object* child : log.gameObject().children()) engine::DestroyImmediate(child);
    Frames(20);  // the scale-in settles
    return log;
  }
  static bool Shown(const engine::Ref<engine::Object>& panel) { return panel && panel->activeInHierarchy(); }
  // The button object named `name`, pressed as a script's click would.
  void Click(const std::string& name) {
    engine::Object* obj = world().Find(name);
    ASSERT_NE(obj, nullptr) << name;
    ASSERT_TRUE(obj->activeInHierarchy()) << name << " is not on screen";
    obj->GetComponent<engine::Button>()->OnClick();
  }
  // Logs in the scene, the one being removed excluded.
  int LogCount() {
    int logs = 0;
    for (engine::Object* obj : world().Objects())
      if (!obj->IsDestroyed() && obj->GetComponent<game::Circle>()) ++logs;
    return logs;
  }
};

}  // namespace testing_support

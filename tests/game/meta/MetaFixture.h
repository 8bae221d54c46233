// The real scenes with the windows around the runs: helpers to press buttons by name, as a
// script's "click NAME" does, and to read what was played.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/support/SoundBank.h"
#include "game/support/Toast.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

class MetaTest : public GameSceneTest {
 protected:
  void StartHome() {
    game::RegisterHomeScene();
    game::RegisterGameScene({});
    engine::SceneManager::LoadScene("HomeScene");
    Frames(3);  // loaded, started, and the gift status shown once
  }
  // The toast on screen and those waiting behind it, in order, each followed by "|".
  std::string Toasts() {
    game::Toast* toast = game::Toast::instance.get();
    if (!toast) return "";
    std::string all;
    if (toast->isShowing && toast->messageTransform)
      all += toast->messageTransform->gameObject().GetComponent<engine::Text>()->text() + "|";
    for (const auto& t : toast->queue) all += t.msg + "|";
    return all;
  }
  // Presses the active button or toggle named `name`; fails the test when there is none.
  void Click(const std::string& name) {
    engine::Object* o = world().Find(name);
    ASSERT_TRUE(o) << "no active object " << name;
    auto* s = o->GetComponent<engine::Selectable>();
    ASSERT_TRUE(s) << name << " is not a button";
    s->OnClick();
  }
  bool Shown(const std::string& name) {
    engine::Object* o = world().FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  size_t Mark() const { return eng->audio().Recorded().size(); }
  // How often the first variant of `recipe` started since `mark`.
  int PlayedSince(size_t mark, const std::string& recipe) {
    const std::string clip = game::SoundBank::Get(recipe)->name();
    int n = 0;
    const auto& records = eng->audio().Recorded();
    for (size_t i = mark; i < records.size(); ++i) n += records[i].clipName == clip;
    return n;
  }
};

}  // namespace testing_support

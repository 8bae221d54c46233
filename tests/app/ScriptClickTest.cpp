// A scripted click presses only what a finger could, and a click no finger could make stops
// the run with a message naming what is in the way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/ScriptRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using app::Script;
using app::ScriptRunner;
using engine::Button;
using engine::Object;

// Each case builds its own canvases and buttons, plays one scripted click on "Close", and reports
// which button's handler ran and whether the runner failed.
class ScriptClickTest : public testing_support::UiTest {
 protected:
  struct Outcome {
    std::string pressed;  // which button's click ran; empty: none
    bool failed = false;
  };
  // Restart comes first so that a button from an earlier row can't be found by this one. The
  // listeners go on after `build`, once the row's buttons exist, and the script is attached last,
  // so the click meets the finished layout.
  Outcome Click(const std::function<void()>& build) {
    Restart();
    build();
    Outcome out;
    // Two buttons may share the name "Close", so the record adds the parent's name: "Close@Top"
    // and "Close@Below" tell them apart.
    for (Object* o : world().Objects())
      if (auto* b = o->GetComponent<Button>())
        b->onClick.AddListener([&out, o] { out.pressed = o->name + "@" + o->parent()->name; });
    Script s = ScriptRunner::Parse("at 0 click Close\n", "test");
    ScriptRunner runner(std::move(s.actions));
    runner.Attach(*eng);
    Frames(2);
    out.failed = runner.failed();
    return out;
  }
};

TEST_F(ScriptClickTest, PressesOnlyWhatAFingerCould) {
  struct Case {
    const char* name;
    std::function<void(ScriptClickTest&)> build;
    std::string pressed;
    bool failed;
  };
  const Case cases[] = {
      {"one shown button",
       [](ScriptClickTest& t) {
         t.MakeButton("Close", t.MakeCanvas("Panel"), {100, 600, 200, 80});
       },
       "Close@Panel", false},
      {"not interactable",
       [](ScriptClickTest& t) {
         t.MakeButton("Close", t.MakeCanvas("Panel"), {100, 600, 200, 80})->interactable(false);
       },
       "", true},
      {"a canvas group that takes no presses",
       [](ScriptClickTest& t) {
         Object* panel = t.MakeCanvas("Panel");
         // The group sits on the panel, while the button's own flag stays untouched: the press has
         // to be refused because of a parent.
         panel->AddComponent<engine::CanvasGroup>()->interactable = false;
         t.MakeButton("Close", panel, {100, 600, 200, 80});
       },
       "", true},
      {"under a shade drawn above it",
       [](ScriptClickTest& t) {
         // The shade has no handler of its own. It covers the whole 450 x 800 area from order 5,
         // over the button's order 1, and that alone has to block the click.
         t.MakeButton("Close", t.MakeCanvas("Panel", 1), {100, 600, 200, 80});
         t.MakeRect("Shade", t.MakeCanvas("Notice", 5), {0, 0, 450, 800})->AddComponent<engine::Image>();
       },
       "", true},
      {"hidden, beside a shown one",
       [](ScriptClickTest& t) {
         t.MakeButton("Close", t.MakeCanvas("Hidden"), {0, 0, 50, 50})->gameObject().SetActive(false);
         t.MakeButton("Close", t.MakeCanvas("Panel"), {100, 600, 200, 80});
       },
       "Close@Panel", false},
      {"two shown: the one on top",
       [](ScriptClickTest& t) {
         // The two don't overlap, so neither covers the other; order 9 against order 2 decides.
         // The top one is made first, so taking the last one made would give "Close@Below".
         t.MakeButton("Close", t.MakeCanvas("Top", 9), {300, 100, 100, 60});
         t.MakeButton("Close", t.MakeCanvas("Below", 2), {20, 600, 100, 60});
       },
       "Close@Top", false},
      {"no such button", [](ScriptClickTest&) {}, "", true},
  };
  for (const Case& c : cases) {
    const Outcome got = Click([&] { c.build(*this); });
    EXPECT_EQ(got.pressed, c.pressed) << c.name;
    EXPECT_EQ(got.failed, c.failed) << c.name;
  }
}

}  // namespace

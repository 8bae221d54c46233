/*
 * Reads a script of timed input and plays it into the running game. Parse takes it line by line,
 * offers each line to ParseSetting and then to ParseLine, gathers errors instead of stopping at
 * the first, and sorts the actions by time. At each frame start OnFrame walks that list with _next
 * and fires what has come due. Fire injects pointer and key input, but for a click it finds the
 * button and calls it directly; a click that cannot be made marks the run as failed and quits the
 * engine.
 */
#include "app/ScriptRunner.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "app/UserFiles.h"
#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiTree.h"

namespace app {

namespace {

// Game time is a sum of 1/60 steps; this keeps "at 1.5" on the frame that starts at 1.5 s.
constexpr double kTimeSlack = 1e-6;

// The views point into the line given to Split, so that line must outlive them. The offsets let a
// name with spaces be cut from the line as written, where joining the words would lose repeated
// spaces.
struct Words {
  std::vector<std::string_view> words;
  std::vector<size_t> starts;  // offset of each word in the line
};

Words Split(std::string_view line) {
  Words out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Spaces at the end of the line leave an empty run, which is not a word.
    if (i > start) {
      out.words.push_back(line.substr(start, i - start));
      out.starts.push_back(start);
    }
  }
  return out;
}

std::optional<double> Number(std::string_view word) {
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a finite number: "1.5s" fails because reading stops at the s, and "inf"
  // is read by from_chars but refused by isfinite.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Names must match exactly, in lower case. Some keys have two, so "back" and "escape" give the
// same one.
std::optional<engine::KeyCode> KeyNamed(std::string_view name) {
  if (name == "back" || name == "escape") return engine::KeyCode::Escape;
  if (name == "space") return engine::KeyCode::Space;
  if (name == "return" || name == "enter") return engine::KeyCode::Return;
  if (name == "up") return engine::KeyCode::Up;
  if (name == "down") return engine::KeyCode::Down;
  if (name == "left") return engine::KeyCode::Left;
  if (name == "right") return engine::KeyCode::Right;
  if (name == "tab") return engine::KeyCode::Tab;
  if (name == "backtab") return engine::KeyCode::BackTab;
  return std::nullopt;
}

// The rest of a line after its first word, without the spaces around it.
std::string_view Rest(std::string_view line, const Words& w) {
  if (w.words.size() < 2) return {};
  // Cut from the line itself, which keeps the spaces between words. The second word is known to
  // exist, so the search for the last character finds one.
  std::string_view rest = line.substr(w.starts[1]);
  return rest.substr(0, rest.find_last_not_of(" \t\r") + 1);
}

// KEY=VALUE: the key is everything before the last '=' for an integer and before the first for
// a text, so "Player's Apple=10" and "Note=a=b" both read.
std::optional<std::pair<std::string, std::string>> KeyValue(std::string_view text, bool lastEquals) {
  const size_t at = lastEquals ? text.rfind('=') : text.find('=');
  // "=5" is refused for its empty key. "Name=" passes with an empty value, which suits a text,
  // while for an integer ParseSetting refuses it.
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  return std::pair{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

// Reads a settings line into `out`; returns the error text, "" when read, or nullopt when the
// line is not a setting.
std::optional<std::string> ParseSetting(std::string_view line, ScriptSettings& out) {
  const Words w = Split(line);
  const std::string_view name = w.words.empty() ? std::string_view{} : w.words[0];
  const std::string_view rest = Rest(line, w);
  // With more words behind it, "autoplay" matches nothing in this function and is reported by
  // ParseLine instead.
  if (name == "autoplay" && w.words.size() == 1) {
    out.autoplay = true;
    return "";
  }
  // One word after the setting's name, read whole.
  const std::string_view word = w.words.size() == 2 ? w.words[1] : std::string_view{};
  if (name == "seed") {
    uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seed);
    // word is empty both when the value is missing and when there are too many words. "-1" fails
    // as well, since from_chars reads no minus sign into an unsigned type.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return "seed expects a whole number";
    out.seed = seed;
    return "";
  }
  if (name == "now") {
    // NaN fails both comparisons, so the negated range test refuses an unreadable number together
    // with one that is out of range.
    const double moment = Number(word).value_or(std::nan(""));
    if (!(moment >= engine::WallClock::kMinUnixSeconds && moment <= engine::WallClock::kMaxUnixSeconds))
      return "now expects epoch seconds";
    out.now = moment;
    return "";
  }
  if (name == "start-stage") {
    // An unreadable number becomes 0 and fails the test below, as 2.5 does on floor. The upper
    // bound keeps the cast to int defined.
    const double stage = Number(word).value_or(0);
    if (stage < 1 || stage > 2147483647 || stage != std::floor(stage)) return "start-stage expects a stage number";
    out.startStage = static_cast<int>(stage);
    return "";
  }
  if (name == "scene") {
    if (w.words.size() != 2) return "scene expects a scene name";
    out.scene = std::string(w.words[1]);
    return "";
  }
  if (name == "pref" || name == "pref-text") {
    const auto kv = KeyValue(rest, name == "pref");
    if (!kv) return std::string(name) + " expects KEY=VALUE";
    if (name == "pref-text") {
      // Pairs are added in the order of the script, and a repeated key is kept each time.
      out.prefTexts.push_back(*kv);
      return "";
    }
    // 0.5 stands for an unreadable number because it is not whole and so gets refused; 0 would
    // pass as a real value.
    const double value = Number(kv->second).value_or(0.5);
    if (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0) return "pref expects KEY=INT";
    out.prefs.emplace_back(kv->first, static_cast<int>(value));
    return "";
  }
  return std::nullopt;
}

// Reads one action line; returns the error text, or an empty string with `out` filled.
std::string ParseLine(std::string_view line, ScriptAction& out) {
  const Words w = Split(line);
  // The shortest form is a time and an action; what must follow is counted for each action below.
  if (w.words.size() < 3 || w.words[0] != "at") return "expected \"at SECONDS ACTION ...\"";
  const auto seconds = Number(w.words[1]);
  // append rather than "literal" + std::string: g++ 12 sees a false -Wrestrict overlap in the latter.
  if (!seconds || *seconds < 0) return std::string("\"").append(w.words[1]) + "\" is not a time in seconds";
  out.atSeconds = *seconds;
  const std::string_view action = w.words[2];
  if (action == "tap" || action == "down" || action == "up") {
    // A wrong number of words and an unreadable number both end as nullopt, so one test covers the
    // two.
    const auto x = w.words.size() == 5 ? Number(w.words[3]) : std::nullopt;
    const auto y = w.words.size() == 5 ? Number(w.words[4]) : std::nullopt;
    if (!x || !y || *x < 0 || *x > 1 || *y < 0 || *y > 1)
      return std::string(action) + " expects two screen fractions in 0..1";
    out.kind = action == "tap"    ? ScriptAction::Kind::Tap
               : action == "down" ? ScriptAction::Kind::Down
                                  : ScriptAction::Kind::Up;
    // Stays a fraction until the action fires, when ScreenPoint applies the screen size of that
    // moment.
    out.screenFraction = {static_cast<float>(*x), static_cast<float>(*y)};
    return "";
  }
  if (action == "key") {
    const auto key = w.words.size() == 4 ? KeyNamed(w.words[3]) : std::nullopt;
    if (!key) return "key expects one of back, escape, space, return, up, down, left, right, tab, backtab";
    out.kind = ScriptAction::Kind::Key;
    out.key = *key;
    return "";
  }
  if (action == "click") {
    if (w.words.size() < 4) return "click expects an object name";
    // The name runs to the end of the line and may hold spaces: "at 2 click Play Button" aims at
    // "Play Button".
    std::string_view name = line.substr(w.starts[3]);
    name = name.substr(0, name.find_last_not_of(" \t\r") + 1);
    out.kind = ScriptAction::Kind::Click;
    out.target = std::string(name);
    return "";
  }
  return "unknown action \"" + std::string(action) + "\" (expected tap, down, up, key or click)";
}

// What a finger on a button's centre would press, or why it cannot.
struct Reach {
  engine::Selectable* pressed = nullptr;  // the button, when a finger can press it
  std::string why;                        // otherwise: what is in the way
};

// Drawing order of every object under the canvases: later ones are on top.
std::unordered_map<const engine::Object*, int> DrawOrder(engine::World& world) {
  std::unordered_map<const engine::Object*, int> order;
  // The count runs on from one canvas to the next, so objects on different canvases can be
  // compared by their numbers.
  int next = 0;
  for (engine::Canvas* canvas : engine::EventSystem::RootCanvases(world))
    engine::UiTree::Walk(*canvas, [&](const engine::UiNode& node) { order[node.object] = next++; });
  return order;
}

// A scripted click presses only what a finger could: a shown, interactable button (or toggle)
// of that name that is the topmost target at its own centre; of several such, the one drawn on
// top.
Reach FindClickable(engine::World& world, const std::string& name) {
  const auto order = DrawOrder(world);
  Reach best;
  // Below the lowest drawing number, 0, so the first button that can be pressed is accepted.
  int bestOrder = -1;
  std::string firstWhy;
  for (engine::Object* o : world.Objects()) {
    if (o->name != name || !o->activeInHierarchy()) continue;
    engine::Selectable* button = nullptr;
    // When an object has several enabled selectables, the last one is used.
    for (engine::Selectable* s : o->GetComponents<engine::Selectable>())
      if (s->enabled()) button = s;
    // Such an object leaves no reason behind, so if nothing else has the name the answer is "no
    // shown button".
    if (!button) continue;
    const auto node = engine::UiTree::NodeOf(*o);
    std::string why;
    // Without a node there are no bounds to aim at, and order.at further down relies on this test
    // having passed.
    if (!node || !order.count(o)) {
      why = "is not on a shown canvas";
    } else if (!button->IsInteractable()) {
      why = "is not interactable";
    } else {
      const engine::Rect bounds = node->Bounds();
      // A button at x 100 that is 40 wide is tried at x 120.
      const engine::Vec2 centre{bounds.x + bounds.w / 2, bounds.y + bounds.h / 2};
      engine::Selectable* top = engine::EventSystem::SelectableAt(world, centre);
      if (top != button) {
        // Asked just to name what is in the way; when no graphic is hit either, the message says
        // the button takes no press there.
        const engine::Graphic* hit = engine::EventSystem::Raycast(world, centre);
        why = hit ? "is under \"" + hit->gameObject().name + "\"" : "takes no press at its centre";
      } else if (order.at(o) > bestOrder) {
        // The highest drawing number wins, whatever order the world lists its objects in.
        bestOrder = order.at(o);
        best.pressed = button;
      }
    }
    // Keeps the reason of the first candidate that failed. A button that can be pressed has an
    // empty reason and so does not take the place.
    if (firstWhy.empty()) firstWhy = why;
  }
  // Fire compares "no shown button" word for word to choose its message, so the text must be
  // changed in both places.
  if (!best.pressed) best.why = firstWhy.empty() ? "no shown button" : firstWhy;
  return best;
}

// The reverse of what the recorder writes: 0.5 on a screen 540 wide gives 270.
engine::Vec2 ScreenPoint(engine::Vec2 fraction) {
  const engine::Vec2 screen = engine::Canvas::ScreenSize();
  return {fraction.x * screen.x, fraction.y * screen.y};
}

}  // namespace

Script ScriptRunner::Parse(std::string_view text, std::string_view source) {
  Script script;
  int number = 0;
  size_t bad = 0;
  for (size_t at = 0; at < text.size();) {
    // A last line without a line break makes find return npos, which min turns into the end of the
    // text.
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line(text.substr(at, end - at));
    at = end + 1;
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    // Blank lines and comments have been counted by now, so the numbers in messages match the
    // lines as an editor shows them.
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptAction action;
    action.line = number;
    std::string error;
    // Settings go to a place of their own, so they may stand anywhere in the script, even after
    // actions.
    const auto setting = ParseSetting(line, script.settings);
    if (setting) {
      error = *setting;
    } else {
      error = ParseLine(line, action);
    }
    if (!error.empty()) {
      // bad keeps counting past the limit so that the closing message can give the totals: three
      // beyond it read "3 more bad lines not shown".
      if (++bad <= Script::kShownErrors)
        script.errors.push_back(std::string(source) + ":" + std::to_string(number) + ": " + error);
      continue;
    }
    if (!setting) script.actions.push_back(std::move(action));
  }
  if (bad > Script::kShownErrors)
    script.errors.push_back(std::string(source) + ": " + std::to_string(bad - Script::kShownErrors) +
                            " more bad lines not shown (" + std::to_string(bad) + " in all)");
  // OnFrame stops at the first action that is not due, so an unsorted list would hold back earlier
  // ones. The sort is stable, which keeps a down and an up at the same second in the order
  // written.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.atSeconds < b.atSeconds; });
  return script;
}

Script ScriptRunner::Load(const std::filesystem::path& file) {
  std::string text;
  // A refused file comes back as a script with one error and no actions, so the caller can handle
  // it like a parse error.
  if (const std::string refused = ReadBoundedFile(file, "script", kMaxScriptBytes, text); !refused.empty()) {
    Script script;
    script.errors.push_back(file.string() + ": " + refused);
    return script;
  }
  return Parse(text, file.string());
}

ScriptRunner::ScriptRunner(std::vector<ScriptAction> actions) : _actions(std::move(actions)) {}

void ScriptRunner::Attach(engine::Engine& engine) {
  // The lambda holds this, so the runner must not be moved or destroyed while it is connected.
  _frames = engine.onFrameStart.Connect([this, &engine] { OnFrame(engine); });
}

// Several actions may come due in one frame and fire in list order. _next moves on as the action
// is handed to Fire, so none fires twice.
void ScriptRunner::OnFrame(engine::Engine& engine) {
  // A finger keeps acting while the game is held under an ad.
  const double now = engine::Time::realtimeSinceStartup() + kTimeSlack;
  while (_next < _actions.size() && _actions[_next].atSeconds <= now) Fire(engine, _actions[_next++]);
}

void ScriptRunner::Fire(engine::Engine& engine, const ScriptAction& action) {
  engine::InputSystem& input = engine.input();
  switch (action.kind) {
    case ScriptAction::Kind::Tap:
      input.InjectPointerDown(ScreenPoint(action.screenFraction));
      // Applies the press to the current frame. The release is injected after this call so that it
      // waits, and the game sees the finger down for a frame before it lifts.
      input.ApplyInjectedNow();
      input.InjectPointerUp(ScreenPoint(action.screenFraction));  // at the next poll
      return;
    case ScriptAction::Kind::Down:
      input.InjectPointerDown(ScreenPoint(action.screenFraction));
      input.ApplyInjectedNow();
      return;
    case ScriptAction::Kind::Up:
      input.InjectPointerUp(ScreenPoint(action.screenFraction));
      input.ApplyInjectedNow();
      return;
    case ScriptAction::Kind::Key:
      // Press and release are applied together, so a script can strike a key but not hold it.
      input.InjectKey(action.key, true);
      input.InjectKey(action.key, false);
      input.ApplyInjectedNow();
      return;
    case ScriptAction::Kind::Click: {
      // Searched for when the action fires, so the button may have been created long after the
      // script was read.
      const Reach reach = FindClickable(engine.world(), action.target);
      if (reach.pressed) {
        spdlog::debug("Script line {}: click {}", action.line, action.target);
        // Told before the press, so the listener hears of the click first even if the press
        // changes the scene.
        if (onClick) onClick(action);
        // Calls the button itself; no pointer input is injected for a click.
        reach.pressed->OnClick();
        return;
      }
      // A finger could not press it, so neither does the script: the run stops and fails.
      spdlog::error("Script line {}: cannot click \"{}\": {}", action.line, action.target,
                    reach.why == "no shown button" ? "no shown button has that name" : "it " + reach.why);
      // Set before the engine is asked to quit, so that this end can be told from a normal one.
      _failed = true;
      engine.Quit();
      return;
    }
  }
}

}  // namespace app

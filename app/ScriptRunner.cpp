#include "app/ScriptRunner.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace app {

namespace {

// Game time is a sum of 1/60 steps; this keeps "at 1.5" on the frame that starts at 1.5 s.
constexpr double kTimeSlack = 1e-6;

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
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<engine::KeyCode> KeyNamed(std::string_view name) {
  if (name == "back" || name == "escape") return engine::KeyCode::Escape;
  if (name == "space") return engine::KeyCode::Space;
  if (name == "return" || name == "enter") return engine::KeyCode::Return;
  return std::nullopt;
}

// Reads one action line; returns the error text, or an empty string with `out` filled.
std::string ParseLine(std::string_view line, ScriptAction& out) {
  const Words w = Split(line);
  if (w.words.size() < 3 || w.words[0] != "at") return "expected \"at SECONDS ACTION ...\"";
  const auto seconds = Number(w.words[1]);
  // append rather than "literal" + std::string: g++ 12 sees a false -Wrestrict overlap in the latter.
  if (!seconds || *seconds < 0) return std::string("\"").append(w.words[1]) + "\" is not a time in seconds";
  out.atSeconds = *seconds;
  const std::string_view action = w.words[2];
  if (action == "tap") {
    const auto x = w.words.size() == 5 ? Number(w.words[3]) : std::nullopt;
    const auto y = w.words.size() == 5 ? Number(w.words[4]) : std::nullopt;
    if (!x || !y || *x < 0 || *x > 1 || *y < 0 || *y > 1) return "tap expects two screen fractions in 0..1";
    out.kind = ScriptAction::Kind::Tap;
    out.screenFraction = {static_cast<float>(*x), static_cast<float>(*y)};
    return "";
  }
  if (action == "key") {
    const auto key = w.words.size() == 4 ? KeyNamed(w.words[3]) : std::nullopt;
    if (!key) return "key expects one of back, escape, space, return";
    out.kind = ScriptAction::Kind::Key;
    out.key = *key;
    return "";
  }
  if (action == "click") {
    if (w.words.size() < 4) return "click expects an object name";
    std::string_view name = line.substr(w.starts[3]);
    name = name.substr(0, name.find_last_not_of(" \t\r") + 1);
    out.kind = ScriptAction::Kind::Click;
    out.target = std::string(name);
    return "";
  }
  return "unknown action \"" + std::string(action) + "\" (expected tap, key or click)";
}

// The first active object with that name that has an enabled button or toggle.
engine::Selectable* FindClickable(engine::World& world, const std::string& name) {
  for (engine::Object* o : world.Objects()) {
    if (o->name != name || !o->activeInHierarchy()) continue;
    for (engine::Selectable* s : o->GetComponents<engine::Selectable>())
      if (s->enabled()) return s;
  }
  return nullptr;
}

}  // namespace

Script ScriptRunner::Parse(std::string_view text, std::string_view source) {
  Script script;
  int number = 0;
  size_t bad = 0;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptAction action;
    action.line = number;
    if (std::string error = ParseLine(line, action); !error.empty()) {
      if (++bad <= Script::kShownErrors)
        script.errors.push_back(std::string(source) + ":" + std::to_string(number) + ": " + error);
      continue;
    }
    script.actions.push_back(std::move(action));
  }
  if (bad > Script::kShownErrors)
    script.errors.push_back(std::string(source) + ": " + std::to_string(bad - Script::kShownErrors) +
                            " more bad lines not shown (" + std::to_string(bad) + " in all)");
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.atSeconds < b.atSeconds; });
  return script;
}

Script ScriptRunner::Load(const std::filesystem::path& file) {
  auto failed = [&](const std::string& why) {
    Script script;
    script.errors.push_back(file.string() + ": " + why);
    return script;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return failed("is a folder, not a script");
  std::ifstream in(file, std::ios::binary);
  if (!in) return failed("cannot read the script");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return failed("cannot read the script");
  return Parse(text, file.string());
}

ScriptRunner::ScriptRunner(std::vector<ScriptAction> actions) : _actions(std::move(actions)) {}

void ScriptRunner::Attach(engine::Engine& engine) {
  _frames = engine.onFrameStart.Connect([this, &engine] { OnFrame(engine); });
}

void ScriptRunner::OnFrame(engine::Engine& engine) {
  // A finger keeps acting while the game is held under an ad.
  const double now = engine::Time::realtimeSinceStartup() + kTimeSlack;
  while (_next < _actions.size() && _actions[_next].atSeconds <= now) Fire(engine, _actions[_next++]);
}

void ScriptRunner::Fire(engine::Engine& engine, const ScriptAction& action) {
  engine::InputSystem& input = engine.input();
  switch (action.kind) {
    case ScriptAction::Kind::Tap: {
      const engine::Vec2 screen = engine::Canvas::ScreenSize();
      const engine::Vec2 at{action.screenFraction.x * screen.x, action.screenFraction.y * screen.y};
      input.InjectPointerDown(at);
      input.ApplyInjectedNow();
      input.InjectPointerUp(at);  // at the next poll
      return;
    }
    case ScriptAction::Kind::Key:
      input.InjectKey(action.key, true);
      input.InjectKey(action.key, false);
      input.ApplyInjectedNow();
      return;
    case ScriptAction::Kind::Click:
      if (engine::Selectable* s = FindClickable(engine.world(), action.target)) {
        spdlog::debug("Script line {}: click {}", action.line, action.target);
        s->OnClick();
      } else {
        spdlog::error("Script line {}: no active button named \"{}\"", action.line, action.target);
      }
      return;
  }
}

}  // namespace app

// Timed input for test runs (--script FILE). One action a line:
//   at 1.5 tap 0.5 0.8      press at (0.5, 0.8) of the screen on that frame, release on the next
//   at 2.0 key back         press and release the back key (Escape) on that frame
//   at 3.0 click PlayButton press the button (or toggle) with that name as a finger would: it
//                           must be shown, interactable and the topmost target at its centre
//                           (of several, the one on top); otherwise the run stops and fails,
//                           naming what is in the way
//   at 4.0 down 0.5 0.8     press at (0.5, 0.8) and hold it
//   at 4.2 up 0.5 0.8       release it there
// A script may also carry the settings of the run it replays (a recording does); the command
// line wins over each:
//   seed 7 | now 1800000000 | scene GameScene | start-stage 5 | autoplay
//   pref KEY=INT | pref-text KEY=TEXT     (the profile's values before the first scene)
// Blank lines and lines starting with # are skipped. An action fires on the first frame whose
// game time reaches its seconds; actions due on the same frame fire in file order.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Engine;
}

namespace app {

struct ScriptAction {
  enum class Kind { Tap, Key, Click, Down, Up };
  double atSeconds = 0;
  Kind kind = Kind::Tap;
  engine::Vec2 screenFraction;                    // tap, down, up: 0..1 of the screen, from the top-left
  engine::KeyCode key = engine::KeyCode::Escape;  // key
  std::string target;                             // click: object name
  int line = 0;
};

// What a script says of the run it belongs to.
struct ScriptSettings {
  std::optional<uint64_t> seed;
  std::optional<double> now;  // epoch seconds
  std::string scene;          // empty: not said
  int startStage = 0;         // 0: not said
  bool autoplay = false;
  std::vector<std::pair<std::string, int>> prefs;
  std::vector<std::pair<std::string, std::string>> prefTexts;
};

struct Script {
  // A script of a million bad lines is told in a screenful: the first few, then a count.
  static constexpr size_t kShownErrors = 20;

  std::vector<ScriptAction> actions;  // in firing order
  ScriptSettings settings;
  // "FILE:LINE: what is wrong", the first kShownErrors, then one line counting the rest.
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

class ScriptRunner {
 public:
  // `source` names the text in error messages.
  static Script Parse(std::string_view text, std::string_view source);
  // The longest script read; a longer one is refused with its size.
  static constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;
  // An unreadable file, a folder, a device, a pipe no one writes to or a script over
  // kMaxScriptBytes is one error.
  static Script Load(const std::filesystem::path& file);

  explicit ScriptRunner(std::vector<ScriptAction> actions);
  // Runs OnFrame at each start of the engine's frames, after the listeners already there,
  // until the runner or the engine goes.
  void Attach(engine::Engine& engine);
  // Fires the actions due at this frame's game time.
  void OnFrame(engine::Engine& engine);
  bool finished() const { return _next >= _actions.size(); }
  // A click found nothing a finger could press; the run was stopped.
  bool failed() const { return _failed; }
  // Called with each click as it is pressed (a recording keeps them).
  std::function<void(const ScriptAction&)> onClick;

 private:
  void Fire(engine::Engine& engine, const ScriptAction& action);

  std::vector<ScriptAction> _actions;
  size_t _next = 0;
  bool _failed = false;
  engine::Event<>::Connection _frames;
};

}  // namespace app

// Timed input for test runs (--script FILE). One action a line:
//   at 1.5 tap 0.5 0.8      press at (0.5, 0.8) of the screen on that frame, release on the next
//   at 2.0 key back         press and release the back key (Escape) on that frame
//   at 3.0 click PlayButton run the click of the active button (or toggle) with that name
// Blank lines and lines starting with # are skipped. An action fires on the first frame whose
// game time reaches its seconds; actions due on the same frame fire in file order.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Engine;
}

namespace app {

struct ScriptAction {
  enum class Kind { Tap, Key, Click };
  double atSeconds = 0;
  Kind kind = Kind::Tap;
  engine::Vec2 screenFraction;                    // tap: 0..1 of the screen, from the top-left
  engine::KeyCode key = engine::KeyCode::Escape;  // key
  std::string target;                             // click: object name
  int line = 0;
};

struct Script {
  // A script of a million bad lines is told in a screenful: the first few, then a count.
  static constexpr size_t kShownErrors = 20;

  std::vector<ScriptAction> actions;  // in firing order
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

 private:
  void Fire(engine::Engine& engine, const ScriptAction& action);

  std::vector<ScriptAction> _actions;
  size_t _next = 0;
  engine::Event<>::Connection _frames;
};

}  // namespace app

// --record FILE: writes the input of the game being played as a --script that replays it: the
// settings the run started with (seed, clock, scene, the profile's values), then each press,
// release and key at the time of its frame (frames held under an ad count), and the clicks a script made. The file
// grows as the game runs, so a game that crashes or is killed keeps what came before. Without a file (the browser) the
// text is only kept for the page to read.
#pragma once
#include <filesystem>
#include <string>

#include "app/ScriptRunner.h"
#include "engine/core/CacheFile.h"
#include "engine/core/Event.h"

namespace engine {
class Engine;
}

namespace app {

class InputRecorder {
 public:
  // An empty path keeps the recording in memory only.
  explicit InputRecorder(std::filesystem::path file);
  bool ok() const { return _ok; }  // false when the file could not be written

  // The settings lines, before the first frame.
  void Start(const ScriptSettings& settings, int windowWidth, int windowHeight);
  // Records each frame's input from now on; attach after the script runner, so its input of a
  // frame is recorded on that frame.
  void Attach(engine::Engine& engine);
  void Clicked(const ScriptAction& click);
  const std::string& text() const { return _text; }

 private:
  void Line(const std::string& line);
  void OnFrame(engine::Engine& engine);

  std::filesystem::path _file;
  engine::FilePtr _out;
  bool _ok = true;
  std::string _text;
  engine::Event<>::Connection _frames;
};

}  // namespace app

/*
 * Writes a replay script line by line, to memory and, when a path was given, to a file. Start puts
 * down the settings, OnFrame adds a frame's presses, releases and keys once Attach has connected
 * it, and Clicked adds a click. They all go through Line, which logs the first failed write and
 * clears _ok, while the text in memory goes on growing.
 */
#include "app/InputRecorder.h"

#include <spdlog/spdlog.h>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"

namespace app {

namespace {

// Game time as the script reads it back: the shortest text that reads to the same double.
std::string At(double seconds) { return fmt::format("at {} ", seconds); }

// Dividing by the screen size makes the position independent of it: x 270 on a screen 540 wide is
// written as 0.5.
std::string Fraction(engine::Vec2 point) {
  const engine::Vec2 screen = engine::Canvas::ScreenSize();
  return fmt::format("{} {}", point.x / screen.x, point.y / screen.y);
}

// The script is read line by line, so a break inside a key or value would turn its tail into a
// line of its own.
bool OneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

}  // namespace

InputRecorder::InputRecorder(std::filesystem::path file) : _file(std::move(file)) {
  // _ok stays true here, since having no file is not a failure.
  if (_file.empty()) return;
  _out.reset(std::fopen(_file.c_str(), "wb"));
  _ok = _out != nullptr;
}

void InputRecorder::Line(const std::string& line) {
  _text += line + "\n";
  if (!_out) return;
  const std::string written = line + "\n";
  // The flush after each line is what keeps the earlier lines when the process dies. A short write
  // and a failed flush both count as failures.
  const bool kept =
      std::fwrite(written.data(), 1, written.size(), _out.get()) == written.size() && std::fflush(_out.get()) == 0;
  if (!kept && _ok) {
    _ok = false;
    spdlog::error("{}: the recording cannot be written", _file.string());
  }
}

void InputRecorder::Start(const ScriptSettings& settings, int windowWidth, int windowHeight) {
  Line("# Splinter recording; replay: splinter --script FILE (add --headless to watch it off-screen)");
  Line(fmt::format("# window {}x{}", windowWidth, windowHeight));
  // An unset value gets no line. seed is optional, so a seed of 0 is still written, while
  // start-stage counts as unset at 0.
  if (settings.seed) Line(fmt::format("seed {}", *settings.seed));
  if (settings.now) Line(fmt::format("now {}", *settings.now));
  if (!settings.scene.empty()) Line("scene " + settings.scene);
  if (settings.startStage > 0) Line(fmt::format("start-stage {}", settings.startStage));
  if (settings.autoplay) Line("autoplay");
  for (const auto& [key, value] : settings.prefs)
    if (OneLine(key)) Line(fmt::format("pref {}={}", key, value));
  for (const auto& [key, value] : settings.prefTexts) {
    if (OneLine(key) && OneLine(value)) {
      Line(fmt::format("pref-text {}={}", key, value));
    } else {
      spdlog::warn("Recording: profile value \"{}\" spans lines and is left out", key);
    }
  }
}

void InputRecorder::Attach(engine::Engine& engine) {
  // The lambda holds this and the engine, so both must stay in place while it is connected.
  _frames = engine.onFrameStart.Connect([this, &engine] { OnFrame(engine); });
}

void InputRecorder::Clicked(const ScriptAction& click) {
  // Stamped with the clock rather than the action's own atSeconds, so it lines up with the times
  // OnFrame writes.
  Line(At(engine::Time::realtimeSinceStartup()) + "click " + click.target);
}

void InputRecorder::OnFrame(engine::Engine& engine) {
  const engine::InputSystem& input = engine.input();
  // One time for the whole frame; the script's sort is stable, so these lines replay in the order
  // written.
  const std::string at = At(engine::Time::realtimeSinceStartup());
  for (const engine::InputSystem::PointerEvent& e : input.pointerEvents()) {
    // Moves are dropped because a script has no action for them.
    if (e.button != 0 || e.kind == engine::InputSystem::PointerEvent::Kind::Move) continue;
    const bool down = e.kind == engine::InputSystem::PointerEvent::Kind::Down;
    Line(at + (down ? "down " : "up ") + Fraction(e.position));
  }
  // The names must be ones the script's KeyNamed knows, or the recording would not parse. Keys
  // outside this table are not recorded.
  static constexpr std::pair<engine::KeyCode, const char*> kKeys[] = {
      {engine::KeyCode::Escape, "back"}, {engine::KeyCode::Space, "space"}, {engine::KeyCode::Return, "return"},
      {engine::KeyCode::Up, "up"},       {engine::KeyCode::Down, "down"},   {engine::KeyCode::Left, "left"},
      {engine::KeyCode::Right, "right"}, {engine::KeyCode::Tab, "tab"},     {engine::KeyCode::BackTab, "backtab"}};
  for (const auto& [key, name] : kKeys)
    if (input.KeyDown(key)) Line(at + "key " + name);
}

}  // namespace app

#include "engine/platform/Page.h"

#include <emscripten.h>

#include <map>
#include <set>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

namespace engine::Page {

std::function<std::string()>& Dump();
std::function<std::string()>& Recording();
namespace {
std::function<std::string()>& Storage() {
  static std::function<std::string()> dump;
  return dump;
}
}  // namespace

std::function<std::string()>& Dump() { return Storage(); }

void OnDumpState(std::function<std::string()> dump) { Dump() = std::move(dump); }

std::function<std::string()>& Recording() {
  static std::function<std::string()> recording;
  return recording;
}

void OnRecording(std::function<std::string()> recording) { Recording() = std::move(recording); }

void StartingUp(size_t done, size_t total) {
  EM_ASM(
      {
        if (window.splinter && window.splinter.onStarting) window.splinter.onStarting($0, $1);
      },
      static_cast<int>(done), static_cast<int>(total));
}

void FrameDrawn() {
  static bool told = false;
  if (!told) {
    told = true;
    EM_ASM({
      if (window.splinter && window.splinter.onReady) window.splinter.onReady();
    });
  }
  // The page keeps the screen awake while a run is played: it hears of each scene once drawn.
  static std::string shown;
  std::string scene = SceneManager::GetActiveSceneName();
  if (scene == shown) return;
  shown = std::move(scene);
  EM_ASM(
      {
        if (window.splinter && window.splinter.onScene) window.splinter.onScene(UTF8ToString($0));
      },
      shown.c_str());
}

bool SceneDataReady(const std::string& sceneName) {
  if (sceneName == "HomeScene") return true;
  return EM_ASM_INT({ return Module.splinterPlayData ? Module.splinterPlayData.waitFor() : 1; }) != 0;
}

bool Vibrate(int milliseconds) {
  return EM_ASM_INT({ return navigator.vibrate ? (navigator.vibrate($0) ? 1 : 0) : 0; }, milliseconds) != 0;
}

namespace {
// Sounds on their way from the page: their buffers while being filled, then the filled ones.
struct Arrivals {
  std::map<std::string, std::vector<int16_t>, std::less<>> filling;
  std::map<std::string, std::vector<int16_t>, std::less<>> arrived;
  std::set<std::string, std::less<>> given;  // handed to the game, or given up on
};
Arrivals& TheArrivals() {
  static Arrivals arrivals;
  return arrivals;
}
}  // namespace

bool SoundArrives(const std::string& name) {
  const Arrivals& arrivals = TheArrivals();
  if (arrivals.given.contains(name) || arrivals.arrived.contains(name)) return false;
  return EM_ASM_INT(
             {
               var music = Module.splinterMusic;
               return music && music.coming(UTF8ToString($0)) ? 1 : 0;
             },
             name.c_str()) != 0;
}

std::optional<std::vector<int16_t>> TakeArrivedSound(const std::string& name) {
  Arrivals& arrivals = TheArrivals();
  const auto it = arrivals.arrived.find(name);
  if (it == arrivals.arrived.end()) return std::nullopt;
  std::vector<int16_t> samples = std::move(it->second);
  arrivals.arrived.erase(it);
  arrivals.given.insert(name);
  return samples;
}

}  // namespace engine::Page

// Called by the page (music.js) for a sound it brings: room for `frames` frames of interleaved
// 16-bit samples, taken but not yet filled; false when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE int splinter_sound_buffer(const char* name, int frames, int channels) {
  if (frames <= 0 || channels < 1 || channels > 2) return 0;
  try {
    auto& buffer = engine::Page::TheArrivals().filling[name];
    buffer.clear();
    buffer.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    return 1;
  } catch (const std::bad_alloc&) {
    engine::Page::TheArrivals().filling.erase(std::string(name));
    return 0;
  }
}

// Called by the page for each slice: the next `samples` samples of the sound, for the page to
// fill; nullptr past the room taken. Only the slice is cleared, so no call costs more than it.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* splinter_sound_slice(const char* name, int samples) {
  auto& filling = engine::Page::TheArrivals().filling;
  const auto it = filling.find(std::string_view(name));
  if (it == filling.end() || samples < 0) return nullptr;
  std::vector<int16_t>& buffer = it->second;
  const size_t at = buffer.size();
  if (at + static_cast<size_t>(samples) > buffer.capacity()) return nullptr;
  buffer.resize(at + static_cast<size_t>(samples));
  return buffer.data() + at;
}

// Called by the page once the buffer is filled: the sound is the game's to take.
extern "C" EMSCRIPTEN_KEEPALIVE void splinter_sound_arrived(const char* name) {
  auto& arrivals = engine::Page::TheArrivals();
  const auto it = arrivals.filling.find(std::string_view(name));
  if (it == arrivals.filling.end()) return;
  arrivals.arrived[it->first] = std::move(it->second);
  arrivals.filling.erase(it);
}

// Called by the page when a sound will not come: the game makes it itself.
extern "C" EMSCRIPTEN_KEEPALIVE void splinter_sound_failed(const char* name) {
  auto& arrivals = engine::Page::TheArrivals();
  arrivals.filling.erase(std::string(name));
  arrivals.given.insert(name);
}

// Called by the page's window.splinter.dumpState(); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* splinter_dump_state() {
  static std::string text;
  text = engine::Page::Dump() ? engine::Page::Dump()() : std::string("{}");
  return text.c_str();
}

// Called by the page's window.splinter.recording(); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* splinter_recording() {
  static std::string text;
  text = engine::Page::Recording() ? engine::Page::Recording()() : std::string();
  return text.c_str();
}

// Called by the page when it is hidden or shown: the pause reaches the game before the browser
// stops the frames, and the return before the first frame after it.
extern "C" EMSCRIPTEN_KEEPALIVE void splinter_page_visible(int visible) {
  if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->SetApplicationPaused(visible == 0);
}

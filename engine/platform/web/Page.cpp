#include "engine/platform/Page.h"

#include <emscripten.h>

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

}  // namespace engine::Page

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

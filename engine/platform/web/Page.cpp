#include "engine/platform/Page.h"

#include <emscripten.h>

#include "engine/core/Runtime.h"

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
  if (told) return;
  told = true;
  EM_ASM({
    if (window.splinter && window.splinter.onReady) window.splinter.onReady();
  });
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

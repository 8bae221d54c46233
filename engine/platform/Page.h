// What the page around the game sees of it. Only the browser build has a page: there
// window.splinter.ready turns true once a frame is on screen and window.splinter.dumpState()
// returns what the dump provider gives. On the desktop these do nothing.
#pragma once
#include <functional>
#include <string>

namespace engine::Page {

void OnDumpState(std::function<std::string()> dump);
// Called after each drawn frame; the first one tells the page the game is on screen.
void FrameDrawn();

}  // namespace engine::Page

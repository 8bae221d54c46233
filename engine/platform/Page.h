// What the page around the game sees of it. Only the browser build has a page: there
// window.splinter.ready turns true once a frame is on screen and window.splinter.dumpState()
// returns what the dump provider gives, and a hidden page pauses the application at once
// (the browser stops animation frames while hidden). On the desktop these do nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::Page {

void OnDumpState(std::function<std::string()> dump);
// window.splinter.recording() returns what this gives (the --record text).
void OnRecording(std::function<std::string()> recording);
// Start-up has done `done` of its `total` stages: the page's loading bar shows it.
void StartingUp(size_t done, size_t total);
// Called after each drawn frame; the first one tells the page the game is on screen, and the
// page hears of each scene once it is drawn.
void FrameDrawn();
// False while the pictures of the named scene are still on their way (the browser streams them
// after the home screen's; the page shows its loading bar meanwhile); the load waits.
bool SceneDataReady(const std::string& sceneName);
// Vibrates the phone where the platform can; false where it cannot (the caller shows it
// another way).
bool Vibrate(int milliseconds);

// The page may bring a sound ready made (the browser's themes and effects, decoded off the page's
// thread) in place of the game making it; an effect's variant is named "wood_hit/2". True while
// the named sound is still to come that way; false on the desktop, once it has arrived, and once
// the page has given up on it (the game then makes it itself).
bool SoundArrives(const std::string& name);
// The interleaved samples of a sound the page brought, handed over once; nothing until then.
std::optional<std::vector<int16_t>> TakeArrivedSound(const std::string& name);

}  // namespace engine::Page

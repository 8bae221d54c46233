// The objects every scene carries: the scene controller (which creates the persistent
// GameMaster with the apple counter, toasts and the screen fader on the first scene), the sound
// service and the music (both survive scene loads, so a later copy removes itself) and the
// button-click player.
#pragma once
#include <string>

namespace engine {
class Object;
}

namespace game {

void BuildSharedObjects(const std::string& sceneName);

// The main camera and a background picture that fills the visible world; returns the background.
engine::Object* BuildCameraAndBackground(const std::string& picture);

}  // namespace game

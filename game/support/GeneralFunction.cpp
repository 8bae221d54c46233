#include "game/support/GeneralFunction.h"

#include <spdlog/spdlog.h>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/ads/CUtils.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/support/Toast.h"

namespace game {

void GeneralFunction::Awake() {
  // A later copy leaves here, before it can subscribe and draw as well.
  if (!ClaimInstance(intance, this, LaterCopy::DestroyImmediately)) return;
  engine::DontDestroyOnLoad(&gameObject());
  GameManager::onAppleChanged.AddListener(this, [this] { ShowApples(GameManager::Apple()); });
  ShowApples(GameManager::Apple());
}

void GeneralFunction::ShowApples(int apples) {
  // With a balance of 50 and 3 apples still flying, the label reads 47.
  if (appleLbl) appleLbl->text(std::to_string(apples - applesOnTheWay));
}

void GeneralFunction::Update() {
  // What the counter showed on the last frame drawn (every write of that frame is committed by
  // now), for the kill-safety check: it must never be more than the profile keeps.
  if (appleLbl && appleLbl->text() != _appleTextLogged) {
    _appleTextLogged = appleLbl->text();
    spdlog::debug("Apples on screen: {}", _appleTextLogged);
  }
  if (!engine::Input::BackKeyReleased()) return;
  if (engine::Time::time() - EscTime < 3.0f) {
    spdlog::info("Back pressed twice: quit");
    engine::Device::Quit();
    return;
  }
  Toast::Show("Press again to exit game", 2);
  EscTime = engine::Time::time();
}

void GeneralFunction::LoadSceneByName(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

void GeneralFunction::LoadSceneWithLoadingScreen(const std::string&) { CUtils::LoadScene(1, true); }

std::string GeneralFunction::LoadedSceneName() const { return engine::SceneManager::GetActiveSceneName(); }

}  // namespace game

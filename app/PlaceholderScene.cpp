#include "app/PlaceholderScene.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace app {

namespace {
class Spinner : public engine::Component {
 public:
  void Update() override { gameObject().localRotation += 90.0f * engine::Time::deltaTime(); }
};
}  // namespace

void RegisterPlaceholderScene() {
  engine::SceneManager::RegisterScene("Placeholder", 2, [] {
    engine::Object* log = engine::CreateObject("Log");
    log->AddComponent<Spinner>();
  });
}

}  // namespace app

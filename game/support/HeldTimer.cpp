#include "game/support/HeldTimer.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

namespace {

// Sums of frame steps drift from the decimal delays they add up to.
constexpr double kDueSlack = 1e-6;

}  // namespace

engine::Ref<HeldTimer>& HeldTimer::Instance() {
  static engine::Ref<HeldTimer> instance;
  return instance;
}

void HeldTimer::After(float seconds, std::function<void()> call) {
  if (!engine::Runtime::Current()) return;
  engine::Ref<HeldTimer>& timer = Instance();
  if (!timer) {
    engine::Object* object = engine::CreateObject("HeldTimer");
    engine::DontDestroyOnLoad(object);
    timer = object->AddComponent<HeldTimer>();
  }
  timer->_calls.push_back({static_cast<double>(seconds), std::move(call)});
}

void HeldTimer::Update() {
  std::vector<std::function<void()>> due;
  for (auto it = _calls.begin(); it != _calls.end();) {
    it->secondsLeft -= static_cast<double>(engine::Time::deltaTime());
    if (it->secondsLeft <= kDueSlack) {
      due.push_back(std::move(it->call));
      it = _calls.erase(it);
    } else {
      ++it;
    }
  }
  // A call may add calls; they wait for the next frame.
  for (auto& call : due) call();
}

}  // namespace game

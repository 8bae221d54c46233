// Optional hooks for platform glue; only onEnterScene is called, by the scene controllers.
#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class JobWorker : public engine::Component {
 public:
  static inline engine::Ref<JobWorker> instance;
  std::function<void(const std::string&)> onEnterScene;
  std::function<void()> onLink2Store;
  std::function<void()> onDailyGiftReceived;
  std::function<void()> onShowBanner;
  std::function<void()> onCloseBanner;
  std::function<void()> onShowFixedBanner;
  std::function<void()> onShowInterstitial;

  void Awake() override { instance = this; }
};

}  // namespace game

// The ads gateway on the stand-in network, with analytics recorded, on a fresh profile.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/ads/AdController.h"
#include "game/ads/CUtils.h"
#include "sdk/ads/HouseAds.h"
#include "tests/support/AnalyticsRecorder.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

// Tests choose whether there is a network: Network() installs one and belongs before Controller()
// or a scene that loads ads.
class AdsTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    // The period is a static that tests overwrite, so it is put back before each one.
    game::CUtils::adPeriod = 60;  // as at process start
    InstallRecorders(analytics);
  }
  void TearDown() override {
    // These statics outlive the objects of the test, so anything left in them would carry over
    // into the next one.
    game::AdController::AdRewarded = nullptr;
    game::AdController::AdClosed = nullptr;
    game::AdController::handlerProbe = nullptr;
    game::AdController::isInitialized = false;
    GameSceneTest::TearDown();
    sdk::Ads::Install(nullptr);
    sdk::Analytics::Install(nullptr, nullptr);
  }
  void Network(sdk::HouseAdsSpec spec = {}) {
    auto n = std::make_unique<sdk::HouseAdsNetwork>(spec);
    // Taken before the move empties n. Ads owns the network from then on and this pointer only
    // borrows it.
    network = n.get();
    sdk::Ads::Install(std::move(n));
  }
  // A controller that has started.
  game::AdController* Controller() {
    auto* c = engine::CreateObject("AdController")->AddComponent<game::AdController>();
    Frames(1);
    return c;
  }
  // Calls OnClick directly, with no pointer input involved. A missing object or one without a
  // Button gives false, so the caller has to check the result.
  bool Click(const char* name) {
    engine::Object* o = world().Find(name);
    if (!o || !o->GetComponent<engine::Button>()) return false;
    o->GetComponent<engine::Button>()->OnClick();
    return true;
  }

  // Null until Network() has been called.
  sdk::HouseAdsNetwork* network = nullptr;
  AnalyticsLog analytics;
};

}  // namespace testing_support

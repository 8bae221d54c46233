// The stand-in ads network: every ad is one of our own house ads, drawn in the game's style.
// It behaves like a real network: requests fill after a latency (or fail), full-screen ads close
// by their close control or by themselves, and every event comes from the network's own thread.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "sdk/ads/Ads.h"

namespace sdk {

// How the stand-in answers, from --ads "fill=0.5,latency=1.0,reward=before,fail-first=3".
struct HouseAdsSpec {
  double fill = 1;                // chance that a request fills, 0 to 1
  double latencySeconds = 1;      // game seconds from a request (or initialisation) to its answer
  bool rewardBeforeClose = true;  // reward=before|after: the order of a finished video's events
  int failFirst = 0;              // the first N requests of each format fail

  // nullopt with `error` set when the text is not a spec.
  static std::optional<HouseAdsSpec> Parse(const std::string& text, std::string& error);
};

class HouseAdsNetwork final : public AdsNetwork {
 public:
  static constexpr float kCloseControlAfterSeconds = 2;  // interstitial
  static constexpr float kInterstitialSeconds = 5;       // then it closes by itself
  static constexpr float kVideoSeconds = 5;              // the rewarded countdown

  explicit HouseAdsNetwork(HouseAdsSpec spec = {});
  // Joins the network's thread; ads still on screen stay until their scene object goes.
  ~HouseAdsNetwork() override;

  void Initialize(std::function<void()> done) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position,
                                           AdListener listener) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId, AdListener listener) override;
  std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() override;

  const HouseAdsSpec& spec() const;
  std::thread::id threadId() const;
  int initializeCalls() const;

  struct Core;

 private:
  std::shared_ptr<Core> _core;
  std::shared_ptr<RewardBasedVideoAd> _video;
};

}  // namespace sdk

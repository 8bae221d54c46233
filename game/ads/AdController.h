// The game's single gateway to the ads network: initialises it once per launch, keeps a banner,
// an interstitial and the network's rewarded video loaded, reports shows and rewards to the
// analytics services and hands a rewarded video's outcome back through two callbacks. Survives
// scene loads; later copies remove themselves.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sdk {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
struct Reward;
}  // namespace sdk

namespace game {

class AdController : public engine::Component {
 public:
  using Callback = std::function<void()>;

  std::string bannerId, interstitialId, rewardVideoId;

  static inline engine::Ref<AdController> instance;
  static inline bool isInitialized = false;
  // The callbacks of the rewarded video being shown; replaced by each show.
  static inline Callback AdRewarded;
  static inline Callback AdClosed;
  // Called with its name at the start of every network event handler (tests check the thread).
  static inline std::function<void(std::string_view handler)> handlerProbe;

  AdController();
  void Awake() override;
  void Start() override;
  // Holds the game while a full-screen ad or the play scene's notice of one is up.
  void Update() override;
  void OnDestroy() override;
  bool RunsWhileGameHeld() const override { return true; }
  bool FullScreenAdUp() const;

  void ShowBanner();
  void HideBanner();
  bool IsInterstitialLoaded() const;
  bool ShowInterstitial();
  bool RewardBasedVideoIsLoaded() const;
  // A live gateway with a video loaded.
  static bool VideoReady() { return instance && instance->RewardBasedVideoIsLoaded(); }
  void ShowRewardBasedVideo(Callback onReward, Callback onClose);

  // Banner events.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial events.
  void OnInterstitialFailToLoad(const std::string& message);
  void OnInterstitialClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialOpened();
  void HandleInterstitialLeftApplication();
  // Rewarded-video events.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const sdk::Reward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  // What --dump-state shows.
  int requestInter() const { return _requestInter; }
  int rewardedRetries() const { return _rewardedRetries; }
  int interstitialRequests() const { return _interstitialRequests; }
  bool bannerShown() const;
  bool interstitialShowing() const;
  bool rewardedShowing() const;

  static constexpr float kRetrySeconds = 3;
  static constexpr int kInterstitialRetries = 3;

 private:
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  // A listener slot that brings the network's event to this component on the main thread.
  template <class... Args>
  std::function<void(Args...)> OnMainThread(void (AdController::*handler)(Args...));
  void Probe(std::string_view handler) const;
  void HoldTheGame(bool held);

  std::shared_ptr<sdk::BannerView> _banner;
  std::shared_ptr<sdk::InterstitialAd> _interstitial;
  std::shared_ptr<sdk::RewardBasedVideoAd> _rewardBasedVideo;
  int _requestInter = 0;
  int _rewardedRetries = 0;
  int _interstitialRequests = 0;
  bool _holding = false;
};

}  // namespace game

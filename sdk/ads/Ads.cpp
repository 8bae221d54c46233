/*
 * Keeps the process-wide ads network in a single slot that Network() reads and Install() replaces.
 * The slot starts with a silent network, so callers get usable objects whose ads never report
 * being loaded, showing or visible.
 */
#include "sdk/ads/Ads.h"

namespace sdk {

namespace {

// No network reachable: requests are never answered and nothing ever shows.
class SilentBanner final : public BannerView {
 public:
  void LoadAd(const AdRequest&) override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}
  bool IsVisible() const override { return false; }
};

class SilentInterstitial final : public InterstitialAd {
 public:
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}
  bool IsShowing() const override { return false; }
};

class SilentVideo final : public RewardBasedVideoAd {
 public:
  void SetListener(AdListener) override {}
  void LoadAd(const AdRequest&, const std::string&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  bool IsShowing() const override { return false; }
};

class SilentNetwork final : public AdsNetwork {
 public:
  // The callback is dropped uncalled, so whatever waits for it keeps waiting.
  void Initialize(std::function<void()>) override {}
  std::shared_ptr<BannerView> CreateBanner(const std::string&, AdSize, AdPosition, AdListener) override {
    return std::make_shared<SilentBanner>();
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&, AdListener) override {
    return std::make_shared<SilentInterstitial>();
  }
  std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() override { return _video; }

 private:
  std::shared_ptr<RewardBasedVideoAd> _video = std::make_shared<SilentVideo>();
};

std::unique_ptr<AdsNetwork>& Slot() {
  // Built on the first call, so the slot is ready however early Network() or Install() is used.
  static std::unique_ptr<AdsNetwork> slot = std::make_unique<SilentNetwork>();
  return slot;
}

}  // namespace

AdsNetwork& Ads::Network() { return *Slot(); }

void Ads::Install(std::unique_ptr<AdsNetwork> network) {
  // Destroys the old network before the new one takes its place. References obtained from
  // Network() earlier are invalid from here on, and the old destructor must not call Network(),
  // because the slot is empty while it runs.
  Slot().reset();
  Slot() = network ? std::move(network) : std::make_unique<SilentNetwork>();
}

}  // namespace sdk

// The ads network the game talks to, behind interfaces a real SDK can implement. Nothing here
// knows the game. Every event is raised on the network's own thread: a listener must bring it
// to the main thread before touching anything of the caller's.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// A fresh default request: no keywords, targeting or extras.
struct AdRequest {};

enum class AdSize { Banner };  // the standard 320 x 50 points
enum class AdPosition { Top, Bottom };

struct Reward {
  std::string type;
  double amount = 0;
};

// Events of one ad. Any may be empty. Raised on the network's thread.
struct AdListener {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> started;                // rewarded video only
  std::function<void(const Reward&)> rewarded;  // rewarded video only
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

// Calls on the ad objects and the network are made on the main thread.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  // A loaded banner is on screen unless hidden.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual bool IsVisible() const = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // No event of this ad is raised after it.
  virtual void Destroy() = 0;
  virtual bool IsShowing() const = 0;
};

// The network's single shared rewarded-video object.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  // Replaces the listener set before.
  virtual void SetListener(AdListener listener) = 0;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual bool IsShowing() const = 0;
};

class AdsNetwork {
 public:
  virtual ~AdsNetwork() = default;
  // `done` runs once, on the network's thread, when the network is ready.
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position,
                                                   AdListener listener) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId, AdListener listener) = 0;
  virtual std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() = 0;
};

// The network in use, process-wide.
class Ads {
 public:
  // Until one is installed: a network that never fills a request and never raises an event.
  static AdsNetwork& Network();
  // Null puts the silent network back. The old network is stopped before this returns.
  static void Install(std::unique_ptr<AdsNetwork> network);
};

}  // namespace sdk

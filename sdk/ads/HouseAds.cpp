/*
 * Turns ad requests into timed answers, and the showing and closing of an ad into listener events,
 * all governed by a small text spec. A load decides its outcome at once, then schedules the answer
 * on the core's ServiceThread; the answer sets the ad's loaded flag under its mutex and calls the
 * listener. The banner, interstitial and video classes are thin wrappers round a shared HouseAd,
 * which holds the flags. A full-screen ad must be loaded before it is shown: BeginShow uses up the
 * load, and EndShow, run from the screen's finish callback, raises the reward and close events.
 */
#include "sdk/ads/HouseAds.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <mutex>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "sdk/ads/HouseAdScreens.h"
#include "sdk/core/ServiceThread.h"

namespace sdk {

namespace {

// kFormats is the number of formats and sizes the arrays indexed by format, so it has to stay
// last; kFormatNames follows the same order.
enum Format { kBanner, kInterstitial, kRewarded, kFormats };
const char* const kFormatNames[kFormats] = {"banner", "interstitial", "rewarded video"};

// Accepts the text only if the whole of it is one number: "1.0" gives 1, while "1.0x", " 1" and an
// empty string give nullopt.
std::optional<double> Number(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<HouseAdsSpec> HouseAdsSpec::Parse(const std::string& text, std::string& error) {
  HouseAdsSpec spec;
  size_t start = 0;
  // An empty text skips the loop and yields the defaults. The <= lets a trailing comma through as
  // an empty item, which is then rejected: in "fill=1," start becomes 7, equal to the size, and
  // the item is "".
  while (start <= text.size() && !text.empty()) {
    // With no comma left, find returns npos, which is clamped to the size so that start ends one
    // past it and stops the loop.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    const size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    const std::optional<double> number = Number(value);
    // A "nan" parses as a number but fails both comparisons, so it falls through to the error
    // below, as an unknown key does.
    if (key == "fill" && number && *number >= 0 && *number <= 1) {
      spec.fill = *number;
    } else if (key == "latency" && number && *number >= 0 && *number <= 3600) {
      // The range test comes before the cast to int, so the cast cannot overflow; 2.5 becomes 2,
      // differs from the original and is refused.
      spec.latencySeconds = *number;
    } else if (key == "fail-first" && number && *number >= 0 && *number <= 1e6 &&
               *number == static_cast<int>(*number)) {
      spec.failFirst = static_cast<int>(*number);
    } else if (key == "reward" && (value == "before" || value == "after")) {
      spec.rewardBeforeClose = value == "before";
    } else {
      error =
          "--ads expects items like fill=0.5,latency=1.0,reward=before|after,fail-first=3 (fill 0 to 1, "
          "latency in seconds, fail-first a whole number); bad item \"" +
          item + "\"";
      return std::nullopt;
    }
  }
  return spec;
}

// What the network's objects share. The ads keep it weakly, so an ad that outlives its network
// goes quiet.
struct HouseAdsNetwork::Core {
  explicit Core(HouseAdsSpec s) : spec(s) {}
  HouseAdsSpec spec;
  engine::Rng rng{"HouseAds"};
  ServiceThread thread{"house-ads"};
  int requests[kFormats] = {};
  int initializeCalls = 0;

  // Decided on the main thread when the request is made, so a seeded run replays.
  bool Fills(Format format) {
    // The count is per format, not per ad, and n is its value before this request: with failFirst
    // = 3, n = 0, 1 and 2 fail and the fourth request goes on to the chance.
    const int n = requests[format]++;
    if (n < spec.failFirst) return false;
    // A fill of 1 or 0 is settled without a draw, so it does not advance the random sequence.
    if (spec.fill >= 1) return true;
    return spec.fill > 0 && rng.NextDouble() < spec.fill;
  }
};

namespace {

using Core = HouseAdsNetwork::Core;

// One ad's state, read on the main thread and written on the network's thread too.
class HouseAd : public std::enable_shared_from_this<HouseAd> {
 public:
  HouseAd(std::weak_ptr<Core> core, Format format, AdListener listener)
      : _core(std::move(core)), _format(format), _listener(std::move(listener)) {}

  void SetListener(AdListener listener) {
    std::lock_guard lock(_mutex);
    _listener = std::move(listener);
  }
  bool loaded() const {
    std::lock_guard lock(_mutex);
    return _loaded && !_destroyed;
  }
  bool showing() const {
    std::lock_guard lock(_mutex);
    return _showing;
  }
  bool destroyed() const {
    std::lock_guard lock(_mutex);
    return _destroyed;
  }
  // Banners: on screen once loaded unless hidden.
  void shown(bool value) {
    std::lock_guard lock(_mutex);
    _shown = value;
  }
  bool visible() const {
    std::lock_guard lock(_mutex);
    return _shown && _loaded && !_destroyed;
  }

  // Fills has already counted the request, so the number read after it starts at 1. The weak
  // pointer lets an ad be dropped while its answer is pending; the answer then does nothing.
  void Load() {
    auto core = _core.lock();
    if (!core || destroyed()) return;
    const bool fills = core->Fills(_format);
    const int request = core->requests[_format];
    core->thread.After(core->spec.latencySeconds, [weak = weak_from_this(), fills, request] {
      if (auto self = weak.lock()) self->Answer(fills, request);
    });
  }

  // Main thread. False when nothing is loaded.
  bool BeginShow() {
    {
      std::lock_guard lock(_mutex);
      // A load is good for one show: clearing _loaded here means that another BeginShow needs a
      // new answer first, even after this screen has closed.
      if (!_loaded || _destroyed || _showing) return false;
      _loaded = false;
      _showing = true;
    }
    // Raised after the lock is released. Both events are due at the same game time, and the
    // schedule keeps equal times in insertion order, so opening reaches the listener before
    // started.
    Raise([](const AdListener& l) {
      if (l.opening) l.opening();
    });
    if (_format == kRewarded)
      Raise([](const AdListener& l) {
        if (l.started) l.started();
      });
    return true;
  }

  // Main thread, when the screen closes.
  void EndShow(bool earned) {
    {
      std::lock_guard lock(_mutex);
      // A second close finds _showing already false and raises nothing, so the reward cannot be
      // given twice for one show.
      if (!_showing) return;
      _showing = false;
    }
    auto core = _core.lock();
    // Without a core the choice makes no difference, as Raise then drops the events.
    const bool before = !core || core->spec.rewardBeforeClose;
    auto reward = [](const AdListener& l) {
      if (l.rewarded) l.rewarded(Reward{"Reward", 1});
    };
    auto close = [](const AdListener& l) {
      if (l.closed) l.closed();
    };
    // An earned video gives rewarded then closed, or closed then rewarded with reward=after; an
    // unearned close gives closed alone.
    if (earned && before) Raise(reward);
    Raise(close);
    if (earned && !before) Raise(reward);
  }

  void Destroy() {
    std::lock_guard lock(_mutex);
    _destroyed = true;
    _loaded = false;
  }

 private:
  // Network thread.
  void Answer(bool fills, int request) {
    {
      std::lock_guard lock(_mutex);
      if (_destroyed) return;
      // The latest answer wins: a request that fails also clears an earlier load, which takes a
      // visible banner off the screen.
      _loaded = fills;
    }
    // The listener is copied and called with the mutex free, because the mutex is not recursive
    // and a callback may well ask this ad whether it is loaded.
    const AdListener l = Listener();
    if (fills) {
      if (l.loaded) l.loaded();
    } else if (l.failedToLoad) {
      l.failedToLoad(std::string("No fill for ") + kFormatNames[_format] + " request " + std::to_string(request));
    }
  }

  // Raises an event on the network's thread at its next turn.
  void Raise(std::function<void(const AdListener&)> event) {
    auto core = _core.lock();
    if (!core) return;
    core->thread.After(0, [weak = weak_from_this(), event = std::move(event)] {
      auto self = weak.lock();
      // Checked when the event runs rather than when it is raised, so an ad destroyed in between
      // stays silent.
      if (!self || self->destroyed()) return;
      event(self->Listener());
    });
  }

  AdListener Listener() const {
    std::lock_guard lock(_mutex);
    return _listener;
  }

  std::weak_ptr<Core> _core;
  const Format _format;
  mutable std::mutex _mutex;
  AdListener _listener;
  bool _loaded = false;
  bool _showing = false;
  bool _destroyed = false;
  bool _shown = true;
};

class HouseBanner final : public BannerView {
 public:
  explicit HouseBanner(std::shared_ptr<HouseAd> ad) : _ad(std::move(ad)) {}
  void LoadAd(const AdRequest&) override {
    EnsureStrip();
    _ad->Load();
  }
  void Show() override {
    EnsureStrip();
    _ad->shown(true);
  }
  // Needs no strip: the flag is kept in the ad, so a banner hidden before its load stays off
  // screen when the answer comes, until Show.
  void Hide() override { _ad->shown(false); }
  void Destroy() override { _ad->Destroy(); }
  bool IsVisible() const override { return _ad->visible(); }

 private:
  // Made on the first main-thread call that needs it (again if a world went away); the strip
  // reads the banner weakly.
  void EnsureStrip() {
    if (_strip) return;
    // A strong pointer here would keep the ad alive for as long as the strip. With a weak one,
    // dropping the banner makes both callbacks return false and the strip goes.
    std::weak_ptr<HouseAd> weak = _ad;
    _strip = house::BuildBanner(
        [weak] {
          auto ad = weak.lock();
          return ad && ad->visible();
        },
        [weak] {
          auto ad = weak.lock();
          return ad && !ad->destroyed();
        });
  }
  std::shared_ptr<HouseAd> _ad;
  engine::Ref<engine::Object> _strip;
};

class HouseInterstitial final : public InterstitialAd {
 public:
  explicit HouseInterstitial(std::shared_ptr<HouseAd> ad) : _ad(std::move(ad)) {}
  void LoadAd(const AdRequest&) override { _ad->Load(); }
  bool IsLoaded() const override { return _ad->loaded(); }
  void Show() override { ShowFullScreen(_ad, house::FullScreenKind::Interstitial); }
  void Destroy() override { _ad->Destroy(); }
  bool IsShowing() const override { return _ad->showing(); }

  // Shared by the interstitial and the video. BeginShow must succeed before the screen is built; a
  // refused show leaves a warning and no event.
  static void ShowFullScreen(const std::shared_ptr<HouseAd>& ad, house::FullScreenKind kind) {
    if (!ad->BeginShow()) {
      spdlog::warn("house ads: show asked for with no {} loaded",
                   kind == house::FullScreenKind::Interstitial ? "interstitial" : "rewarded video");
      return;
    }
    house::ShowFullScreen(kind, [weak = std::weak_ptr<HouseAd>(ad)](bool earned) {
      if (auto self = weak.lock()) self->EndShow(earned);
    });
  }

 private:
  std::shared_ptr<HouseAd> _ad;
};

class HouseVideo final : public RewardBasedVideoAd {
 public:
  explicit HouseVideo(std::shared_ptr<HouseAd> ad) : _ad(std::move(ad)) {}
  void SetListener(AdListener listener) override { _ad->SetListener(std::move(listener)); }
  void LoadAd(const AdRequest&, const std::string&) override { _ad->Load(); }
  bool IsLoaded() const override { return _ad->loaded(); }
  void Show() override { HouseInterstitial::ShowFullScreen(_ad, house::FullScreenKind::RewardedVideo); }
  bool IsShowing() const override { return _ad->showing(); }

 private:
  std::shared_ptr<HouseAd> _ad;
};

}  // namespace

HouseAdsNetwork::HouseAdsNetwork(HouseAdsSpec spec) : _core(std::make_shared<Core>(spec)) {
  // There is one video per network, made with an empty listener that SetListener replaces later;
  // each event tests its callback, so an empty one is harmless.
  _video = std::make_shared<HouseVideo>(std::make_shared<HouseAd>(_core, kRewarded, AdListener{}));
}

HouseAdsNetwork::~HouseAdsNetwork() = default;

void HouseAdsNetwork::Initialize(std::function<void()> done) {
  // A repeated call is counted and warned about but still gets its answer after the latency.
  if (++_core->initializeCalls > 1) spdlog::warn("house ads: initialised {} times", _core->initializeCalls);
  _core->thread.After(_core->spec.latencySeconds, [done = std::move(done)] {
    if (done) done();
  });
}

std::shared_ptr<BannerView> HouseAdsNetwork::CreateBanner(const std::string&, AdSize, AdPosition, AdListener listener) {
  return std::make_shared<HouseBanner>(std::make_shared<HouseAd>(_core, kBanner, std::move(listener)));
}

std::shared_ptr<InterstitialAd> HouseAdsNetwork::CreateInterstitial(const std::string&, AdListener listener) {
  return std::make_shared<HouseInterstitial>(std::make_shared<HouseAd>(_core, kInterstitial, std::move(listener)));
}

std::shared_ptr<RewardBasedVideoAd> HouseAdsNetwork::RewardBasedVideo() { return _video; }

const HouseAdsSpec& HouseAdsNetwork::spec() const { return _core->spec; }
// A default id, equal to no running thread's, when the service runs its work on the main thread.
std::thread::id HouseAdsNetwork::threadId() const { return _core->thread.id(); }
int HouseAdsNetwork::initializeCalls() const { return _core->initializeCalls; }

}  // namespace sdk

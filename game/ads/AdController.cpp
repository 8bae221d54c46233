/*
 * Loads a banner, an interstitial and a rewarded video from the ads network and reacts to their
 * events. Start and the Request methods fill listener slots through OnMainThread, so an event
 * raised on the network's thread is posted and its handler runs later on the main thread. Handlers
 * for failed loads and closed ads lead back into the Request methods, which keeps the next ad
 * coming. The Show methods report to analytics and take the game hold at once; Update then
 * compares the hold with what is on screen each frame. Start must have run before a show can
 * succeed, because it obtains the ad objects.
 */
#include "game/ads/AdController.h"

#include <spdlog/spdlog.h>

#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/GameStringConstants.h"
#include "game/core/Saturating.h"
#include "game/core/Singleton.h"
#include "game/run/GamePlayManager.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"

namespace game {

namespace {

constexpr const char* kNetwork = "admob";
constexpr const char* kPlacement = "default";

// Named events go to the second service only while it is ready; a fault of that service never
// reaches the ad flow.
void SendNamedEvents(std::initializer_list<const char*> names) {
  if (!GameStringConstants::hasAnalyticsService) return;
  // One try covers the whole list, so a throw on the first name also skips the names after it.
  try {
    for (const char* name : names) sdk::Analytics::Events().LogEvent(name);
  } catch (const std::exception& e) {
    spdlog::warn("analytics: {}", e.what());
  }
}

}  // namespace

// The ids are copied once here and the requests read these members, so a later change of the
// settings does not reach an existing gateway.
AdController::AdController()
    : bannerId(GameSettings::Current().bannerId),
      interstitialId(GameSettings::Current().interstitialId),
      rewardVideoId(GameSettings::Current().rewardVideoId) {}

// Args is deduced from the handler's signature, so one helper serves handlers that take nothing, a
// message or a reward.
template <class... Args>
std::function<void(Args...)> AdController::OnMainThread(void (AdController::*handler)(Args...)) {
  // Called on the network's thread: copies the event's values and posts to the main thread.
  return [self = engine::Ref<AdController>(this), handler](Args... args) {
    // Capturing args by value copies the string or reward even though it arrives by reference; the
    // network's own object may be gone by the time the posted call runs.
    engine::MainThread::Post([self, handler, args...] {
      // The reference is tested when the posted call runs, not when the event arrives, so an event
      // whose gateway went away in between is dropped.
      if (AdController* controller = self.get()) (controller->*handler)(args...);
    });
  };
}

void AdController::Probe(std::string_view handler) const {
  // The probe is empty unless someone sets it, and calling an empty std::function throws.
  if (handlerProbe) handlerProbe(handler);
}

void AdController::Awake() {
  if (!ClaimInstance(instance, this, LaterCopy::DestroyImmediately)) return;
}

void AdController::Start() {
  // A copy that did not claim the instance must not register listeners or request ads of its own.
  if (instance.get() != this) return;
  sdk::AdsNetwork& network = sdk::Ads::Network();
  // The flag is static, so a gateway created later in the same process skips initialisation. It
  // turns true only when the posted callback runs; the requests below do not wait for it.
  if (!isInitialized) {
    network.Initialize([] { engine::MainThread::Post([] { isInitialized = true; }); });
  }
  _rewardBasedVideo = network.RewardBasedVideo();
  sdk::AdListener video;
  video.loaded = OnMainThread(&AdController::HandleRewardBasedVideoLoaded);
  video.failedToLoad = OnMainThread(&AdController::HandleRewardBasedVideoFailedToLoad);
  video.opening = OnMainThread(&AdController::HandleRewardBasedVideoOpened);
  video.started = OnMainThread(&AdController::HandleRewardBasedVideoStarted);
  video.rewarded = OnMainThread(&AdController::HandleRewardBasedVideoRewarded);
  video.closed = OnMainThread(&AdController::HandleRewardBasedVideoClosed);
  video.leftApplication = OnMainThread(&AdController::HandleRewardBasedVideoLeftApplication);
  // The listener goes in before the first request, so that request's outcome has handlers to
  // reach.
  _rewardBasedVideo->SetListener(std::move(video));
  RequestRewardBasedVideo();
  RequestInterstitial();
  RequestBanner();
  engine::DontDestroyOnLoad(&gameObject());
}

bool AdController::FullScreenAdUp() const {
  // Without a play scene manager or its notice object, the answer rests on the two ads alone.
  const GamePlayManager* gm = GamePlayManager::instance.get();
  return interstitialShowing() || rewardedShowing() ||
         (gm && gm->prepareForAd && gm->prepareForAd->activeInHierarchy());
}

// From the next frame; the check each frame lets it go once the ad and its notice are gone.
void AdController::HoldTheGame(bool held) {
  // Only a change reaches the runtime, which lets Update call this every frame. It also means a
  // copy that never held anything releases nothing when it is destroyed.
  if (held == _holding) return;
  _holding = held;
  if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->SetGameHeld(held);
}

void AdController::Update() {
  if (instance.get() == this) HoldTheGame(FullScreenAdUp());
}

// A gateway that goes must not leave the game held.
void AdController::OnDestroy() { HoldTheGame(false); }

void AdController::RequestBanner() {
  sdk::AdListener banner;
  banner.loaded = OnMainThread(&AdController::HandleAdLoaded);
  banner.failedToLoad = OnMainThread(&AdController::HandleAdFailedToLoad);
  banner.opening = OnMainThread(&AdController::HandleAdOpened);
  banner.closed = OnMainThread(&AdController::HandleAdClosed);
  banner.leftApplication = OnMainThread(&AdController::HandleAdLeftApplication);
  _banner = sdk::Ads::Network().CreateBanner(bannerId, sdk::AdSize::Banner, sdk::AdPosition::Bottom, std::move(banner));
  _banner->LoadAd(sdk::AdRequest{});
}

void AdController::RequestInterstitial() {
  // Each request builds a new interstitial, so the previous one is destroyed before its pointer is
  // replaced.
  if (_interstitial) _interstitial->Destroy();
  sdk::AdListener events;
  events.failedToLoad = OnMainThread(&AdController::OnInterstitialFailToLoad);
  events.closed = OnMainThread(&AdController::OnInterstitialClosed);
  events.loaded = OnMainThread(&AdController::HandleInterstitialLoaded);
  events.opening = OnMainThread(&AdController::HandleInterstitialOpened);
  events.leftApplication = OnMainThread(&AdController::HandleInterstitialLeftApplication);
  _interstitial = sdk::Ads::Network().CreateInterstitial(interstitialId, std::move(events));
  ++_interstitialRequests;
  _interstitial->LoadAd(sdk::AdRequest{});
}

void AdController::RequestRewardBasedVideo() {
  // Unlike the interstitial, the rewarded video is one object obtained in Start and loaded again
  // each time, keeping its listener. The pointer is null until Start has run.
  if (_rewardBasedVideo) _rewardBasedVideo->LoadAd(sdk::AdRequest{}, rewardVideoId);
}

void AdController::ShowBanner() {
  if (_banner) _banner->Show();
}

void AdController::HideBanner() {
  if (_banner) _banner->Hide();
}

bool AdController::IsInterstitialLoaded() const { return _interstitial && _interstitial->IsLoaded(); }

bool AdController::ShowInterstitial() {
  if (IsInterstitialLoaded()) {
    _interstitial->Show();
    // Taking the hold here avoids waiting for the next Update, which also releases it later.
    if (interstitialShowing()) HoldTheGame(true);
    sdk::Analytics::Design().NewAdEvent("show", "interstitial", kNetwork, kPlacement);
    SendNamedEvents({"show_interstitial", "show_ad"});
    return true;
  }
  // The automatic retries are spent: each show attempt asks once more.
  if (_requestInter >= kInterstitialRetries) RequestInterstitial();
  return false;
}

bool AdController::RewardBasedVideoIsLoaded() const { return _rewardBasedVideo && _rewardBasedVideo->IsLoaded(); }

void AdController::ShowRewardBasedVideo(Callback onReward, Callback onClose) {
  // With no video loaded, neither callback is stored or run, so callers should check VideoReady
  // first.
  if (!RewardBasedVideoIsLoaded()) return;
  // Both callbacks are in place before Show, so the events of this video find them. They stay set
  // after it closes, until the next show replaces them.
  AdRewarded = std::move(onReward);
  AdClosed = std::move(onClose);
  _rewardBasedVideo->Show();
  if (rewardedShowing()) HoldTheGame(true);
  sdk::Analytics::Design().NewAdEvent("show", "rewarded_video", kNetwork, kPlacement);
  SendNamedEvents({"show_rewarded", "show_ad"});
  // ShowInterstitial leaves this total alone.
  GameManager::TotalAdsShowed(SaturatingAdd(GameManager::TotalAdsShowed(), 1));
}

bool AdController::bannerShown() const { return _banner && _banner->IsVisible(); }
bool AdController::interstitialShowing() const { return _interstitial && _interstitial->IsShowing(); }
bool AdController::rewardedShowing() const { return _rewardBasedVideo && _rewardBasedVideo->IsShowing(); }

void AdController::HandleAdLoaded() {
  Probe("HandleAdLoaded");
  spdlog::debug("Banner loaded");
}

void AdController::HandleAdFailedToLoad(const std::string& message) {
  Probe("HandleAdFailedToLoad");
  spdlog::info("Banner failed to load: {}", message);
}

void AdController::HandleAdOpened() {
  Probe("HandleAdOpened");
  spdlog::debug("Banner opened");
}

void AdController::HandleAdClosed() {
  Probe("HandleAdClosed");
  spdlog::debug("Banner closed");
}

void AdController::HandleAdLeftApplication() {
  Probe("HandleAdLeftApplication");
  spdlog::debug("Banner left the application");
}

void AdController::OnInterstitialFailToLoad(const std::string& message) {
  Probe("OnInterstitialFailToLoad");
  spdlog::info("Interstitial failed to load: {}", message);
  // With a limit of 3, the first three failures raise the count to 1, 2 and 3 and each schedules a
  // new request after 3 seconds; a fourth finds 3 and stops. A successful load does not reset the
  // count, only a close does.
  if (_requestInter >= kInterstitialRetries) return;
  ++_requestInter;
  engine::MakeSequence(&gameObject()).AppendInterval(kRetrySeconds).AppendCallback([this] { RequestInterstitial(); });
}

void AdController::OnInterstitialClosed() {
  Probe("OnInterstitialClosed");
  // The request that follows a closed ad gets its full set of retries again.
  _requestInter = 0;
  RequestInterstitial();
}

void AdController::HandleInterstitialLoaded() {
  Probe("HandleInterstitialLoaded");
  spdlog::debug("Interstitial loaded");
}

// Opening changes no state here, because FullScreenAdUp asks the ad itself whether it is showing.
void AdController::HandleInterstitialOpened() { Probe("HandleInterstitialOpened"); }
void AdController::HandleInterstitialLeftApplication() { Probe("HandleInterstitialLeftApplication"); }
void AdController::HandleRewardBasedVideoLoaded() { Probe("HandleRewardBasedVideoLoaded"); }

void AdController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  Probe("HandleRewardBasedVideoFailedToLoad");
  spdlog::info("Rewarded video failed to load: {}", message);
  // This count limits nothing: every failure schedules another load after the same delay.
  ++_rewardedRetries;
  engine::MakeSequence(&gameObject()).AppendInterval(kRetrySeconds).AppendCallback([this] {
    RequestRewardBasedVideo();
  });
}

void AdController::HandleRewardBasedVideoOpened() { Probe("HandleRewardBasedVideoOpened"); }
void AdController::HandleRewardBasedVideoStarted() { Probe("HandleRewardBasedVideoStarted"); }

void AdController::HandleRewardBasedVideoRewarded(const sdk::Reward& reward) {
  Probe("HandleRewardBasedVideoRewarded");
  spdlog::debug("Rewarded video earned {} {}", reward.amount, reward.type);
  // The amount and type are only logged; what the player receives is decided by the callback given
  // to ShowRewardBasedVideo.
  if (AdRewarded) AdRewarded();
  sdk::Analytics::Design().NewAdEvent("reward_received", "rewarded_video", kNetwork, kPlacement);
}

void AdController::HandleRewardBasedVideoClosed() {
  Probe("HandleRewardBasedVideoClosed");
  // The next video is requested before the callback runs. AdClosed runs whether or not a reward
  // was earned, so a caller that cares must note whether its reward callback ran.
  RequestRewardBasedVideo();
  if (AdClosed) AdClosed();
}

void AdController::HandleRewardBasedVideoLeftApplication() {
  Probe("HandleRewardBasedVideoLeftApplication");
  spdlog::debug("Rewarded video left the application");
}

}  // namespace game

/*
 * Drives a cover image through animator triggers, with timers of the same length as the fade clips
 * standing in for completion events. GotoScene fades out, then loads; the sceneLoaded listener,
 * held only while the component is enabled, starts the fade back in.
 */
#include "game/support/ScreenFader.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "game/ads/CUtils.h"
#include "game/support/Timer.h"

namespace game {

void ScreenFader::SetUpAnimator(engine::Object& object) {
  auto* animator = object.AddComponent<engine::Animator>();
  animator->AddState("ScreenFader_In", engine::AnimatorClip::Fade(1, 0, DURATION));
  animator->AddState("ScreenFader_Out", engine::AnimatorClip::Fade(0, 1, DURATION));
  animator->AddTransition(engine::Animator::kAnyState, "ScreenFader_Out",
                          engine::Animator::Condition::OnTrigger("fade_out"));
  animator->AddTransition(engine::Animator::kAnyState, "ScreenFader_In",
                          engine::Animator::Condition::OnTrigger("fade_in"));
}

void ScreenFader::OnEnable() {
  _listener = engine::SceneManager::sceneLoaded().AddListener(this, [this](const std::string&) {
    auto* animator = gameObject().GetComponent<engine::Animator>();
    // Only a fader left in the covered state reacts, so a scene loaded without a fade-out does not
    // trigger a fade-in.
    if (animator && animator->currentState() == "ScreenFader_Out") FadeIn(nullptr);
  });
}

void ScreenFader::OnDisable() {
  // Zero marks no subscription; the handle is cleared so it is not removed twice.
  if (_listener) engine::SceneManager::sceneLoaded().RemoveListener(_listener);
  _listener = 0;
}

void ScreenFader::FadeOut(std::function<void()> onComplete) {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("fade_out");
  // The cover is enabled at the start of this fade, since FadeIn leaves it disabled.
  if (cover) cover->enabled(true);
  Timer::Schedule(this, DURATION, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void ScreenFader::FadeIn(std::function<void()> onComplete) {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("fade_in");
  Timer::Schedule(this, DURATION, [this, onComplete = std::move(onComplete)] {
    // Disabled only once the fade has run its 0.37 seconds; any earlier and the picture would cut
    // instead of fading.
    if (cover) cover->enabled(false);
    if (onComplete) onComplete();
  });
}

void ScreenFader::GotoScene(int sceneIndex) {
  FadeOut([sceneIndex] { CUtils::LoadScene(sceneIndex, false); });
}

}  // namespace game

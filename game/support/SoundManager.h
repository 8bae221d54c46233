// Plays every effect of the game on temporary emitters so effects overlap, the countdown tick,
// and the device vibration; gated by the sound and vibration switches of the profile.
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  static inline engine::Ref<SoundManager> instance;
  engine::Ref<engine::AudioSource> efxSource;  // the countdown tick
  std::shared_ptr<engine::AudioClip> btnSfx;
  std::shared_ptr<engine::AudioClip> timeSfx;

  void Awake() override;
  void Start() override;

  void PlaySingle(const std::shared_ptr<engine::AudioClip>& clip, float vol);
  void PlaybtnSfx();
  void PlayTimerSound();
  void StopTimerSound();
  void playVibrate();

  // Through the live manager, when the scene has one; otherwise silent.
  static void PlayEffect(const std::shared_ptr<engine::AudioClip>& clip);
  static void PlayButtonClick();

 private:
  bool _started = false;
};

}  // namespace game

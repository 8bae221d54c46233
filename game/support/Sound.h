// Clicks of dialog and rewarded-video buttons, and two further clips on a one-shot and a loop
// source; muted by the "sound_enabled" switch.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Sound : public engine::Component {
 public:
  enum class Button { Default = 0 };
  enum class Others { Other1 = 0, Other2 = 1 };

  static inline engine::Ref<Sound> instance;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioSource> loopAudioSource;
  std::vector<std::shared_ptr<engine::AudioClip>> buttonClips;
  std::vector<std::shared_ptr<engine::AudioClip>> otherClips;

  void Awake() override { instance = this; }
  void Start() override { UpdateSetting(); }

  static bool IsEnabled();
  static bool IsMuted() { return !IsEnabled(); }
  void SetEnabled(bool enabled);
  void UpdateSetting();
  void PlayButton(Button type);
  void Play(const std::shared_ptr<engine::AudioClip>& clip);
  void Play(engine::AudioSource* source);
  void Play(Others type, float volume);
  void PlayLooping(Others type, float volume);
  void StopLooping();

 private:
  std::shared_ptr<engine::AudioClip> Other(Others type) const;
};

}  // namespace game

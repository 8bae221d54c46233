// The music tracks; a track change fades the playing one out first.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Music : public engine::Component {
 public:
  enum class Type { None = 0, MainMusic = 1 };

  static inline engine::Ref<Music> instance;
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<std::shared_ptr<engine::AudioClip>> musicClips;  // indexed by Type
  Type currentType = Type::None;

  void Awake() override { instance = this; }

  static bool IsEnabled();
  static bool IsMuted() { return !IsEnabled(); }
  void SetEnabled(bool enabled, bool updateMusic);
  void UpdateSetting();
  void Play(Type type);
  void Play() { Play(currentType); }
  void Stop();

 private:
  engine::Routine PlayNewMusic(Type type);
};

}  // namespace game

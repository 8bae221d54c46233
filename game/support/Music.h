// The music: one theme at a time, crossfaded into the next. It lives across scene loads, so a
// scene change crossfades too.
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
  // MainMusic is the home screen's theme, GameMusic the run's, BossMusic the boss fight's.
  enum class Type { None = 0, MainMusic = 1, GameMusic = 2, BossMusic = 3 };
  static constexpr float kCrossfadeSeconds = 1.5f;

  static inline engine::Ref<Music> instance;
  engine::Ref<engine::AudioSource> audioSource;   // the theme playing, or the one selected
  engine::Ref<engine::AudioSource> fadingSource;  // the theme fading out under it
  // The run's theme, playing unheard through a boss fight so that it comes back where it was.
  engine::Ref<engine::AudioSource> heldSource;
  std::vector<std::shared_ptr<engine::AudioClip>> musicClips;  // indexed by Type
  Type currentType = Type::None;

  // The first instance stays for the whole game; a later copy removes itself.
  void Awake() override;

  static bool IsEnabled();
  static bool IsMuted() { return !IsEnabled(); }
  void SetEnabled(bool enabled, bool updateMusic);
  void UpdateSetting();
  // Crossfades to the theme, from its start (the run's theme after a boss fight: from where it
  // was); a theme already selected goes on. With the music off the theme is only selected.
  void Play(Type type);
  void Play() { Play(currentType); }
  void Stop();

 private:
  engine::Routine PlayNewMusic(Type type);
  void StopSources();
  engine::RoutineHandle _change = 0;
  bool _changing = false;
};

}  // namespace game

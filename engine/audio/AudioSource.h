// A component that plays clips: its own clip (optionally looping) and any number of one-shots
// over it. Everything it plays stops when it is disabled or destroyed.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;                 // read when Play starts the clip
  bool playOnAwake = false;          // plays the clip on the first frame and whenever re-enabled
  AudioBus bus = AudioBus::Effects;  // read when a sound starts

  float volume() const { return _volume; }
  // 0..1; applies at once to the clip and the one-shots already playing.
  void volume(float value);
  bool mute() const { return _mute; }
  // A muted source plays on at zero loudness: is-playing and time run as usual.
  void mute(bool value);

  // Starts `clip` from the beginning (stopping it first if it plays); one-shots go on.
  // Without a clip, or while disabled, nothing starts.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // The clip or any one-shot is still playing.
  bool isPlaying() const;
  // Plays `oneShot` once at volume() times `volumeScale`, without touching the clip.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  // Seconds into the playing clip; 0 when it is not playing.
  float time() const;

  // Plays `clip` on a temporary object at `position` that removes itself when the sound
  // ends, so any number of these overlap. The object survives scene loads until then.
  static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume = 1);

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    VoiceId voice = 0;
    float scale = 1;
  };
  void ApplyVolume();
  void ForgetEndedOneShots();

  float _volume = 1;
  bool _mute = false;
  bool _temporary = false;
  bool _begun = false;
  VoiceId _voice = 0;
  std::vector<OneShot> _oneShots;
};

}  // namespace engine

#include "engine/audio/AudioSource.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Sources live on objects of an engine's world, so its sound system is installed.
Audio& Device() { return *Audio::Current(); }
}  // namespace

void AudioSource::volume(float value) {
  _volume = std::clamp(value, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::mute(bool value) {
  _mute = value;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  Audio& audio = Device();
  audio.SetVolume(_voice, _volume, _mute);
  // Each one-shot keeps its own scale, so volume 0.5 with a shot scaled 0.5 gives 0.25, and later
  // volume changes start from the same scale.
  for (const auto& shot : _oneShots) audio.SetVolume(shot.voice, _volume * shot.scale, _mute);
}

void AudioSource::Play() {
  Audio& audio = Device();
  // The old voice stops before the checks below, so calling Play without a clip still silences
  // what was playing.
  audio.Stop(_voice);
  _voice = 0;
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    spdlog::debug("AudioSource on {}: disabled, \"{}\" is not played", gameObject().name, clip->name());
    return;
  }
  _voice = audio.Play(clip, _volume, _mute, loop, gameObject().name, bus);
}

void AudioSource::Stop() {
  Audio& audio = Device();
  audio.Stop(_voice);
  _voice = 0;
  for (const auto& shot : _oneShots) audio.Stop(shot.voice);
  _oneShots.clear();
}

bool AudioSource::isPlaying() const {
  const Audio& audio = Device();
  return audio.IsPlaying(_voice) ||
         std::any_of(_oneShots.begin(), _oneShots.end(), [&](const OneShot& s) { return audio.IsPlaying(s.voice); });
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  ForgetEndedOneShots();
  const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  const VoiceId voice = Device().Play(std::move(oneShot), _volume * scale, _mute, false, gameObject().name, bus);
  // Voice 0 means nothing started, so there is nothing to track.
  if (voice) _oneShots.push_back({voice, scale});
}

void AudioSource::ForgetEndedOneShots() {
  const Audio& audio = Device();
  std::erase_if(_oneShots, [&](const OneShot& s) { return !audio.IsPlaying(s.voice); });
}

float AudioSource::time() const { return static_cast<float>(Device().PlaybackTime(_voice)); }

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vec3 position, float volume) {
  if (!clip) return;
  Object* emitter = CreateObject("One shot audio");
  emitter->position(position);
  // A click that also loads a scene is heard to its end.
  DontDestroyOnLoad(emitter);
  auto* source = emitter->AddComponent<AudioSource>();
  // Marks the object for Update to destroy once nothing plays, which also clears it away if Play
  // got no voice. playOnAwake stays false, so Start does not play the clip a second time.
  source->_temporary = true;
  source->clip = std::move(clip);
  source->volume(volume);
  source->Play();
}

void AudioSource::Start() {
  _begun = true;
  if (playOnAwake) Play();
}

// Only a source made for one clip (PlayClipAtPoint) has work each frame: it goes once the clip
// has ended. Every other source leaves the world's update list at its first frame; its ended
// one-shots are forgotten as the next one starts.
void AudioSource::Update() {
  if (!_temporary) {
    Component::Update();
    return;
  }
  ForgetEndedOneShots();
  if (!isPlaying()) Destroy(&gameObject());
}

void AudioSource::OnEnable() {
  // The first start waits for Start, so a source configured right after AddComponent plays.
  if (playOnAwake && _begun) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Stop leaves _voice at 0 and the list empty, so repeating it after OnDisable has no effect.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine

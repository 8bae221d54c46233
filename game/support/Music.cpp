/*
 * Crossfades between looping themes by trading roles among three audio sources: one playing, one
 * fading out and one held silent. Play starts the PlayNewMusic routine, which waits for the clip,
 * swaps the sources and moves their volumes frame by frame. `_changing` and `_change` track that
 * routine, so a new Play or a Stop ends it first. The saved music setting decides whether a theme
 * sounds or is only selected.
 */
#include "game/support/Music.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/ads/CUtils.h"
#include "game/core/Singleton.h"

namespace game {

namespace {

// A theme starts once its samples are made, so the main thread never waits on the synthesiser;
// where no sound reaches a speaker nothing is ever made and it starts at once.
bool Ready(const std::shared_ptr<engine::AudioClip>& clip) {
  const engine::Audio* audio = engine::Audio::Current();
  return !clip || clip->made() || !audio || !audio->WillSound();
}

}  // namespace

void Music::Awake() {
  if (ClaimInstance(instance, this, LaterCopy::DestroyImmediately)) engine::DontDestroyOnLoad(&gameObject());
}

bool Music::IsEnabled() { return CUtils::GetBool("music_enabled", true); }

void Music::SetEnabled(bool enabled, bool updateMusic) {
  CUtils::SetBool("music_enabled", enabled);
  if (updateMusic) UpdateSetting();
}

void Music::UpdateSetting() {
  if (!audioSource) return;
  if (IsEnabled()) {
    Play(currentType);
  } else {
    Stop();
  }
}

void Music::Play(Type type) {
  if (type == Type::None) return;
  const bool playing = audioSource && audioSource->isPlaying();
  // After Stop the type is still selected but nothing plays, so the same theme passes here and
  // starts again; UpdateSetting relies on this to turn the music back on.
  if (type == currentType && (playing || _changing)) return;
  if (_changing) StopCoroutine(_change);
  _changing = true;
  _change = StartCoroutine(PlayNewMusic(type));
}

void Music::Stop() {
  if (_changing) StopCoroutine(_change);
  _changing = false;
  StopSources();
}

void Music::StopSources() {
  for (auto* source : {audioSource.get(), fadingSource.get(), heldSource.get()})
    if (source) source->Stop();
}

engine::Routine Music::PlayNewMusic(Type type) {
  const Type previous = currentType;
  currentType = type;
  const auto index = static_cast<size_t>(type);
  const auto clip = index < musicClips.size() ? musicClips[index] : nullptr;
  if (!IsEnabled() || !audioSource) {
    StopSources();
    if (audioSource) audioSource->clip = clip;
    _changing = false;
    co_return;
  }
  while (!Ready(clip)) co_await engine::NextFrame{};
  // The theme playing fades out on another source while the new one comes in.
  if (fadingSource) {
    fadingSource->Stop();  // a fade cut short
    std::swap(audioSource, fadingSource);
  }
  // The held theme is still running, so taking over its source resumes it mid-tune; the other
  // branch would begin it anew.
  if (heldSource && heldSource->clip == clip && heldSource->isPlaying()) {
    std::swap(audioSource, heldSource);
  } else {
    audioSource->clip = clip;
    audioSource->loop = true;
    audioSource->volume(0.0f);
    audioSource->Play();
  }
  // Both fades begin at the volumes found, so a theme cut short at 0.5 fades out from 0.5 without
  // a jump.
  const float out = fadingSource ? fadingSource->volume() : 0.0f;
  const float in = audioSource->volume();
  for (float t = 0; t < kCrossfadeSeconds; t += engine::Time::deltaTime()) {
    const float x = t / kCrossfadeSeconds * std::numbers::pi_v<float> / 2;  // equal power
    if (audioSource) audioSource->volume(in + (1.0f - in) * std::sin(x));
    if (fadingSource) fadingSource->volume(out * std::cos(x));
    co_await engine::NextFrame{};
  }
  if (audioSource) audioSource->volume(1.0f);
  // The swap must come before the Stop below: it moves the run's theme, now silent, into the held
  // slot, and the source that was held before is stopped instead.
  if (fadingSource && heldSource && previous == Type::GameMusic && type == Type::BossMusic) {
    fadingSource->volume(0.0f);
    std::swap(fadingSource, heldSource);
  }
  if (fadingSource) fadingSource->Stop();
  _changing = false;
}

}  // namespace game

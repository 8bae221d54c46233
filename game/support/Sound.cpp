/*
 * Plays clips on two owned sources and applies the stored sound switch by muting them. Because
 * muting covers both sources, the clip methods need no check of their own. Start applies the saved
 * choice, and SetEnabled stores the new one before applying it.
 */
#include "game/support/Sound.h"

#include "game/ads/CUtils.h"

namespace game {

bool Sound::IsEnabled() { return CUtils::GetBool("sound_enabled", true); }

void Sound::SetEnabled(bool enabled) {
  CUtils::SetBool("sound_enabled", enabled);
  UpdateSetting();
}

void Sound::UpdateSetting() {
  const bool mute = !IsEnabled();
  if (audioSource) audioSource->mute(mute);
  if (loopAudioSource) loopAudioSource->mute(mute);
}

void Sound::PlayButton(Button type) {
  const auto index = static_cast<size_t>(type);
  // With two clips, indexes 0 and 1 play and anything higher is silently ignored.
  if (audioSource && index < buttonClips.size()) audioSource->PlayOneShot(buttonClips[index], 1.0f);
}

void Sound::Play(const std::shared_ptr<engine::AudioClip>& clip) {
  if (audioSource) audioSource->PlayOneShot(clip, 1.0f);
}

void Sound::Play(engine::AudioSource* source) {
  // A source passed in from outside is not touched by UpdateSetting, so the switch is checked
  // here.
  if (IsEnabled() && source) source->Play();
}

std::shared_ptr<engine::AudioClip> Sound::Other(Others type) const {
  const auto index = static_cast<size_t>(type);
  return index < otherClips.size() ? otherClips[index] : nullptr;
}

void Sound::Play(Others type, float volume) {
  if (!audioSource) return;
  // The level stays on the source after this call, until something sets it again.
  audioSource->volume(volume);
  audioSource->PlayOneShot(Other(type), 1.0f);
}

void Sound::PlayLooping(Others type, float volume) {
  if (!loopAudioSource) return;
  loopAudioSource->volume(volume);
  loopAudioSource->PlayOneShot(Other(type), 1.0f);
}

void Sound::StopLooping() {
  if (loopAudioSource) loopAudioSource->Stop();
}

}  // namespace game

/*
 * Switches tracks through a coroutine that fades, swaps the clip and restarts, with the on/off
 * choice kept in stored preferences. Turning music back on replays currentType, so that field must
 * stay current even while music is off.
 */
#include "game/support/Music.h"

#include "game/ads/CUtils.h"

namespace game {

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
    audioSource->Stop();
  }
}

void Music::Play(Type type) {
  if (type == Type::None) return;
  if (type == currentType && audioSource && audioSource->isPlaying()) return;
  StartCoroutine(PlayNewMusic(type));
}

void Music::Stop() {
  if (audioSource) audioSource->Stop();
}

engine::Routine Music::PlayNewMusic(Type type) {
  // From volume 1.0 this takes five steps of 0.2, about half a second.
  while (audioSource && audioSource->volume() >= 0.1f) {
    audioSource->volume(audioSource->volume() - 0.2f);
    co_await engine::WaitForSeconds{0.1f};
  }
  // The source may have gone during the waits.
  if (!audioSource) co_return;
  audioSource->Stop();
  currentType = type;
  const auto index = static_cast<size_t>(type);
  audioSource->clip = index < musicClips.size() ? musicClips[index] : nullptr;
  if (IsEnabled()) audioSource->Play();
  audioSource->volume(1.0f);
}

}  // namespace game

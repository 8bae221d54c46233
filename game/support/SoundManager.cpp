/*
 * Routes effects, the countdown tick and vibration through one instance that survives scene
 * changes. Effects pass the sound switch, get a random variant and play at the main camera; the
 * tick uses its own source so it can be stopped. The static calls do nothing while no instance
 * exists.
 */
#include "game/support/SoundManager.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/support/SoundBank.h"

namespace game {

void SoundManager::Awake() {
  if (ClaimInstance(instance, this, LaterCopy::DestroyImmediately)) engine::DontDestroyOnLoad(&gameObject());
}

void SoundManager::Start() {
  // Only the first scene start: the surviving instance is not started again.
  if (_started) return;
  _started = true;
  if (efxSource) efxSource->Play();
}

void SoundManager::PlaySingle(const std::shared_ptr<engine::AudioClip>& clip, float vol) {
  if (!GameManager::Sound() || !clip) return;
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the effect plays at the world origin.
  const engine::Vec3 at = cam ? cam->gameObject().position() : engine::Vec3{};
  engine::AudioSource::PlayClipAtPoint(SoundBank::Vary(clip), at, vol);
}

void SoundManager::PlaybtnSfx() { PlaySingle(btnSfx, 1.0f); }

void SoundManager::PlayEffect(const std::shared_ptr<engine::AudioClip>& clip) {
  if (instance) instance->PlaySingle(clip, 1.0f);
}

void SoundManager::PlayButtonClick() {
  if (instance) instance->PlaybtnSfx();
}

void SoundManager::PlayTimerSound() {
  if (!GameManager::Sound() || !efxSource) return;
  efxSource->clip = timeSfx;
  efxSource->Play();
}

void SoundManager::StopTimerSound() {
  // The sound switch is not consulted here, so a tick already running can still be stopped after
  // sound is turned off.
  if (!efxSource) return;
  efxSource->Stop();
  efxSource->clip = nullptr;
}

void SoundManager::playVibrate() {
  if (GameManager::Vibration()) engine::Device::Vibrate();
}

}  // namespace game

/*
 * Keeps the list of running voices and passes each one to the current backend, silent or mixer.
 * Callers hold a VoiceId, while the backend's handle stays inside the voice, so the backend can be
 * swapped mid-game by giving each voice a new handle. EndFrame drives the device from Wanted
 * through Opening to Settled, goes back to silence when the device is lost, and drops voices that
 * have ended.
 */
#include "engine/audio/Audio.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/MixerOpener.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A long run without a device keeps the most recent plays rather than growing without end.
constexpr size_t kMaxRecords = 8192;
}  // namespace

Audio::Audio(const EngineConfig& config) : Audio(std::make_unique<SilentBackend>()) {
  if (!config.headless) _device = Device::Wanted;
}

// `backend` must not be null, as it is used unchecked. The device state stays None here, so
// EndFrame never replaces this backend.
Audio::Audio(std::unique_ptr<AudioBackend> backend) : _backend(std::move(backend)) {}

// Members are destroyed in reverse order, so the voices release their clips before the backend
// goes; playback has to stop first.
Audio::~Audio() {
  for (auto& v : _voices) _backend->Stop(v.handle);
}

void Audio::WaitForDevice() {
  if (_device == Device::Wanted) OpenDevice();
  if (_device == Device::Opening) TakeDevice();
}

void Audio::OpenDevice() {
  _opener = MixerOpener::Begin(_lost);
  _device = _opener ? Device::Opening : Device::Settled;
}

// Voices started while the device opened were timed silently; those still running start on the
// device now, from the beginning of their clips.
void Audio::TakeDevice() {
  // Settled even if nothing opened: the silent backend then stays. Only after a loss does EndFrame
  // try again, because `_lost` is still set.
  _device = Device::Settled;
  std::unique_ptr<MixerBackend> mixer = _opener->Take();
  if (!mixer) return;
  if (_lost) spdlog::info("Audio: a sound device is back; the sound goes on");
  _lost = false;
  for (Voice& v : _voices) {
    const bool running = _backend->IsPlaying(v.handle);
    _backend->Stop(v.handle);
    v.handle = running ? mixer->Start(*v.clip, v.loop, Gain(v)) : VoiceHandle{};
  }
  _backend = std::move(mixer);
  // The new mixer has not heard of a pause that began before it was taken into use.
  _backend->Pause(_paused);
}

void Audio::Pause(bool paused) {
  _paused = paused;
  _backend->Pause(paused);
}

// The voices go on silently, timed afresh: a lost device no longer tells when they end.
void Audio::LoseDevice() {
  spdlog::warn("Audio: the sound device went away; the game runs silent and looks for one again");
  auto silent = std::make_unique<SilentBackend>();
  for (Voice& v : _voices) v.handle = silent->Start(*v.clip, v.loop, Gain(v));
  _backend = std::move(silent);  // closes the lost device
  // Only after the lost backend is gone, since the opener must outlive the backend it made.
  _opener.reset();
  _lost = true;
  _framesLost = 0;
}

// Engine::Step calls this before the frame is drawn, so it takes the second call to know that the
// first frame was.
void Audio::EndFrame() {
  // The first frame reaches the screen before the device is asked for, so the window never
  // waits on the sound server.
  if (_device == Device::Wanted && ++_framesEnded >= 2) OpenDevice();
  if (_device == Device::Opening && _opener->finished()) TakeDevice();
  if (_device == Device::Settled && _backend->Lost()) LoseDevice();
  _backend->EndFrame();
  // Counts only while Settled, so time spent opening is not part of the wait: 180 frames, 3
  // seconds at 60 per second.
  if (_device == Device::Settled && _lost && ++_framesLost >= kDeviceRetryFrames) {
    _framesLost = 0;
    OpenDevice();
  }
  std::erase_if(_voices, [this](const Voice& v) {
    if (_backend->IsPlaying(v.handle)) return false;
    _backend->Stop(v.handle);  // lets the backend forget it
    return true;
  });
}

void Audio::MasterVolume(float volume) {
  _master = std::clamp(volume, 0.0f, 1.0f);
  for (auto& v : _voices) _backend->SetGain(v.handle, Gain(v));
}

float Audio::BusVolume(AudioBus bus) const { return bus == AudioBus::Music ? _musicBus : _effectsBus; }

void Audio::BusVolume(AudioBus bus, float volume) {
  (bus == AudioBus::Music ? _musicBus : _effectsBus) = std::clamp(volume, 0.0f, 1.0f);
  for (auto& v : _voices)
    if (v.bus == bus) _backend->SetGain(v.handle, Gain(v));
}

// An effect at volume 0.5 on the default bus (0.47) with master 1 gives 0.235. Muting leaves the
// voice's volume alone, so unmuting restores it.
float Audio::Gain(const Voice& voice) const {
  return voice.muted ? 0.0f : voice.volume * BusVolume(voice.bus) * _master;
}

VoiceId Audio::Play(std::shared_ptr<AudioClip> clip, float volume, bool muted, bool loop, std::string sourceName,
                    AudioBus bus) {
  // A sound still on its way is left out: making it here would cost this frame.
  if (!clip || clip->arriving()) return 0;
  Voice v;
  v.bus = bus;
  v.id = _nextId++;
  v.clip = std::move(clip);
  v.sourceName = std::move(sourceName);
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.muted = muted;
  v.loop = loop;
  v.startTime = Time::timeAsDouble();
  // Recorded before the start, so a play the backend then drops is listed too.
  if (_backend->IsSilent()) Record(v);
  v.handle = _backend->Start(*v.clip, loop, Gain(v));
  if (v.handle.generation == 0) return 0;
  _voices.push_back(std::move(v));
  return _voices.back().id;
}

void Audio::Record(const Voice& v) {
  // Dropping the oldest 4096 at once spares moving the whole list on every later play.
  if (_records.size() >= kMaxRecords) _records.erase(_records.begin(), _records.begin() + kMaxRecords / 2);
  _records.push_back({v.clip->name(), v.volume, v.muted, v.loop, v.bus, Time::frameCount(), v.startTime, v.sourceName});
}

void Audio::Stop(VoiceId id) {
  Voice* v = Find(id);
  if (!v) return;
  _backend->Stop(v->handle);
  // The erase moves later voices, so a pointer from Find must not be kept past it.
  _voices.erase(_voices.begin() + (v - _voices.data()));
}

void Audio::SetVolume(VoiceId id, float volume, bool muted) {
  Voice* v = Find(id);
  if (!v) return;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  v->muted = muted;
  _backend->SetGain(v->handle, Gain(*v));
}

bool Audio::IsPlaying(VoiceId id) const {
  const Voice* v = Find(id);
  // An ended voice stays listed until EndFrame, so being found is not enough.
  return v && _backend->IsPlaying(v->handle);
}

double Audio::PlaybackTime(VoiceId id) const {
  if (!IsPlaying(id)) return 0;
  const Voice* v = Find(id);
  const double elapsed = Time::timeAsDouble() - v->startTime;
  const double length = v->clip->lengthSeconds();
  // Five seconds into a 2-second clip gives 1 when looping, otherwise 2. The length check keeps
  // fmod from dividing by zero.
  return v->loop && length > 0 ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

std::vector<PlayingSound> Audio::Playing() const {
  std::vector<PlayingSound> out;
  for (const auto& v : _voices)
    if (_backend->IsPlaying(v.handle))
      out.push_back({v.id, v.clip->name(), v.sourceName, v.volume, v.muted, v.loop, v.bus, v.startTime,
                     VoiceEndTime(*v.clip, v.loop, v.startTime)});
  return out;
}

Audio::Voice* Audio::Find(VoiceId id) {
  auto it = std::find_if(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; });
  return it == _voices.end() ? nullptr : &*it;
}

const Audio::Voice* Audio::Find(VoiceId id) const { return const_cast<Audio*>(this)->Find(id); }

}  // namespace engine

#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/platform/BackgroundTask.h"

namespace engine {

namespace {
constexpr int kBufferFrames = 1024;  // about 23 ms at 44100 Hz
constexpr int kResamplerTailFrames = 4096;

// The calls the game makes into SDL2_mixer. The desktop game loads the library when it first
// opens a sound device (on the opener's worker), so a run that never opens one (headless play,
// the tools) does not map it and the fifty-odd decoder and sound-server libraries it brings,
// which took about a fifth of a headless launch. The page links it into its code. Each call is
// listed once, its field in MixerCalls beside the library's symbol.
#define SPLINTER_MIXER_CALLS(X)             \
  X(openAudio, Mix_OpenAudio)               \
  X(querySpec, Mix_QuerySpec)               \
  X(allocateChannels, Mix_AllocateChannels) \
  X(setPostMix, Mix_SetPostMix)             \
  X(haltChannel, Mix_HaltChannel)           \
  X(closeAudio, Mix_CloseAudio)             \
  X(quickLoadRaw, Mix_QuickLoad_RAW)        \
  X(freeChunk, Mix_FreeChunk)               \
  X(playing, Mix_Playing)                   \
  X(volume, Mix_Volume)                     \
  X(playChannel, Mix_PlayChannel)           \
  X(pause, Mix_Pause)                       \
  X(resume, Mix_Resume)

struct MixerCalls {
#define SPLINTER_MIXER_FIELD(field, symbol) decltype(&symbol) field = nullptr;
  SPLINTER_MIXER_CALLS(SPLINTER_MIXER_FIELD)
#undef SPLINTER_MIXER_FIELD
  std::string problem;  // why the library could not be used; empty once every call is found
};

MixerCalls LoadMixer() {
  MixerCalls calls;
#ifdef __EMSCRIPTEN__
#define SPLINTER_MIXER_TAKE(field, symbol) calls.field = &symbol;
  SPLINTER_MIXER_CALLS(SPLINTER_MIXER_TAKE)
#undef SPLINTER_MIXER_TAKE
#else
  constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
  void* library = SDL_LoadObject(kLibrary);  // kept to the end of the process
  if (!library) {
    calls.problem = SDL_GetError();
    return calls;
  }
  auto find = [&](auto& call, const char* name) {
    void* found = SDL_LoadFunction(library, name);
    if (!found && calls.problem.empty()) calls.problem = std::string(kLibrary) + " has no " + name;
    call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(found);
  };
#define SPLINTER_MIXER_FIND(field, symbol) find(calls.field, #symbol);
  SPLINTER_MIXER_CALLS(SPLINTER_MIXER_FIND)
#undef SPLINTER_MIXER_FIND
#endif
  return calls;
}
#undef SPLINTER_MIXER_CALLS

const MixerCalls& Mixer() {
  static const MixerCalls calls = LoadMixer();
  return calls;
}

// Gains outside 0..1 are clamped, so 0.5 gives 64 of SDL_mixer's 128 and 1.5 plays no louder than
// 1.
int ToMixVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

// A clip in the device's format. The chunk points into `pcm` (or `sliced`), so it is freed first.
struct MixerBackend::DeviceCopy {
  std::vector<uint8_t> pcm;
  // Converted in slices: the whole length, of which `converted` frames are made, from `source`
  // (the clip's samples) with `sourceChannels`; `started` is when it was first played.
  std::unique_ptr<float[]> sliced;
  size_t frames = 0;
  size_t converted = 0;
  const int16_t* source = nullptr;
  size_t sourceChannels = 0;
  std::chrono::steady_clock::time_point started;
  Mix_Chunk* chunk = nullptr;
  DeviceCopy() = default;
  DeviceCopy(const DeviceCopy&) = delete;
  DeviceCopy& operator=(const DeviceCopy&) = delete;
  ~DeviceCopy() {
    if (chunk) Mixer().freeChunk(chunk);
  }
};

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string* error) {
  if (!StartSubsystem(error)) return nullptr;
  auto backend = OpenDevice(error);
  if (!backend) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return backend;
}

bool MixerBackend::StartSubsystem(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

std::unique_ptr<MixerBackend> MixerBackend::OpenDevice(std::string* error) {
  if (!Mixer().problem.empty()) {
    if (error) *error = Mixer().problem;
    return nullptr;
  }
  if (Mixer().openAudio(kRequestedRate, AUDIO_F32SYS, 2, kBufferFrames) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mixer().querySpec(&frequency, &format, &channels);
  Mixer().allocateChannels(kChannels);
  return std::unique_ptr<MixerBackend>(new MixerBackend(frequency, format, channels));
}

MixerBackend::MixerBackend(int frequency, uint16_t format, int channels)
    : _frequency(frequency), _format(format), _channels(channels), _slots(kChannels) {
  _inSlices = !BackgroundTask::Threaded();
  if (format == AUDIO_F32SYS) {
    _limiter = std::make_unique<SoftLimiter>(frequency);
    Mixer().setPostMix(PostMix, this);
  } else {
    spdlog::warn("Audio: the mixer runs in format {:#x}, not float; the master limiter is off", format);
  }
  SDL_AddEventWatch(WatchEvents, this);
}

// SDL reports the removal of an output device only for one that is open, and this is the only
// one the game opens.
int MixerBackend::WatchEvents(void* backend, SDL_Event* event) {
  if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0)
    static_cast<MixerBackend*>(backend)->_lost.store(true, std::memory_order_release);
  return 0;
}

// On the mixer's thread, with the mix of every channel.
void MixerBackend::PostMix(void* backend, uint8_t* stream, int bytes) {
  auto* self = static_cast<MixerBackend*>(backend);
  // For stereo float, 8192 bytes / 4 / 2 gives 1024 frames.
  const auto frames = static_cast<size_t>(bytes) / sizeof(float) / static_cast<size_t>(self->_channels);
  self->_limiter->Process(reinterpret_cast<float*>(stream), frames, self->_channels);
}

MixerBackend::~MixerBackend() {
  SDL_DelEventWatch(WatchEvents, this);
  Mixer().setPostMix(nullptr, nullptr);  // waits for a mix under way
  Mixer().haltChannel(-1);
  Mixer().closeAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint64_t MixerBackend::FormatKey() const {
  // Rate in the top 32 bits, format in the next 16, channel count in the low 16; a change in one
  // of them makes CopyFor convert again.
  return (static_cast<uint64_t>(_frequency) << 32) | (static_cast<uint64_t>(_format) << 16) |
         static_cast<uint64_t>(_channels);
}

// Converts once per clip and device format; a clip that cannot be converted keeps an empty
// copy so the failure is logged only once.
MixerBackend::DeviceCopy* MixerBackend::CopyFor(const AudioClip& clip) {
  if (clip._deviceCopy && clip._deviceFormat == FormatKey()) return static_cast<DeviceCopy*>(clip._deviceCopy.get());
  auto copy = std::make_shared<DeviceCopy>();
  clip._deviceCopy = copy;
  clip._deviceFormat = FormatKey();
  const auto outChannels = static_cast<size_t>(_channels);
  const auto leadFrames = static_cast<size_t>(kLeadSeconds * _frequency);
  if (_inSlices && AtDeviceRate(clip) && clip.samples().size() / static_cast<size_t>(clip.channels()) > leadFrames) {
    // Left unset past what is converted: the frames that follow convert it long before it plays.
    copy->sourceChannels = static_cast<size_t>(clip.channels());
    copy->source = clip.samples().data();
    copy->frames = clip.samples().size() / copy->sourceChannels;
    copy->sliced.reset(new float[copy->frames * outChannels]);
    copy->started = std::chrono::steady_clock::now();
    ConvertFrames(*copy, leadFrames);
    copy->chunk = Mixer().quickLoadRaw(reinterpret_cast<Uint8*>(copy->sliced.get()),
                                       static_cast<Uint32>(copy->frames * outChannels * sizeof(float)));
    _converting.push_back(copy);
    return copy.get();
  }
  copy->pcm = Convert(clip);
  if (!copy->pcm.empty()) copy->chunk = Mixer().quickLoadRaw(copy->pcm.data(), static_cast<Uint32>(copy->pcm.size()));
  return copy.get();
}

bool MixerBackend::AtDeviceRate(const AudioClip& clip) const {
  return clip.sampleRate() == _frequency && _format == AUDIO_F32SYS &&
         (clip.channels() == 1 || clip.channels() == _channels);
}

// Mono goes to every channel.
void MixerBackend::ConvertFrames(DeviceCopy& copy, size_t to) const {
  const size_t inChannels = copy.sourceChannels, outChannels = static_cast<size_t>(_channels);
  to = std::min(to, copy.frames);
  float* out = copy.sliced.get();
  for (size_t frame = copy.converted; frame < to; ++frame)
    for (size_t c = 0; c < outChannels; ++c)
      out[frame * outChannels + c] =
          static_cast<float>(copy.source[frame * inChannels + (inChannels == 1 ? 0 : c)]) * (1.0f / 32768.0f);
  copy.converted = std::max(copy.converted, to);
}

void MixerBackend::EndFrame() {
  if (_converting.empty()) return;  // the desktop converts whole clips: nothing is ever here
  using Clock = std::chrono::steady_clock;
  constexpr size_t kStep = 8192;
  const auto now = Clock::now();
  const auto deadline = now + std::chrono::duration<double>(kSliceShareSeconds);
  std::erase_if(_converting, [](const std::weak_ptr<DeviceCopy>& c) {
    const auto copy = c.lock();
    return !copy || copy->converted >= copy->frames;
  });
  for (const auto& weak : _converting) {
    const auto copy = weak.lock();
    // However slow the frames, the conversion stays ahead of the play.
    const double played = std::chrono::duration<double>(now - copy->started).count();
    ConvertFrames(*copy, static_cast<size_t>((2 * played + kLeadSeconds) * _frequency));
    while (copy->converted < copy->frames && Clock::now() < deadline) ConvertFrames(*copy, copy->converted + kStep);
  }
}

size_t MixerBackend::framesToConvert() const {
  size_t left = 0;
  for (const auto& weak : _converting)
    if (const auto copy = weak.lock()) left += copy->frames - copy->converted;
  return left;
}

// SDL's resampler holds back the last few hundred input frames even when flushed, so the clip
// is followed by silence and the result cut to the clip's own length. A clip already at the
// device's rate only changes its sample type and channel count: done here, as SDL does it but
// without its stream, which costs a long clip several frames in the browser.
std::vector<uint8_t> MixerBackend::Convert(const AudioClip& clip) const {
  if (AtDeviceRate(clip)) {
    const std::vector<int16_t>& in = clip.samples();
    const auto inChannels = static_cast<size_t>(clip.channels());
    const auto outChannels = static_cast<size_t>(_channels);
    const size_t frames = in.size() / inChannels;
    std::vector<uint8_t> pcm(frames * outChannels * sizeof(float));
    auto* out = reinterpret_cast<float*>(pcm.data());
    for (size_t frame = 0; frame < frames; ++frame)
      for (size_t c = 0; c < outChannels; ++c)  // mono goes to every channel
        out[frame * outChannels + c] =
            static_cast<float>(in[frame * inChannels + (inChannels == 1 ? 0 : c)]) * (1.0f / 32768.0f);
    return pcm;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.sampleRate(),
                                               _format, static_cast<Uint8>(_channels), _frequency);
  if (!stream) {
    spdlog::error("Audio clip \"{}\": cannot convert to the device format: {}", clip.name(), SDL_GetError());
    return {};
  }
  const std::vector<int16_t> tail(static_cast<size_t>(kResamplerTailFrames * clip.channels()), 0);
  SDL_AudioStreamPut(stream, clip.samples().data(), static_cast<int>(clip.samples().size() * sizeof(int16_t)));
  SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size() * sizeof(int16_t)));
  SDL_AudioStreamFlush(stream);
  std::vector<uint8_t> pcm(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
  const int got = SDL_AudioStreamGet(stream, pcm.data(), static_cast<int>(pcm.size()));
  SDL_FreeAudioStream(stream);
  const size_t frameBytes = static_cast<size_t>(_channels) * SDL_AUDIO_BITSIZE(_format) / 8;
  const auto frames = static_cast<size_t>(std::llround(clip.lengthSeconds() * _frequency));
  pcm.resize(std::min(static_cast<size_t>(std::max(got, 0)), frames * frameBytes));
  return pcm;
}

std::span<const uint8_t> MixerBackend::DevicePcm(const AudioClip& clip) const {
  if (!clip._deviceCopy || clip._deviceFormat != FormatKey()) return {};
  const auto* copy = static_cast<const DeviceCopy*>(clip._deviceCopy.get());
  if (copy->sliced)
    return {reinterpret_cast<const uint8_t*>(copy->sliced.get()),
            copy->frames * static_cast<size_t>(_channels) * sizeof(float)};
  return copy->pcm;
}

int MixerBackend::PickChannel() const {
  int oldest = -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    if (!Mixer().playing(ch)) return ch;
    const Slot& s = _slots[static_cast<size_t>(ch)];
    if (!s.loop && (oldest < 0 || s.generation < _slots[static_cast<size_t>(oldest)].generation)) oldest = ch;
  }
  return oldest;
}

VoiceHandle MixerBackend::Start(const AudioClip& clip, bool loop, float gain) {
  DeviceCopy* copy = CopyFor(clip);
  if (!copy->chunk) return {};
  const int ch = PickChannel();
  if (ch < 0) {
    if (!_reportedFull) spdlog::warn("Audio: all {} channels hold loops; \"{}\" is not played", kChannels, clip.name());
    _reportedFull = true;
    return {};
  }
  Mixer().volume(ch, ToMixVolume(gain));
  if (Mixer().playChannel(ch, copy->chunk, loop ? -1 : 0) < 0) {
    spdlog::warn("Audio: cannot play \"{}\": {}", clip.name(), SDL_GetError());
    return {};
  }
  if (_paused) Mixer().pause(ch);
  const uint64_t generation = _nextGeneration++;
  _slots[static_cast<size_t>(ch)] = {generation, loop};
  return {ch, generation};
}

// Generation 0 marks a cleared slot, so it is refused before the comparison; the range check keeps
// the index inside _slots.
bool MixerBackend::Owns(VoiceHandle voice) const {
  return voice.generation != 0 && voice.channel >= 0 && voice.channel < kChannels &&
         _slots[static_cast<size_t>(voice.channel)].generation == voice.generation;
}

void MixerBackend::Stop(VoiceHandle voice) {
  if (!Owns(voice)) return;
  Mixer().haltChannel(voice.channel);
  _slots[static_cast<size_t>(voice.channel)] = {};
}

void MixerBackend::SetGain(VoiceHandle voice, float gain) {
  if (Owns(voice)) Mixer().volume(voice.channel, ToMixVolume(gain));
}

bool MixerBackend::IsPlaying(VoiceHandle voice) const { return Owns(voice) && Mixer().playing(voice.channel) != 0; }

void MixerBackend::Pause(bool paused) {
  _paused = paused;
  if (paused) {
    Mixer().pause(-1);
  } else {
    Mixer().resume(-1);
  }
}

}  // namespace engine

// The synthesiser's voice (Tape::Mix), the finishing chain and the WAV writer. The registry of
// recipes and making a sound by name live in SynthRegistry.cpp.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kNyquistGuard = 0.45f * Synth::kSampleRate;
constexpr int kCutoffUpdateFrames = 32;    // a swept filter recomputes its coefficients this often
constexpr float kFadeInSeconds = 0.0008f;  // enough to start at zero without dulling the attack
constexpr float kFadeOutSeconds = 0.010f;
constexpr float kDcBlockPole = 0.9986f;  // about 10 Hz

constexpr float kPhaseUnit = 4294967296.0f;  // phases are 32-bit fixed point, one cycle wide

// The hot helpers are forced inline: called from several loops, GCC would otherwise keep them
// out of line and pay a call per sample.
#define SYNTH_INLINE [[gnu::always_inline]] inline

SYNTH_INLINE float Cycles(uint32_t phase) { return static_cast<float>(phase) * (1.0f / kPhaseUnit); }

// Wraps any number of cycles (|cycles| < 2^31) onto the fixed-point circle.
SYNTH_INLINE uint32_t ToPhase(float cycles) { return static_cast<uint32_t>(static_cast<int64_t>(cycles * kPhaseUnit)); }

// The same for offsets of less than one cycle either way, in 32-bit maths so loops vectorise.
SYNTH_INLINE uint32_t ToPhaseNear(float cycles) {
  return static_cast<uint32_t>(static_cast<int32_t>(cycles * 2147483648.0f)) << 1;
}

// Sine of a fixed-point phase: folds to a quarter wave without branches, then an odd
// polynomial; error below 4e-6.
SYNTH_INLINE float FastSin(uint32_t phase) {
  const float u = static_cast<float>(static_cast<int32_t>(phase + 0x80000000u)) / kPhaseUnit;
  const float a = 0.25f - std::abs(std::abs(u) - 0.25f);  // sin(2pi(u + 0.5)) = -sin(2pi u)
  const float z = kTwoPi * a;
  const float z2 = z * z;
  const float s = z * (1.0f + z2 * (-1.0f / 6 + z2 * (1.0f / 120 + z2 * (-1.0f / 5040 + z2 * (1.0f / 362880)))));
  return std::copysign(s, -u);
}

// Smooths the step of a naive saw; t is the phase in cycles, dt the step per sample.
SYNTH_INLINE float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Soft clip close to tanh for |x| <= kMaxDrive, where it meets 1 with zero slope. No clamp, so
// the loop over it vectorises; callers keep x in range.
constexpr float kMaxDrive = 3.0f;
SYNTH_INLINE float SoftClip(float x) {
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

uint32_t XorShift(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// RBJ biquad in transposed direct form II.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

  void Tune(Synth::Filter type, float cutoffHz, float q) {
    const float w = kTwoPi * std::clamp(cutoffHz, 20.0f, kNyquistGuard) / Synth::kSampleRate;
    const float cosW = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    const float a0 = 1.0f + alpha;
    switch (type) {
      case Synth::Filter::Lowpass:
        b0 = b2 = (1.0f - cosW) / 2;
        b1 = 1.0f - cosW;
        break;
      case Synth::Filter::Highpass:
        b0 = b2 = (1.0f + cosW) / 2;
        b1 = -(1.0f + cosW);
        break;
      case Synth::Filter::Bandpass:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
      case Synth::Filter::None:
        b0 = a0;
        b1 = b2 = 0;
        break;
    }
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2.0f * cosW / a0;
    a2 = (1.0f - alpha) / a0;
  }

  float Run(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// Per-sample multiplier that takes `from` to `to` in `frames` samples; 1 when there is no sweep.
float SweepStep(float from, float to, float frames) {
  if (to <= 0.0f || from <= 0.0f || frames < 1.0f) return 1.0f;
  return std::pow(to / from, 1.0f / frames);
}

float DecayStep(float seconds) { return seconds > 0.0f ? std::exp(-1.0f / (seconds * Synth::kSampleRate)) : 1.0f; }

template <Synth::Wave kWave>
SYNTH_INLINE float Shape(uint32_t phase, float dt) {
  if constexpr (kWave == Synth::Wave::Sine) return FastSin(phase);
  const float t = Cycles(phase);
  if constexpr (kWave == Synth::Wave::Triangle) return 4.0f * std::abs(t - 0.5f) - 1.0f;
  static_assert(kWave != Synth::Wave::Noise, "noise has its own pass");
  return 2.0f * t - 1.0f - PolyBlep(t, dt);  // saw
}

constexpr float kMaxFmIndex = 6.0f;  // radians; keeps the offset under a cycle for ToPhaseNear
constexpr float kFmTopHz = 18000.0f;

// Control pass: the phase and step of every frame through glide and vibrato. Serial but cheap.
void TrackPitch(const Synth::Tone& t, std::span<uint32_t> phase, std::span<float> rate) {
  float step = t.hz / Synth::kSampleRate;
  const float glideFrames = (t.glide > 0 ? t.glide : t.length) * Synth::kSampleRate;
  const float glideStep = SweepStep(t.hz, t.endHz, glideFrames);
  const size_t glideEnd = glideStep == 1.0f ? 0 : static_cast<size_t>(glideFrames);
  const uint32_t vibStep = ToPhase(t.vibratoHz / Synth::kSampleRate);
  uint32_t at = 0, vibPhase = 0;
  for (size_t n = 0; n < phase.size(); ++n) {
    float dt = step;
    if (t.vibratoDepth > 0) {  // a triangle wobble; cheaper than a sine and sounds the same
      dt *= 1.0f + t.vibratoDepth * (4.0f * std::abs(Cycles(vibPhase) - 0.5f) - 1.0f);
      vibPhase += vibStep;
    }
    if (n < glideEnd) step *= glideStep;
    phase[n] = at;
    rate[n] = dt;
    at += ToPhase(dt);
  }
}

// Phase modulation: a sine modulator at a multiple of the pitch with a decaying index.
void Modulate(const Synth::Tone& t, std::span<const float> rate, std::span<uint32_t> phase) {
  std::vector<uint32_t> modPhase(phase.size());
  std::vector<float> index(phase.size());
  const float indexStep = DecayStep(t.fmDecay);
  // Sidebands past Nyquist fold back as harsh tones, so the index is held where the strong ones
  // (about index + 1 of them) stay under kFmTopHz.
  const float alias = (kFmTopHz / std::max(t.hz, 1.0f) - 1.0f) / t.fmRatio - 1.0f;
  float depth = std::clamp(alias, 0.2f, kMaxFmIndex);
  depth = std::min(t.fmIndex, depth) / kTwoPi;
  uint32_t at = 0;
  for (size_t n = 0; n < phase.size(); ++n) {
    modPhase[n] = at;
    index[n] = depth;
    at += ToPhase(rate[n] * t.fmRatio);
    depth *= indexStep;
  }
  for (size_t n = 0; n < phase.size(); ++n) phase[n] += ToPhaseNear(index[n] * FastSin(modPhase[n]));
}

// The oscillator, one waveform per instantiation; the waveform pass vectorises for the smooth
// shapes.
template <Synth::Wave kWave>
void RenderWave(const Synth::Tone& t, std::span<float> out) {
  std::vector<uint32_t> phase(out.size());
  std::vector<float> rate(out.size());
  TrackPitch(t, phase, rate);
  if (t.fmRatio > 0 && t.fmIndex > 0) Modulate(t, rate, phase);
  for (size_t n = 0; n < out.size(); ++n) out[n] = Shape<kWave>(phase[n], rate[n]);
}

void RenderNoise(uint32_t seed, std::span<float> out) {
  uint32_t state = seed | 1u;
  for (float& v : out) v = static_cast<float>(XorShift(state) >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

void RenderSource(const Synth::Tone& t, uint32_t noiseSeed, std::span<float> out) {
  switch (t.wave) {
    case Synth::Wave::Sine:
      return RenderWave<Synth::Wave::Sine>(t, out);
    case Synth::Wave::Triangle:
      return RenderWave<Synth::Wave::Triangle>(t, out);
    case Synth::Wave::Saw:
      return RenderWave<Synth::Wave::Saw>(t, out);
    case Synth::Wave::Noise:
      return RenderNoise(noiseSeed, out);
  }
}

// The filter pass; a sweeping cutoff is retuned every few frames.
void RunFilter(const Synth::Tone& t, std::span<float> out) {
  if (t.filter == Synth::Filter::None) return;
  const float sweepFrames = (t.cutoffGlide > 0 ? t.cutoffGlide : t.length) * Synth::kSampleRate;
  const float step = SweepStep(t.cutoffHz, t.endCutoffHz, sweepFrames / kCutoffUpdateFrames);
  const auto sweepEnd = static_cast<size_t>(sweepFrames);
  float cutoff = t.cutoffHz;
  Biquad biquad;
  biquad.Tune(t.filter, cutoff, t.q);
  for (size_t begin = 0; begin < out.size(); begin += kCutoffUpdateFrames) {
    if (step != 1.0f && begin > 0 && begin < sweepEnd) {
      cutoff *= step;
      biquad.Tune(t.filter, cutoff, t.q);
    }
    const size_t end = std::min(out.size(), begin + kCutoffUpdateFrames);
    for (size_t n = begin; n < end; ++n) out[n] = biquad.Run(out[n]);
  }
}

// Linear attack, exponential decay after it, linear release over the last frames; the gain too.
void ApplyEnvelope(const Synth::Tone& t, std::span<float> out) {
  const size_t count = out.size();
  const size_t attack = std::min(count, static_cast<size_t>(std::max(1.0f, t.attack * Synth::kSampleRate)));
  const size_t release = std::min(count, static_cast<size_t>(std::max(1.0f, t.release * Synth::kSampleRate)));
  for (size_t n = 0; n < attack; ++n) out[n] *= t.gain * static_cast<float>(n) / static_cast<float>(attack);
  const float decayStep = DecayStep(t.decay);
  float level = t.gain;
  for (size_t n = attack; n < count; ++n) {
    out[n] *= level;
    level *= decayStep;
  }
  for (size_t n = count - release; n < count; ++n) {
    out[n] *= static_cast<float>(count - n) / static_cast<float>(release);
  }
}

void RemoveDc(Synth::Tape& tape) {
  const size_t channels = static_cast<size_t>(tape.channels);
  for (size_t c = 0; c < channels; ++c) {
    if (tape.loop) {  // a loop has no start, so take the mean off rather than run a filter
      double sum = 0;
      for (size_t i = c; i < tape.samples.size(); i += channels) sum += static_cast<double>(tape.samples[i]);
      const float mean = static_cast<float>(sum / static_cast<double>(tape.Frames()));
      for (size_t i = c; i < tape.samples.size(); i += channels) tape.samples[i] -= mean;
      continue;
    }
    float lastIn = 0, lastOut = 0;
    for (size_t i = c; i < tape.samples.size(); i += channels) {
      lastOut = tape.samples[i] - lastIn + kDcBlockPole * lastOut;
      lastIn = tape.samples[i];
      tape.samples[i] = lastOut;
    }
  }
}

void Fade(Synth::Tape& tape) {
  const size_t frames = tape.Frames();
  const size_t in = std::min(frames, static_cast<size_t>(kFadeInSeconds * Synth::kSampleRate));
  const size_t out = std::min(frames, static_cast<size_t>(kFadeOutSeconds * Synth::kSampleRate));
  const size_t channels = static_cast<size_t>(tape.channels);
  for (size_t f = 0; f < frames; ++f) {
    float gain = 1.0f;
    if (f < in) gain = static_cast<float>(f) / static_cast<float>(in);
    if (f + out >= frames) gain *= static_cast<float>(frames - 1 - f) / static_cast<float>(out);
    for (size_t c = 0; c < channels; ++c) tape.samples[f * channels + c] *= gain;
  }
}

// Adds `count` frames, channel layout chosen once per run so the loops stay simple.
void AddRun(float* out, int outChannels, const float* in, int inChannels, size_t count, float left, float right) {
  if (inChannels == 1 && outChannels == 1) {
    for (size_t n = 0; n < count; ++n) out[n] += in[n] * left;
  } else if (inChannels == 1) {
    for (size_t n = 0; n < count; ++n) {
      out[2 * n] += in[n] * left;
      out[2 * n + 1] += in[n] * right;
    }
  } else if (outChannels == 1) {
    for (size_t n = 0; n < count; ++n) out[n] += (in[2 * n] + in[2 * n + 1]) * left;
  } else {
    for (size_t n = 0; n < 2 * count; n += 2) {
      out[n] += in[n] * left;
      out[n + 1] += in[n + 1] * right;
    }
  }
}

// Adds interleaved frames from `source` at `firstFrame`; a mono source is panned, a stereo one
// keeps its sides (summed onto a mono tape). Frames past the end wrap on a loop, else drop.
void AddFrames(Synth::Tape& tape, std::span<const float> source, int sourceChannels, size_t firstFrame, float gain,
               float pan) {
  const size_t frames = tape.Frames();
  size_t count = source.size() / static_cast<size_t>(sourceChannels);
  if (frames == 0 || (!tape.loop && firstFrame >= frames)) return;
  if (!tape.loop) count = std::min(count, frames - firstFrame);
  float left = gain, right = gain;
  if (sourceChannels == 1 && tape.channels == 2) {
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4;
    left *= std::cos(angle) * std::numbers::sqrt2_v<float>;
    right *= std::sin(angle) * std::numbers::sqrt2_v<float>;
  } else if (sourceChannels == 2 && tape.channels == 1) {
    left = right = gain * 0.5f;
  }
  size_t at = firstFrame % frames;
  for (size_t done = 0; done < count;) {
    const size_t run = std::min(count - done, frames - at);
    AddRun(&tape.samples[at * static_cast<size_t>(tape.channels)], tape.channels,
           &source[done * static_cast<size_t>(sourceChannels)], sourceChannels, run, left, right);
    done += run;
    at = 0;
  }
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

float PcmBuffer::DurationSeconds() const {
  if (sampleRate <= 0 || channels <= 0) return 0.0f;
  return static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate);
}

thread_local Synth::Pass Synth::_pass;

Synth::Tape::Tape(float lengthSeconds, int channelCount, uint32_t seedValue)
    : channels(std::clamp(channelCount, 1, 2)),
      seed(seedValue == 0 ? 0x9e3779b9u : seedValue),
      frames(static_cast<size_t>(std::max(0L, std::lround(lengthSeconds * kSampleRate)))) {
  if (!_pass.measuring) samples.assign(frames * static_cast<size_t>(channels), 0.0f);
}

float Synth::Tape::Random() { return static_cast<float>(XorShift(seed) >> 8) / 16777216.0f; }

float Synth::Tape::Random(float lo, float hi) { return lo + (hi - lo) * Random(); }

void Synth::Tape::Mix(const Tone& tone) {
  if (_pass.SkipsLayers()) return;
  const long first = std::lround(tone.start * kSampleRate);
  const long count = std::lround(tone.length * kSampleRate);
  const long skipped = std::max(0L, -first);  // frames that sounded before the tape starts
  if (frames == 0 || count <= skipped) return;
  const long heard = loop ? count - skipped : std::min(count, static_cast<long>(frames) - first) - skipped;
  if (heard <= 0) return;

  // Rendered whole, so a layer cut off by the tape's end keeps its envelope up to the cut.
  std::vector<float> voice(static_cast<size_t>(count));
  RenderSource(tone, XorShift(seed), voice);
  RunFilter(tone, voice);
  ApplyEnvelope(tone, voice);
  AddFrames(*this, std::span<const float>(voice).subspan(static_cast<size_t>(skipped), static_cast<size_t>(heard)), 1,
            static_cast<size_t>(first + skipped), 1.0f, tone.pan);
}

void Synth::Tape::Add(const Tape& other, float start, float gain, float pan) {
  if (_pass.SkipsLayers()) return;
  const long first = std::lround(start * kSampleRate);
  if (first >= 0) AddFrames(*this, other.samples, other.channels, static_cast<size_t>(first), gain, pan);
}

PcmBuffer Synth::Finish(Tape& tape, float peakLevel, float drive, float level) {
  if (level > 0.0f) {
    const float limit = std::min(peakLevel, 1.0f);
    for (float& s : tape.samples) s = std::clamp(s * level, -limit, limit);
    return ToPcm(tape);
  }
  RemoveDc(tape);
  float peak = 0.0f;
  for (float s : tape.samples) peak = std::max(peak, std::abs(s));
  if (peak > 0.0f) {  // after this every sample lies within +-peakLevel
    drive = std::clamp(drive, 0.1f, kMaxDrive);
    const float scale = drive / peak;
    const float norm = std::min(peakLevel, 1.0f) / SoftClip(drive);
    for (float& s : tape.samples) s = SoftClip(s * scale) * norm;
  }
  if (!tape.loop) Fade(tape);
  return ToPcm(tape);
}

PcmBuffer Synth::ToPcm(const Tape& tape) {
  PcmBuffer pcm;
  pcm.sampleRate = kSampleRate;
  pcm.channels = tape.channels;
  pcm.samples.resize(tape.samples.size());
  for (size_t i = 0; i < tape.samples.size(); ++i) {
    const float scaled = tape.samples[i] * 32767.0f;
    pcm.samples[i] = static_cast<int16_t>(static_cast<int>(scaled + std::copysign(0.5f, scaled)));
  }
  return pcm;
}

std::vector<uint8_t> Synth::ToWav(const PcmBuffer& pcm) {
  const auto dataBytes = static_cast<uint32_t>(pcm.samples.size() * sizeof(int16_t));
  const auto channels = static_cast<uint32_t>(pcm.channels);
  const auto rate = static_cast<uint32_t>(pcm.sampleRate);
  std::vector<uint8_t> wav;
  wav.reserve(44 + dataBytes);
  PutTag(wav, "RIFF");
  PutLe(wav, 36 + dataBytes, 4);
  PutTag(wav, "WAVE");
  PutTag(wav, "fmt ");
  PutLe(wav, 16, 4);  // size of the format chunk
  PutLe(wav, 1, 2);   // integer PCM
  PutLe(wav, channels, 2);
  PutLe(wav, rate, 4);
  PutLe(wav, rate * channels * 2, 4);  // bytes per second
  PutLe(wav, channels * 2, 2);         // bytes per frame
  PutLe(wav, 16, 2);                   // bits per sample
  PutTag(wav, "data");
  PutLe(wav, dataBytes, 4);
  for (int16_t s : pcm.samples) PutLe(wav, static_cast<uint16_t>(s), 2);
  return wav;
}

}  // namespace engine

// The instruments of the game's music, each a few layers of Synth::Tone, and the making of a
// stretch of a score.
#include "game/support/MusicScore.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using Synth = engine::Synth;
using Tape = Synth::Tape;
using Tone = Synth::Tone;
using Wave = Synth::Wave;
using Filter = Synth::Filter;

// Equal temperament around A4: pitch 69 gives 440 Hz and every 12 steps double it, so 81 gives 880
// Hz and 57 gives 220 Hz.
float Hz(float pitch) { return 440.0f * std::exp2((pitch - 69.0f) / 12.0f); }

// One instrument's layers for a note, its start already moved onto the tape.
void Play(Tape& t, const ScoreNote& n, float at) {
  const float hz = Hz(n.pitch);
  const float v = n.velocity;
  // A length under 0.02 s, zero included, counts as 0.02 s, so the layers built on `held` keep a
  // body before their release.
  const float held = std::max(n.length, 0.02f);
  // Each layer goes through here to be placed on the tape and panned by the note on top of its own
  // pan. The sum is clamped: a layer at 0.4 in a note panned 0.8 lands at 1.0, not 1.2.
  auto mix = [&](Tone tone) {
    tone.start += at;
    tone.pan = std::clamp(tone.pan + n.pan, -1.0f, 1.0f);
    t.Mix(tone);
  };
  switch (n.instrument) {
    case Instrument::Kick:
      // The body sweeps from 150 Hz down to 48 Hz whatever the note's pitch; the 10 ms of
      // high-passed noise after it adds the click of the beater.
      mix({.length = 0.4f, .hz = 150.0f, .endHz = 48.0f, .glide = 0.07f, .decay = 0.11f, .release = 0.1f, .gain = v});
      mix({.length = 0.01f,
           .wave = Wave::Noise,
           .decay = 0.003f,
           .gain = 0.3f * v,
           .filter = Filter::Highpass,
           .cutoffHz = 3000.0f});
      break;
    case Instrument::Snare:
      mix({.length = 0.25f,
           .wave = Wave::Noise,
           .decay = 0.06f,
           .release = 0.05f,
           .gain = 0.8f * v,
           .filter = Filter::Bandpass,
           .cutoffHz = 2200.0f,
           .q = 0.6f});
      mix({.length = 0.12f, .hz = 200.0f, .endHz = 160.0f, .decay = 0.04f, .release = 0.04f, .gain = 0.45f * v});
      break;
    case Instrument::Rim:
      mix({.length = 0.06f, .wave = Wave::Triangle, .hz = 820.0f, .decay = 0.012f, .release = 0.02f, .gain = 0.5f * v});
      mix({.length = 0.03f,
           .wave = Wave::Noise,
           .decay = 0.005f,
           .gain = 0.4f * v,
           .filter = Filter::Bandpass,
           .cutoffHz = 3500.0f,
           .q = 2.0f});
      break;
    case Instrument::Hat:
    case Instrument::OpenHat: {
      // The two hats are the same filtered noise and differ only in length, decay and release, so
      // a change to gain or cutoff alters both.
      const bool open = n.instrument == Instrument::OpenHat;
      mix({.length = open ? 0.4f : 0.06f,
           .wave = Wave::Noise,
           .decay = open ? 0.11f : 0.018f,
           .release = open ? 0.1f : 0.02f,
           .gain = 0.35f * v,
           .filter = Filter::Highpass,
           .cutoffHz = 7500.0f});
      break;
    }
    case Instrument::Shaker:
      mix({.length = 0.09f,
           .wave = Wave::Noise,
           .attack = 0.02f,
           .decay = 0.025f,
           .release = 0.03f,
           .gain = 0.3f * v,
           .filter = Filter::Bandpass,
           .cutoffHz = 6500.0f,
           .q = 1.2f});
      break;
    case Instrument::Tom:
      // The tom follows the note's pitch, unlike the kick and snare, and sinks to 0.6 of it: pitch
      // 45 starts at 110 Hz and falls to 66 Hz.
      mix({.length = 0.5f, .hz = hz, .endHz = hz * 0.6f, .glide = 0.2f, .decay = 0.16f, .release = 0.15f, .gain = v});
      mix({.length = 0.05f,
           .wave = Wave::Noise,
           .decay = 0.01f,
           .gain = 0.3f * v,
           .filter = Filter::Bandpass,
           .cutoffHz = 1200.0f});
      break;
    case Instrument::Crash:
      mix({.length = 2.0f,
           .wave = Wave::Noise,
           .decay = 0.5f,
           .release = 0.6f,
           .gain = 0.3f * v,
           .filter = Filter::Highpass,
           .cutoffHz = 5000.0f});
      break;
    case Instrument::Bass:
      // Two saws 0.4 % apart beat slowly against each other and thicken the note, while the
      // closing filter gives it a bright front and a dark body.
      for (float detune : {1.0f, 1.004f}) {
        mix({.length = held + 0.06f,
             .wave = Wave::Saw,
             .hz = hz * detune,
             .attack = 0.004f,
             .decay = 0.5f,
             .release = 0.06f,
             .gain = 0.22f * v,
             .filter = Filter::Lowpass,
             .cutoffHz = 1400.0f,
             .endCutoffHz = 260.0f,
             .cutoffGlide = 0.2f,
             .q = 1.2f});
      }
      // This unfiltered layer has no detuned twin, so the fundamental stays steady under the
      // beating saws.
      mix({.length = held + 0.06f, .hz = hz, .attack = 0.004f, .release = 0.06f, .gain = 0.35f * v});
      break;
    case Instrument::SubBass:
      mix({.length = held + 0.08f, .hz = hz, .attack = 0.01f, .release = 0.08f, .gain = 0.55f * v});
      mix({.length = held + 0.08f,
           .wave = Wave::Saw,
           .hz = hz,
           .attack = 0.01f,
           .release = 0.08f,
           .gain = 0.12f * v,
           .filter = Filter::Lowpass,
           .cutoffHz = 500.0f});
      break;
    case Instrument::Pad:
      // The flat saw sits left and the sharp one right, which makes the pad wide. Its 0.5 s attack
      // means that short notes never swell to full level before they are let go.
      for (float detune : {0.995f, 1.005f}) {
        mix({.length = held + 0.8f,
             .wave = Wave::Saw,
             .hz = hz * detune,
             .attack = 0.5f,
             .release = 0.8f,
             .gain = 0.06f * v,
             .pan = detune < 1.0f ? -0.4f : 0.4f,
             .vibratoHz = 0.3f,
             .vibratoDepth = 0.002f,
             .filter = Filter::Lowpass,
             .cutoffHz = 900.0f,
             .q = 0.8f});
      }
      break;
    case Instrument::Keys:  // an electric piano: a bright tine that mellows as it rings
      // This layer rings 0.9 s past the note, exactly what Tail gives for Keys; lengthening it
      // means raising Tail as well.
      mix({.length = held + 0.9f,
           .hz = hz,
           .attack = 0.002f,
           .decay = 0.9f,
           .release = 0.6f,
           .gain = 0.3f * v,
           .fmRatio = 1.0f,
           .fmIndex = 1.8f,
           .fmDecay = 0.25f});
      mix({.length = 0.3f,
           .hz = hz * 2.0f,
           .decay = 0.06f,
           .release = 0.1f,
           .gain = 0.08f * v,
           .fmRatio = 3.0f,
           .fmIndex = 1.0f});
      break;
    case Instrument::Bell:  // marimba-like: wood and a soft overtone
      // Struck sounds such as this and the pluck have a fixed length and ignore `held`, so a long
      // note rings no longer than a short one.
      mix({.length = 0.6f,
           .hz = hz,
           .decay = 0.16f,
           .release = 0.15f,
           .gain = 0.4f * v,
           .fmRatio = 4.0f,
           .fmIndex = 0.8f,
           .fmDecay = 0.03f});
      break;
    case Instrument::Pluck:
      mix({.length = 0.45f,
           .wave = Wave::Saw,
           .hz = hz,
           .decay = 0.13f,
           .release = 0.1f,
           .gain = 0.2f * v,
           .filter = Filter::Lowpass,
           .cutoffHz = 4500.0f,
           .endCutoffHz = 500.0f,
           .cutoffGlide = 0.15f,
           .q = 1.4f});
      break;
    case Instrument::Lead:
      mix({.length = held + 0.15f,
           .wave = Wave::Triangle,
           .hz = hz,
           .attack = 0.015f,
           .decay = 1.5f,
           .release = 0.15f,
           .gain = 0.35f * v,
           .vibratoHz = 5.5f,
           .vibratoDepth = 0.004f});
      // An octave above the main layer and quicker to decay, this one brightens the start of a
      // note and then leaves the triangle alone. Both share one vibrato setting so that they waver
      // together.
      mix({.length = held + 0.15f,
           .hz = hz * 2.0f,
           .attack = 0.015f,
           .decay = 0.4f,
           .release = 0.15f,
           .gain = 0.08f * v,
           .vibratoHz = 5.5f,
           .vibratoDepth = 0.004f});
      break;
    case Instrument::Brass:
      // The cutoff is a multiple of the note's frequency, so low and high notes open up alike: at
      // 440 Hz it rises from 660 Hz to 2640 Hz.
      for (float detune : {0.997f, 1.003f}) {
        mix({.length = held + 0.12f,
             .wave = Wave::Saw,
             .hz = hz * detune,
             .attack = 0.04f,
             .release = 0.12f,
             .gain = 0.13f * v,
             .vibratoHz = 5.0f,
             .vibratoDepth = 0.003f,
             .filter = Filter::Lowpass,
             .cutoffHz = hz * 1.5f,
             .endCutoffHz = hz * 6.0f,
             .cutoffGlide = 0.1f,
             .q = 1.1f});
      }
      break;
    case Instrument::Strings:
      // The pan is derived from the detune: 0.996 lands at -0.6, 1.0 in the centre and 1.004 at
      // 0.6. A wider detune therefore also spreads the voices further.
      for (float detune : {0.996f, 1.0f, 1.004f}) {
        mix({.length = held + 0.5f,
             .wave = Wave::Saw,
             .hz = hz * detune,
             .attack = 0.25f,
             .release = 0.5f,
             .gain = 0.05f * v,
             .pan = (detune - 1.0f) * 150.0f,
             .vibratoHz = 4.5f,
             .vibratoDepth = 0.003f,
             .filter = Filter::Lowpass,
             .cutoffHz = 2500.0f,
             .q = 0.7f});
      }
      break;
  }
}

}  // namespace

// Render uses this to decide which stretches a note reaches, so it must cover the longest layer in
// Play. With too small a value the end of a note would be missing from the next piece, heard as a
// cut at the join; too large a value only costs needless mixing.
float Tail(Instrument instrument) {
  switch (instrument) {
    case Instrument::Crash:
      return 2.0f;
    case Instrument::Pad:
    case Instrument::Keys:
      return 0.9f;
    case Instrument::Bell:
    case Instrument::Tom:
    case Instrument::Strings:
    case Instrument::Pluck:
    case Instrument::OpenHat:
    case Instrument::Kick:
      return 0.6f;
    default:
      return 0.3f;
  }
}

void MusicScore::Add(ScoreNote note) {
  // A note without a seed gets one from its place in the score: the first gets 1, the second
  // 2654435762, wrapping at 32 bits. The order of Add calls thus decides the noise, and inserting
  // a note changes the seeds derived after it.
  note.seed = note.seed ? note.seed : static_cast<uint32_t>(_notes.size() * 2654435761u + 1u);
  _notes.push_back(note);
}

void MusicScore::Render(engine::Synth::Tape& tape, size_t fromFrame) const {
  // Notes start on whole frames, counted from the score's start, so a note ringing over a join
  // starts on the same frame in both pieces.
  const auto from = static_cast<long>(fromFrame);
  // Frame positions are signed because a note shifted back by a loop, or begun before this
  // stretch, has a start below zero or below `from`.
  const auto to = static_cast<long>(fromFrame + tape.Frames());
  const long loop = std::lround(static_cast<double>(_length) * Synth::kSampleRate);
  for (const ScoreNote& n : _notes) {
    const long first = std::lround(static_cast<double>(n.start) * Synth::kSampleRate);
    const long end = first + std::lround(static_cast<double>(n.length + Tail(n.instrument)) * Synth::kSampleRate);
    // The note itself, and its tail where it rings past the loop's end into the start.
    for (const long shift : {0L, -loop}) {
      // Both ranges exclude their end. In a loop of 1000 frames, a note ringing from 950 to 1100
      // sounds unshifted in the piece 900 to 1000; shifted it covers -50 to 100 and so sounds in
      // the piece 0 to 100 as well, placed 50 frames before that tape's start. Only one loop back
      // is tried, so a tail may not run further than that past the end.
      if (first + shift < to && end + shift > from) {
        // Set anew for every note, so its noise does not depend on which other notes were mixed
        // into this piece before it; otherwise a note crossing a join would change its sound
        // there.
        tape.seed = n.seed;
        Play(tape, n, static_cast<float>(static_cast<double>(first + shift - from) / Synth::kSampleRate));
      }
    }
  }
}

}  // namespace game

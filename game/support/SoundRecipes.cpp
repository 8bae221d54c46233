// The game's sounds, each a few layers of Synth::Tone, registered with the synthesiser by name.
// `p` is the variant's pitch factor.
#include "game/support/SoundRecipes.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"
#include "game/support/MusicRecipes.h"

namespace game {
namespace {

using Synth = engine::Synth;
using Tape = Synth::Tape;
using Wave = Synth::Wave;
using Filter = Synth::Filter;

float Midi(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

void Noise(Tape& t, float start, Filter filter, float cutoffHz, float q, float decay, float gain) {
  t.Mix({.start = start,
         .length = decay * 6.0f + 0.002f,
         .wave = Wave::Noise,
         .attack = 0.0005f,
         .decay = decay,
         .gain = gain,
         .filter = filter,
         .cutoffHz = cutoffHz,
         .q = q});
}

// A pitched drop that reads as a drum body.
void Kick(Tape& t, float start, float hz, float endHz, float decay, float gain) {
  t.Mix({.start = start,
         .length = decay * 4.0f,
         .hz = hz,
         .endHz = endHz,
         .glide = decay * 0.7f,
         .decay = decay,
         .release = decay,
         .gain = gain});
}

// Struck bar or bell: a sine with a decaying modulator for the bright strike.
void Bell(Tape& t, float start, float hz, float decay, float gain, float ratio = 3.0f, float index = 1.5f) {
  t.Mix({.start = start,
         .length = decay * 4.0f,
         .hz = hz,
         .attack = 0.001f,
         .decay = decay,
         .release = decay,
         .gain = gain,
         .fmRatio = ratio,
         .fmIndex = index,
         .fmDecay = decay * 0.2f});
}

struct BrassNote {
  float start, length, hz, gain;
  float attack, release;
  float bright;  // where the lowpass ends up, as a multiple of the pitch
};

// Two detuned saws behind a lowpass that opens as the note speaks.
void Brass(Tape& t, const BrassNote& n) {
  for (float detune : {0.997f, 1.003f}) {
    t.Mix({.start = n.start,
           .length = n.length,
           .wave = Wave::Saw,
           .hz = n.hz * detune,
           .attack = n.attack,
           .release = n.release,
           .gain = n.gain,
           .vibratoHz = 5.0f,
           .vibratoDepth = 0.003f,
           .filter = Filter::Lowpass,
           .cutoffHz = n.hz * 2.0f,
           .endCutoffHz = n.hz * n.bright,
           .cutoffGlide = n.attack + 0.05f,
           .q = 1.1f});
  }
}

// Tiny random high tings scattered over a span.
void Sparkle(Tape& t, float from, float to, int count, float gain) {
  for (int i = 0; i < count; ++i) {
    const float at = t.Random(from, to);
    Bell(t, at, t.Random(3500.0f, 7000.0f), 0.03f, gain * t.Random(0.4f, 1.0f), 2.0f, 1.0f);
  }
}

// A hard tap on wood: a click, a falling body and the grain's ring.
void WoodKnock(Tape& t, float start, float p, float gain) {
  Noise(t, start, Filter::Highpass, 2500.0f * p, 0.7f, 0.004f, 0.9f * gain);
  t.Mix({.start = start,
         .length = 0.2f,
         .hz = 230.0f * p,
         .endHz = 130.0f * p,
         .glide = 0.03f,
         .decay = 0.045f,
         .release = 0.05f,
         .gain = gain});
  Noise(t, start, Filter::Bandpass, 950.0f * p, 5.0f, 0.03f, 1.6f * gain);
  t.Mix({.start = start,
         .length = 0.15f,
         .wave = Wave::Triangle,
         .hz = 410.0f * p,
         .decay = 0.04f,
         .release = 0.05f,
         .gain = 0.25f * gain});
  t.Mix({.start = start, .length = 0.1f, .hz = 1130.0f * p, .decay = 0.02f, .gain = 0.15f * gain});
}

// Air rushing past: band-passed noise whose centre rises as the blade nears, then falls.
Tape KnifeThrow(float p, uint32_t seed) {
  Tape t(0.24f, 1, seed);
  t.Mix({.start = 0.0f,
         .length = 0.13f,
         .wave = Wave::Noise,
         .attack = 0.06f,
         .decay = 0.03f,
         .release = 0.03f,
         .gain = 1.0f,
         .filter = Filter::Bandpass,
         .cutoffHz = 600.0f * p,
         .endCutoffHz = 2400.0f * p,
         .q = 2.2f});
  t.Mix({.start = 0.07f,
         .length = 0.17f,
         .wave = Wave::Noise,
         .attack = 0.015f,
         .decay = 0.05f,
         .release = 0.05f,
         .gain = 1.0f,
         .filter = Filter::Bandpass,
         .cutoffHz = 2400.0f * p,
         .endCutoffHz = 700.0f * p,
         .q = 2.2f});
  t.Mix({.start = 0.05f,
         .length = 0.08f,
         .wave = Wave::Noise,
         .attack = 0.03f,
         .decay = 0.02f,
         .release = 0.03f,
         .gain = 0.15f,
         .filter = Filter::Highpass,
         .cutoffHz = 5000.0f * p});
  return t;
}

Tape WoodHit(float p, uint32_t seed) {
  Tape t(0.22f, 1, seed);
  WoodKnock(t, 0.0f, p, 1.0f);
  // The blade quivers for a moment after it sticks.
  t.Mix({.start = 0.004f,
         .length = 0.2f,
         .hz = 2600.0f * p,
         .decay = 0.045f,
         .release = 0.05f,
         .gain = 0.04f,
         .fmRatio = 2.0f,
         .fmIndex = 0.5f,
         .vibratoHz = 38.0f,
         .vibratoDepth = 0.01f});
  return t;
}

Tape LastHit(float p, uint32_t seed) {
  Tape t(0.56f, 1, seed);
  t.Mix({.start = 0.0f,
         .length = 0.3f,
         .wave = Wave::Noise,
         .attack = 0.0005f,
         .decay = 0.04f,
         .release = 0.1f,
         .gain = 1.3f,
         .filter = Filter::Lowpass,
         .cutoffHz = 9000.0f * p,
         .endCutoffHz = 1200.0f * p,
         .cutoffGlide = 0.1f});
  Kick(t, 0.0f, 140.0f * p, 45.0f * p, 0.13f, 0.9f);
  Kick(t, 0.0f, 220.0f * p, 110.0f * p, 0.07f, 0.6f);
  WoodKnock(t, 0.0f, p * 0.85f, 1.0f);
  for (int i = 0; i < 12; ++i) {  // splinters, thickest at first
    const float r = t.Random();
    Noise(t, 0.01f + 0.3f * r * r * r, Filter::Bandpass, t.Random(1500.0f, 5000.0f) * p, 3.0f, t.Random(0.005f, 0.014f),
          1.4f * (1.0f - r * 0.6f));
  }
  for (int i = 0; i < 4; ++i) {  // chunks landing
    const float at = t.Random(0.15f, 0.5f);
    Noise(t, at, Filter::Bandpass, t.Random(700.0f, 1600.0f) * p, 4.0f, 0.015f, 0.5f);
    t.Mix({.start = at, .length = 0.08f, .hz = t.Random(400.0f, 900.0f) * p, .decay = 0.02f, .gain = 0.15f});
  }
  return t;
}

// Knife on knife: inharmonic partials over a short, hard strike.
Tape MetalStrike(float p, uint32_t seed) {
  Tape t(0.38f, 1, seed);
  Noise(t, 0.0f, Filter::Highpass, 5000.0f * p, 0.7f, 0.005f, 0.7f);
  t.Mix({.start = 0.0f,
         .length = 0.38f,
         .hz = 1480.0f * p,
         .decay = 0.09f,
         .release = 0.1f,
         .gain = 0.8f,
         .fmRatio = 1.414f,
         .fmIndex = 4.0f,
         .fmDecay = 0.04f});
  const float partials[][3] = {
      {1.006f, 0.13f, 0.2f}, {1.574f, 0.12f, 0.35f}, {2.507f, 0.07f, 0.25f}, {3.561f, 0.05f, 0.15f}};
  for (const auto& [ratio, decay, gain] : partials) {
    t.Mix({.start = 0.0f, .length = 0.38f, .hz = 1480.0f * ratio * p, .decay = decay, .release = 0.1f, .gain = gain});
  }
  return t;
}

Tape AppleSplat(float p, uint32_t seed) {
  Tape t(0.32f, 1, seed);
  t.Mix({.start = 0.0f,
         .length = 0.3f,
         .wave = Wave::Noise,
         .attack = 0.002f,
         .decay = 0.07f,
         .release = 0.08f,
         .gain = 1.0f,
         .filter = Filter::Lowpass,
         .cutoffHz = 3500.0f * p,
         .endCutoffHz = 350.0f * p,
         .cutoffGlide = 0.12f,
         .q = 1.5f});
  // The squish: a resonance sliding down reads as wet flesh giving way.
  t.Mix({.start = 0.005f,
         .length = 0.2f,
         .wave = Wave::Noise,
         .attack = 0.005f,
         .decay = 0.05f,
         .release = 0.06f,
         .gain = 1.4f,
         .filter = Filter::Bandpass,
         .cutoffHz = 1400.0f * p,
         .endCutoffHz = 300.0f * p,
         .cutoffGlide = 0.1f,
         .q = 4.0f});
  t.Mix({.start = 0.0f,
         .length = 0.15f,
         .hz = 420.0f * p,
         .endHz = 90.0f * p,
         .glide = 0.06f,
         .decay = 0.045f,
         .release = 0.05f,
         .gain = 0.7f});
  Noise(t, 0.0f, Filter::Bandpass, 1800.0f * p, 2.0f, 0.015f, 0.6f);
  for (int i = 0; i < 5; ++i) {  // droplets: quick rising blips
    const float hz = t.Random(900.0f, 1500.0f) * p;
    t.Mix({.start = t.Random(0.03f, 0.22f),
           .length = 0.03f,
           .hz = hz,
           .endHz = hz * 1.8f,
           .decay = 0.012f,
           .release = 0.01f,
           .gain = 0.18f - 0.02f * static_cast<float>(i)});
  }
  return t;
}

// Two shakes of a small key ring: quick bright tings with a lower clink under each.
Tape KeyJingle(float p, uint32_t seed) {
  Tape t(0.55f, 1, seed);
  for (float shake : {0.0f, 0.2f}) {
    float at = shake;
    for (int i = 0; i < 4; ++i) {
      Bell(t, at, t.Random(2500.0f, 4500.0f) * p, t.Random(0.04f, 0.08f), 0.5f - 0.08f * static_cast<float>(i), 1.41f,
           1.0f);
      at += t.Random(0.025f, 0.06f);
    }
    Bell(t, shake + 0.01f, 1900.0f * p, 0.05f, 0.25f, 1.73f, 1.2f);
  }
  return t;
}

Tape ExtraLife(float p, uint32_t seed) {
  Tape t(0.85f, 1, seed);
  const float notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    Bell(t, 0.07f * static_cast<float>(i), Midi(notes[i]) * p, last ? 0.18f : 0.11f, 0.5f);
    Bell(t, 0.07f * static_cast<float>(i), Midi(notes[i] + 12) * p, 0.05f, 0.12f, 1.0f, 0.5f);
  }
  Sparkle(t, 0.22f, 0.55f, 6, 0.1f);
  return t;
}

Tape ButtonClick(float p, uint32_t seed) {
  Tape t(0.05f, 1, seed);
  Noise(t, 0.0f, Filter::Highpass, 3000.0f * p, 0.7f, 0.0025f, 0.6f);
  t.Mix({.start = 0.0f,
         .length = 0.05f,
         .hz = 1400.0f * p,
         .endHz = 900.0f * p,
         .glide = 0.01f,
         .decay = 0.012f,
         .release = 0.01f,
         .gain = 0.8f});
  t.Mix({.start = 0.0f,
         .length = 0.05f,
         .wave = Wave::Triangle,
         .hz = 520.0f * p,
         .decay = 0.01f,
         .release = 0.01f,
         .gain = 0.3f});
  return t;
}

void Tick(Tape& t, float start, float p) {
  Noise(t, start, Filter::Highpass, 4000.0f * p, 0.7f, 0.003f, 0.4f);
  t.Mix({.start = start,
         .length = 0.12f,
         .hz = 1250.0f * p,
         .decay = 0.025f,
         .release = 0.04f,
         .gain = 0.8f,
         .fmRatio = 2.0f,
         .fmIndex = 1.2f,
         .fmDecay = 0.01f});
  t.Mix({.start = start, .length = 0.06f, .hz = 2500.0f * p, .decay = 0.012f, .gain = 0.25f});
}

Tape CountdownTick(float p, uint32_t seed) {
  Tape t(0.12f, 1, seed);
  Tick(t, 0.0f, p);
  return t;
}

// The continue offer's ten seconds: a tick on each, the last three a semitone higher each.
Tape CountdownTicks(float p, uint32_t seed) {
  constexpr int kTicks = 10;
  Tape t(static_cast<float>(kTicks - 1) + 0.12f, 1, seed);
  for (int i = 0; i < kTicks; ++i) {
    const int rise = std::max(0, i - (kTicks - 4));
    Tick(t, static_cast<float>(i), p * std::exp2(static_cast<float>(rise) / 12.0f));
  }
  return t;
}

// A drum flam into a low D minor brass swell with a rumble under it.
Tape BossStart(float p, uint32_t seed) {
  Tape t(1.6f, 1, seed);
  for (float at : {0.0f, 0.07f}) {
    const float gain = at == 0.0f ? 0.45f : 1.0f;
    Kick(t, at, 95.0f * p, 38.0f * p, 0.3f, gain);
    Kick(t, at, 190.0f * p, 95.0f * p, 0.12f, 0.6f * gain);  // the part a phone speaker plays
    Noise(t, at, Filter::Lowpass, 2500.0f * p, 0.9f, 0.12f, 0.7f * gain);
    Noise(t, at, Filter::Highpass, 2000.0f * p, 0.7f, 0.006f, 0.5f * gain);
  }
  for (float note : {38.0f, 45.0f, 50.0f, 53.0f}) {
    Brass(t, {.start = 0.1f,
              .length = 1.45f,
              .hz = Midi(note) * p,
              .gain = 0.13f,
              .attack = 0.8f,
              .release = 0.5f,
              .bright = 14.0f});
  }
  t.Mix({.start = 0.1f,
         .length = 1.45f,
         .wave = Wave::Noise,
         .attack = 0.6f,
         .release = 0.5f,
         .gain = 0.35f,
         .filter = Filter::Lowpass,
         .cutoffHz = 160.0f * p,
         .q = 0.7f});
  return t;
}

// Three brass pickups up a C major triad into a held chord with a timpani and a cymbal.
Tape BossEnd(float p, uint32_t seed) {
  Tape t(1.6f, 1, seed);
  const float pickups[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) {
    Brass(t, {.start = 0.1f * static_cast<float>(i),
              .length = 0.09f,
              .hz = Midi(pickups[i]) * p,
              .gain = 0.2f,
              .attack = 0.015f,
              .release = 0.03f,
              .bright = 8.0f});
    Noise(t, 0.1f * static_cast<float>(i), Filter::Bandpass, 2000.0f * p, 0.8f, 0.04f, 0.25f);
  }
  for (float note : {60.0f, 72.0f, 76.0f, 79.0f, 84.0f}) {
    Brass(t, {.start = 0.32f,
              .length = 1.22f,
              .hz = Midi(note) * p,
              .gain = note == 84.0f ? 0.2f : 0.13f,
              .attack = 0.03f,
              .release = 0.45f,
              .bright = 7.0f});
  }
  Kick(t, 0.32f, 98.0f * p, 60.0f * p, 0.25f, 0.8f);
  Kick(t, 0.32f, 196.0f * p, 120.0f * p, 0.1f, 0.4f);
  Noise(t, 0.32f, Filter::Highpass, 5000.0f * p, 0.7f, 0.25f, 0.25f);
  Sparkle(t, 0.35f, 1.1f, 8, 0.08f);
  return t;
}

// Three war-drum hits closing in, then a rising minor brass stab over a low gong.
Tape BossStart2(float p, uint32_t seed) {
  Tape t(1.6f, 1, seed);
  const float hits[] = {0.0f, 0.2f, 0.32f};
  for (int i = 0; i < 3; ++i) {
    const float gain = 0.6f + 0.2f * static_cast<float>(i);
    Kick(t, hits[i], 120.0f * p, 50.0f * p, 0.22f, gain);
    Kick(t, hits[i], 240.0f * p, 130.0f * p, 0.08f, 0.5f * gain);
    Noise(t, hits[i], Filter::Bandpass, 900.0f * p, 1.2f, 0.05f, 0.45f * gain);
  }
  for (float note : {41.0f, 48.0f, 53.0f, 56.0f}) {
    Brass(t, {.start = 0.44f,
              .length = 1.1f,
              .hz = Midi(note) * p,
              .gain = 0.14f,
              .attack = 0.35f,
              .release = 0.45f,
              .bright = 10.0f});
  }
  Bell(t, 0.44f, Midi(29.0f) * p, 0.28f, 0.35f, 1.41f, 2.5f);
  Noise(t, 0.44f, Filter::Highpass, 4000.0f * p, 0.7f, 0.3f, 0.15f);
  return t;
}

// A bright bell arpeggio up a G major chord into a short brass hit and a cymbal.
Tape BossEnd2(float p, uint32_t seed) {
  Tape t(1.5f, 1, seed);
  const float notes[] = {67, 71, 74, 79, 83};
  for (int i = 0; i < 5; ++i) Bell(t, 0.07f * static_cast<float>(i), Midi(notes[i]) * p, 0.14f, 0.32f, 3.0f, 1.3f);
  for (float note : {55.0f, 67.0f, 71.0f, 74.0f, 79.0f}) {
    Brass(t, {.start = 0.38f,
              .length = 0.95f,
              .hz = Midi(note) * p,
              .gain = 0.12f,
              .attack = 0.02f,
              .release = 0.4f,
              .bright = 8.0f});
  }
  Kick(t, 0.38f, 110.0f * p, 65.0f * p, 0.2f, 0.7f);
  Noise(t, 0.38f, Filter::Highpass, 6000.0f * p, 0.7f, 0.3f, 0.22f);
  Sparkle(t, 0.45f, 1.2f, 10, 0.07f);
  return t;
}

// A quick run up two octaves of the major pentatonic.
Tape Unlock(float p, uint32_t seed) {
  Tape t(0.9f, 1, seed);
  const float notes[] = {79, 81, 84, 86, 88, 91, 93, 96};
  for (int i = 0; i < 8; ++i) {
    const bool last = i == 7;
    Bell(t, 0.045f * static_cast<float>(i), Midi(notes[i]) * p, last ? 0.16f : 0.08f, last ? 0.45f : 0.35f, 4.0f, 1.2f);
  }
  Sparkle(t, 0.2f, 0.7f, 10, 0.1f);
  return t;
}

// Plays many times a second while a pick flashes, so it is short, soft and pure.
Tape RandomUnlockFlash(float p, uint32_t seed) {
  Tape t(0.07f, 1, seed);
  t.Mix({.start = 0.0f,
         .length = 0.07f,
         .hz = 1320.0f * p,
         .endHz = 1760.0f * p,
         .glide = 0.02f,
         .decay = 0.025f,
         .release = 0.02f,
         .gain = 0.8f,
         .fmRatio = 1.0f,
         .fmIndex = 1.0f,
         .fmDecay = 0.01f});
  return t;
}

Tape Gift(float p, uint32_t seed) {
  Tape t(1.0f, 1, seed);
  Bell(t, 0.0f, Midi(79) * p, 0.12f, 0.4f, 4.0f, 1.2f);
  Bell(t, 0.0f, Midi(83) * p, 0.12f, 0.3f, 4.0f, 1.2f);
  for (float note : {84.0f, 88.0f, 91.0f}) Bell(t, 0.14f, Midi(note) * p, 0.22f, 0.35f, 4.0f, 1.2f);
  Bell(t, 0.14f, Midi(96) * p, 0.1f, 0.15f, 1.0f, 0.5f);
  Sparkle(t, 0.16f, 0.7f, 8, 0.09f);
  return t;
}

struct Entry {
  const char* name;
  float peak;   // linear peak level of the finished sound
  float drive;  // soft-clip drive, 0.1 to 3; 1 is gentle, higher squashes the peaks for punch
  Tape (*render)(float pitch, uint32_t seed);
};

// Constant, so it is in place before any code runs: benchmarks register before main().
constexpr Entry kRecipes[] = {
    {"knife_throw", 0.7f, 1.2f, KnifeThrow},
    {"wood_hit", 0.89f, 2.0f, WoodHit},
    {"last_hit", 0.89f, 2.5f, LastHit},
    {"metal_strike", 0.8f, 1.6f, MetalStrike},
    {"apple_splat", 0.85f, 2.0f, AppleSplat},
    {"key_jingle", 0.7f, 1.2f, KeyJingle},
    {"extra_life", 0.75f, 1.2f, ExtraLife},
    {"button_click", 0.7f, 1.5f, ButtonClick},
    {"countdown_tick", 0.75f, 1.4f, CountdownTick},
    {"countdown_ticks", 0.75f, 1.4f, CountdownTicks},
    {"boss_start", 0.89f, 1.8f, BossStart},
    {"boss_end", 0.85f, 1.3f, BossEnd},
    {"boss_start_2", 0.89f, 1.8f, BossStart2},
    {"boss_end_2", 0.85f, 1.3f, BossEnd2},
    {"unlock", 0.75f, 1.2f, Unlock},
    {"random_unlock_flash", 0.55f, 1.2f, RandomUnlockFlash},
    {"gift", 0.75f, 1.1f, Gift},
};

}  // namespace

void RegisterSoundRecipes() {
  static const bool registered = [] {
    for (const Entry& e : kRecipes) {
      // This file's fingerprint: once a recipe here changes, the sounds kept from it miss.
      Synth::Register({.name = e.name,
                       .peak = e.peak,
                       .drive = e.drive,
                       .render = e.render,
                       .version = SPLINTER_SOUND_RECIPES_FINGERPRINT});
    }
    RegisterMusicRecipes();
    return true;
  }();
  (void)registered;
}

}  // namespace game

/*
 * Produces the engine's random numbers from a four-word state. Reseed expands one 64-bit seed into
 * that state, NextBits advances it, and the other draws shape its output into integers or
 * fractions. The static Random calls share one generator picked by Source, so each draw shifts
 * what later callers get; replaying a seeded run needs the same draws in the same order.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
uint64_t ClockSeed() {
  // The counter separates generators seeded within the same clock tick.
  static uint64_t counter = 0;
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         (0x51ed270b2f1a3c4dULL * ++counter);
}
uint64_t NameHash(std::string_view name) {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}
}  // namespace

// Under a process seed, equal names give equal sequences.
Rng::Rng(std::string_view name) { Reseed(_processSeed ? (*_processSeed ^ NameHash(name)) : ClockSeed()); }

Rng::Rng(uint64_t seed) { Reseed(seed); }

void Rng::Reseed(uint64_t seed) {
  // SplitMix advances seed through its reference, so the four words differ and cannot all be zero,
  // a state the generator could not leave.
  for (auto& s : _s) s = SplitMix(seed);
}

uint64_t Rng::NextBits() {
  const uint64_t result = Rotl(_s[1] * 5, 7) * 9;
  const uint64_t t = _s[1] << 17;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 45);
  return result;
}

double Rng::NextDouble() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

int Rng::Next() { return Next(0, 0x7fffffff); }

int Rng::Next(int maxExclusive) { return Next(0, maxExclusive); }

int Rng::Next(int minInclusive, int maxExclusive) {
  // Returns without drawing, so the sequence does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first because a span such as INT_MIN to INT_MAX overflows int.
  const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t r;
  // The limit is a multiple of range. For range 10 the six highest 64-bit values are redrawn, as
  // they would favour remainders 0 to 5.
  do {
    r = NextBits();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % range));
}

void Rng::SetProcessSeed(std::optional<uint64_t> seed) { _processSeed = seed; }

Rng& Random::Source() {
  if (Runtime* runtime = Runtime::Current()) return runtime->random();
  // Built on first use, so a process seed set later reaches it only through Reset.
  static Rng outside("Random");
  return outside;
}

int Random::Range(int minInclusive, int maxExclusive) { return Source().Next(minInclusive, maxExclusive); }

float Random::Range(float minInclusive, float maxInclusive) {
  // 24 random bits over 2^24 - 1 reach both ends exactly.
  const float t = static_cast<float>(Source().NextBits() >> 40) / 16777215.0f;
  return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return Range(0.0f, 1.0f); }

void Random::InitState(uint64_t seed) { Source().Reseed(seed); }

void Random::Reset() { Source() = Rng("Random"); }

}  // namespace engine

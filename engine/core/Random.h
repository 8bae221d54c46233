// Pseudo-random numbers. Every generator is seeded from the clock, or from the process seed
// (--seed) when one is set, so a seeded run replays exactly.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// A seeded generator with the draws the game uses (xoshiro256**).
class Rng {
 public:
  // Seeded from the process seed mixed with `name`, or from the clock when no seed is set.
  explicit Rng(std::string_view name = "");
  explicit Rng(uint64_t seed);
  void Reseed(uint64_t seed);

  int Next();                                    // [0, 2^31 - 1)
  int Next(int maxExclusive);                    // [0, n); 0 when n <= 0
  int Next(int minInclusive, int maxExclusive);  // [a, b); a when b <= a
  double NextDouble();                           // [0, 1)
  uint64_t NextBits();

  static void SetProcessSeed(std::optional<uint64_t> seed);
  static std::optional<uint64_t> ProcessSeed() { return _processSeed; }

 private:
  uint64_t _s[4];
  static inline std::optional<uint64_t> _processSeed;
};

// The engine's shared source: the running engine's, so each engine starts it afresh from the
// process seed; draws with no engine running come from one kept for the process.
class Random {
 public:
  static int Range(int minInclusive, int maxExclusive);        // [a, b); a when b <= a
  static float Range(float minInclusive, float maxInclusive);  // [a, b], both ends included
  static float value();                                        // [0, 1]
  static void InitState(uint64_t seed);
  // Re-seeds the source in use from the process seed or the clock.
  static void Reset();

 private:
  static Rng& Source();
};

}  // namespace engine

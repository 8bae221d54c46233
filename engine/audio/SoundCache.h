// Synthesised sounds kept on disk beside the pictures, so a launch after the first reads samples
// instead of running the synthesiser again. One file holds one variant of one recipe; its header
// names the synthesiser build that made it (a hash of the synthesiser's source and of the
// compiler) and the version the recipe was registered with, so a changed or new recipe misses and
// is made afresh. The cache only saves time: a missing, read-only or damaged cache never stops a
// sound from playing.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {

class SoundCache {
 public:
  static constexpr uint32_t kFormatVersion = 1;

  // The synthesiser build this binary carries.
  static uint64_t SynthVersion();

  // An empty folder turns the cache off: Get() always makes. `synthVersion` is for tests.
  explicit SoundCache(std::filesystem::path folder = {}, uint64_t synthVersion = SynthVersion());
  SoundCache(const SoundCache&) = delete;
  SoundCache& operator=(const SoundCache&) = delete;

  const std::filesystem::path& folder() const { return _folder; }

  // The samples of `recipe`'s variant `variant`, laid out as `layout`: read from the cache when
  // it holds them from this synthesiser build and the recipe's registered version, else made by
  // `make` and stored when they fill `layout` (an empty result, from a making that was called
  // off, is not stored). Any thread.
  std::vector<int16_t> Get(std::string_view recipe, uint32_t variant, const PcmLayout& layout,
                           const std::function<std::vector<int16_t>()>& make);

  // The file that holds that variant.
  std::filesystem::path FileFor(std::string_view recipe, uint32_t variant) const;
  int hits() const { return _hits; }
  int stores() const { return _stores; }

 private:
  struct Header;
  Header Expected(std::string_view recipe, uint32_t variant, const PcmLayout& layout) const;
  bool Read(const std::filesystem::path& file, const Header& expected, std::vector<int16_t>& samples) const;
  void Write(const std::filesystem::path& file, Header header, const std::vector<int16_t>& samples);

  std::filesystem::path _folder;
  uint64_t _synthVersion;
  std::atomic<bool> _writeFailed{false};  // reported once; later stores are not tried
  std::atomic<int> _hits{0};
  std::atomic<int> _stores{0};
};

}  // namespace engine

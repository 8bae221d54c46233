/*
 * Returns a recipe's samples from disk when the stored file matches in full, and otherwise calls
 * the maker and stores what it gives. Get builds the header it expects, Read compares the file's
 * header with it and then checks the samples against their hash, and Write fills in that hash and
 * saves. The members that change after construction are atomics: two counters and a flag that
 * stops further writing after a failure.
 */
#include "engine/audio/SoundCache.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstring>

#include "engine/core/CacheFile.h"

#ifndef SPLINTER_SYNTH_FINGERPRINT
#define SPLINTER_SYNTH_FINGERPRINT 0ULL
#endif

namespace engine {

namespace fs = std::filesystem;

// Native byte order: the cache belongs to one machine.
struct SoundCache::Header {
  char magic[8] = {'S', 'P', 'L', 'S', 'O', 'U', 'N', 'D'};
  uint32_t version = kFormatVersion;
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  uint32_t variant = 0;
  uint64_t frames = 0;
  uint64_t recipeHash = 0;  // the recipe's name and version and the synthesiser build
  uint64_t sampleHash = 0;
};

namespace {

uint64_t SampleHash(const std::vector<int16_t>& samples) {
  return ContentHash(samples.data(), samples.size() * sizeof(int16_t));
}

}  // namespace

uint64_t SoundCache::SynthVersion() { return SPLINTER_SYNTH_FINGERPRINT; }

SoundCache::SoundCache(fs::path folder, uint64_t synthVersion)
    : _folder(std::move(folder)), _synthVersion(synthVersion) {
  // 8 + 4 * 4 + 3 * 8 = 48, so there is no padding whose bytes would reach the file.
  static_assert(sizeof(Header) == 48, "the header is written as it is laid out in memory");
  RemoveStaleTemps(_folder, ".pcm");
}

// The name carries no version, so a remade sound replaces its outdated file.
fs::path SoundCache::FileFor(std::string_view recipe, uint32_t variant) const {
  return _folder / ("sound-" + CacheFileStem(recipe) + "-" + std::to_string(variant) + ".pcm");
}

SoundCache::Header SoundCache::Expected(std::string_view recipe, uint32_t variant, const PcmLayout& layout) const {
  Header h;
  h.sampleRate = static_cast<uint32_t>(layout.sampleRate);
  h.channels = static_cast<uint32_t>(layout.channels);
  h.variant = variant;
  h.frames = layout.frames;
  const uint64_t recipeVersion = Synth::RecipeVersion(recipe);
  // Each hash is passed into the next call, so the synthesiser build, the recipe's version and its
  // name all shape the result. sampleHash stays 0 here; Write fills it in.
  h.recipeHash = ContentHash(recipe, ContentHash(&recipeVersion, sizeof recipeVersion, _synthVersion));
  return h;
}

std::vector<int16_t> SoundCache::Get(std::string_view recipe, uint32_t variant, const PcmLayout& layout,
                                     const std::function<std::vector<int16_t>()>& make) {
  if (_folder.empty()) return make();
  const Header expected = Expected(recipe, variant, layout);
  const fs::path file = FileFor(recipe, variant);
  std::vector<int16_t> samples;
  if (Read(file, expected, samples)) {
    ++_hits;
    return samples;
  }
  // A failed Read may have left part of a file in `samples`; this assignment replaces it.
  samples = make();
  const bool whole = !samples.empty() && samples.size() == layout.frames * static_cast<size_t>(layout.channels);
  if (whole && !_writeFailed) Write(file, expected, samples);
  return samples;
}

bool SoundCache::Read(const fs::path& file, const Header& expected, std::vector<int16_t>& samples) const {
  FilePtr in(std::fopen(file.c_str(), "rb"));
  if (!in) return false;  // not made yet
  Header h;
  const bool whole = std::fread(&h, sizeof h, 1, in.get()) == 1;
  if (!whole || std::memcmp(h.magic, expected.magic, sizeof h.magic) != 0) {
    spdlog::warn("Sound cache: {} is not a cache file; making the sound again", file.string());
    return false;
  }
  // These differences are normal after an update, hence the debug level. A layout that differs
  // under the same recipe hash is unexpected, so the next check warns.
  if (h.version != expected.version || h.recipeHash != expected.recipeHash || h.variant != expected.variant) {
    spdlog::debug("Sound cache: {} is out of date; making the sound again", file.string());
    return false;
  }
  if (h.sampleRate != expected.sampleRate || h.channels != expected.channels || h.frames != expected.frames) {
    spdlog::warn("Sound cache: {} holds {} frames of {} channels at {} Hz, not {} of {} at {}; making the sound again",
                 file.string(), h.frames, h.channels, h.sampleRate, expected.frames, expected.channels,
                 expected.sampleRate);
    return false;
  }
  // The counts equal the expected ones by now, so a garbled header cannot ask for a huge buffer.
  samples.resize(static_cast<size_t>(h.frames) * h.channels);
  const bool complete = std::fread(samples.data(), sizeof(int16_t), samples.size(), in.get()) == samples.size();
  // One more byte is read to prove that the file ends where the samples do.
  if (!complete || std::fgetc(in.get()) != EOF) {
    spdlog::warn("Sound cache: {} is {}; making the sound again", file.string(), complete ? "too long" : "truncated");
    return false;
  }
  if (SampleHash(samples) != h.sampleHash) {
    spdlog::warn("Sound cache: {} is damaged (its samples do not match their hash); making the sound again",
                 file.string());
    return false;
  }
  return true;
}

void SoundCache::Write(const fs::path& file, Header header, const std::vector<int16_t>& samples) {
  header.sampleHash = SampleHash(samples);
  std::string reason;
  const bool ok = WriteFileWhole(
      file,
      [&](std::FILE* out) {
        return std::fwrite(&header, sizeof header, 1, out) == 1 &&
               std::fwrite(samples.data(), sizeof(int16_t), samples.size(), out) == samples.size();
      },
      reason);
  if (ok) {
    ++_stores;
    return;
  }
  // exchange returns the old value, so when several threads fail together only the first one logs.
  if (!_writeFailed.exchange(true))
    spdlog::warn("Sound cache: cannot write to {} ({}); sounds are made at every launch", _folder.string(), reason);
}

}  // namespace engine

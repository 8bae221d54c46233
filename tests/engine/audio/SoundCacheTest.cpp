/*
 * Exercises a disk cache for synthesised sounds by opening SoundCache objects one after another on
 * the same temporary folder, much as successive launches would. Sounds are asked for through a
 * callback that counts its runs, so an unchanged count means the samples were read back and a
 * raised one means a miss. Between openings the tests change part of the key, damage the stored
 * file or make the folder unusable, then check the counters, the samples and the captured log.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/SoundCache.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// 300 stereo frames are 600 samples, as many as the 600 mono frames of the "mono" case, so there
// the sample count alone cannot reveal the changed layout.
constexpr PcmLayout kLayout{.sampleRate = 44100, .channels = 2, .frames = 300};

// A ramp that repeats every 97 samples: base 100 gives 100, 131 and so on up to 3076. Different
// bases give different buffers, so the values show which call made them.
std::vector<int16_t> Samples(int16_t base) {
  std::vector<int16_t> s(kLayout.frames * 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(base + static_cast<int>(i % 97) * 31);
  return s;
}

class SoundCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process ids come round again, so a folder left by an interrupted run could turn an expected
    // miss into a hit.
    fs::remove_all(folder);
    _log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    // Added beside the existing sinks, so normal log output continues while the test keeps the
    // last 64 messages.
    spdlog::default_logger()->sinks().push_back(_log);
  }
  void TearDown() override {
    auto& sinks = spdlog::default_logger()->sinks();
    // The default logger outlives the fixture; without this it would keep one more sink after each
    // test.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _log), sinks.end());
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // One sound through the cache, counting the times it is made.
  std::vector<int16_t> Get(SoundCache& cache, int16_t base = 100, std::string_view recipe = "wood_hit",
                           uint32_t variant = 1, PcmLayout layout = kLayout) {
    return cache.Get(recipe, variant, layout, [&] {
      ++made;
      return Samples(base);
    });
  }
  size_t LogLinesWith(std::string_view text) const {
    // Reads the whole ring, so counts add up over a test rather than starting again with each
    // case.
    const auto lines = _log->last_formatted();
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
  }

  fs::path folder = fs::temp_directory_path() / ("splinter-sound-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  int made = 0;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _log;
};

TEST_F(SoundCacheTest, ALaterLaunchReadsTheSamplesTheSynthesiserMade) {
  {
    // The scope closes this cache before the next one opens, so the samples can only come from
    // disk.
    SoundCache first(folder);
    EXPECT_EQ(Get(first), Samples(100));
    EXPECT_EQ(first.stores(), 1);
  }
  SoundCache later(folder);
  // Base 555 would make different samples, so getting those of base 100 proves the callback's
  // result was not used.
  EXPECT_EQ(Get(later, 555), Samples(100)) << "read back, not made again";
  EXPECT_EQ(made, 1);
  EXPECT_EQ(later.hits(), 1);
}

TEST_F(SoundCacheTest, AnotherSynthesiserRecipeVariantOrLayoutIsMadeAfresh) {
  {
    SoundCache primed(folder, 1);
    Get(primed);
  }
  struct Case {
    const char* what;
    uint64_t synth;
    std::string_view recipe;
    uint32_t variant;
    PcmLayout layout;
  } cases[] = {
      {"a changed recipe", 2, "wood_hit", 1, kLayout},
      {"another recipe", 1, "last_hit", 1, kLayout},
      {"another variant", 1, "wood_hit", 2, kLayout},
      {"another length", 1, "wood_hit", 1, {.sampleRate = 44100, .channels = 2, .frames = 299}},
      {"mono", 1, "wood_hit", 1, {.sampleRate = 44100, .channels = 1, .frames = 600}},
  };
  for (const auto& c : cases) {
    made = 0;
    SoundCache cache(folder, c.synth);
    // Bypasses the fixture's Get, whose callback returns 600 samples whatever the layout; 299
    // stereo frames need 598. The primed sound starts with 100, so a leading 3 marks a fresh
    // making.
    const auto samples = cache.Get(c.recipe, c.variant, c.layout, [&] {
      ++made;
      return std::vector<int16_t>(c.layout.frames * static_cast<size_t>(c.layout.channels), 3);
    });
    EXPECT_EQ(made, 1) << c.what;
    EXPECT_EQ(samples.front(), 3) << c.what;
    // FileFor takes no layout, so the layout cases share the primed sound's file. Removing it
    // makes the next Get store the original again.
    fs::remove(cache.FileFor(c.recipe, c.variant));
    SoundCache again(folder, 1);
    Get(again);  // the first entry back for the next case
  }
}

Synth::Tape Blip(float p, uint32_t seed) {
  Synth::Tape t(0.01f, 1, seed);
  t.Mix({.length = 0.01f, .hz = 800.0f * p});
  return t;
}

// The game registers its recipes with a fingerprint of their source: a recipe edited since the
// sound was kept misses, the same recipe back again hits.
TEST_F(SoundCacheTest, ARecipeRegisteredWithAnotherVersionIsMadeAfresh) {
  const std::string_view recipe = "test_cache_blip";
  struct Step {
    uint64_t version;
    // Expected makings per step. Version 1 misses again in the last step, although the first
    // stored it, because version 2 has been stored since.
    int made;
  } steps[] = {{1, 1}, {1, 0}, {2, 1}, {2, 0}, {1, 1}};
  for (const Step& step : steps) {
    Synth::Register({.name = std::string(recipe), .render = Blip, .version = step.version});
    made = 0;
    SoundCache cache(folder);
    Get(cache, 100, recipe);
    EXPECT_EQ(made, step.made) << "version " << step.version;
  }
}

TEST_F(SoundCacheTest, ADamagedFileIsLoggedAndTheSoundMadeAndStoredAgain) {
  const fs::path file = SoundCache(folder).FileFor("wood_hit", 1);
  struct Case {
    const char* what;
    void (*damage)(const fs::path&);
    const char* logged;
  } cases[] = {
      {"a flipped sample",
       [](const fs::path& f) {
         // Opening for both reading and writing keeps the contents, so one byte changes while the
         // file size stays right.
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(100);
         io.put('\x5a');
       },
       "damaged"},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 2); }, "truncated"},
      {"grown", [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "xx"; }, "too long"},
      {"not a cache file", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }, "not a cache"},
  };
  for (const auto& c : cases) {
    {
      SoundCache primed(folder);
      Get(primed);
    }
    c.damage(file);
    // Priming calls the maker in the first case but can hit in later ones, so the count restarts
    // here.
    made = 0;
    SoundCache cache(folder);
    EXPECT_EQ(Get(cache), Samples(100)) << c.what;
    EXPECT_EQ(made, 1) << c.what;
    EXPECT_EQ(cache.stores(), 1) << c.what << ": stored again";
    EXPECT_GE(LogLinesWith(c.logged), 1u) << c.what;
    SoundCache later(folder);
    Get(later);
    EXPECT_EQ(later.hits(), 1) << c.what << ": the stored copy reads back";
  }
}

TEST_F(SoundCacheTest, NoFolderKeepsNothingAndACalledOffMakingIsNotKept) {
  // Braces are needed: with parentheses this line would declare a function.
  SoundCache none{fs::path()};
  Get(none);
  Get(none);
  EXPECT_EQ(made, 2);
  EXPECT_FALSE(fs::exists(folder));

  SoundCache cache(folder);
  // An empty result stands for a making that was called off; storing it would leave the sound
  // silent in later launches.
  EXPECT_TRUE(cache.Get("wood_hit", 1, kLayout, [] { return std::vector<int16_t>(); }).empty());
  EXPECT_EQ(cache.stores(), 0);
  EXPECT_FALSE(fs::exists(cache.FileFor("wood_hit", 1)));
}

TEST_F(SoundCacheTest, AnUnwritableFolderIsLoggedOnceAndSoundsStillCome) {
  fs::create_directories(folder.parent_path());
  // A regular file in the folder's place makes creating "sub" fail even for a user whom
  // permissions do not stop.
  std::ofstream(folder) << "a file where the folder should be";
  SoundCache cache(folder / "sub");
  EXPECT_EQ(Get(cache), Samples(100));
  EXPECT_EQ(Get(cache, 100, "last_hit"), Samples(100));
  EXPECT_EQ(made, 2);
  EXPECT_EQ(LogLinesWith("cannot write"), 1u);
  fs::remove(folder);
}

TEST_F(SoundCacheTest, FileNamesStayInTheFolder) {
  SoundCache cache(folder);
  for (std::string_view name : {"../../etc/passwd", "a/b", "a_b", ""}) {
    const fs::path file = cache.FileFor(name, 0);
    EXPECT_EQ(file.parent_path(), folder) << name;
  }
  // Merely replacing the slash with an underscore would give both names one file.
  EXPECT_NE(cache.FileFor("a/b", 0), cache.FileFor("a_b", 0));
  EXPECT_NE(cache.FileFor("a", 0), cache.FileFor("a", 1));
}

}  // namespace

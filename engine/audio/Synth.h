// Makes sounds from code, so no audio file ships: the game registers its recipes by name and the
// synthesiser makes any of them on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 16-bit PCM; stereo samples are interleaved left, right.
struct PcmBuffer {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;

  float DurationSeconds() const;
};

// What a sound will be without its samples: enough to time it.
struct PcmLayout {
  int sampleRate = 44100;
  int channels = 1;
  size_t frames = 0;
};

class Synth {
 public:
  static constexpr int kSampleRate = 44100;

  struct Tape;
  // One named sound: the function that lays its layers on a tape, given the variant's pitch
  // factor and a noise seed, and how its result is finished.
  struct Recipe {
    std::string name;
    float peak = 0.8f;   // linear peak level of the finished sound
    float drive = 1.0f;  // soft-clip drive, 0.1 to 3; 1 is gentle, higher squashes the peaks for punch
    // Above 0, the tape is scaled by this gain and only held within +-peak, instead of being
    // normalised and faded: pieces of one longer sound made this way join at matching levels.
    float level = 0.0f;
    Tape (*render)(float pitch, uint32_t seed) = nullptr;
    // Changes whenever what `render` makes changes; the sound cache keys kept sounds on it.
    uint64_t version = 0;
  };

  // Adds a recipe after those registered before; a name already registered gets the new recipe
  // in its old place; one without a name or a render function is refused (a broken contract).
  // Any thread, but sounds already made from the old recipe stay as they are.
  static void Register(Recipe recipe);
  // Builds the named sound. `variant` shifts pitch by a few percent and reseeds the noise, the
  // same way every time, so the game can make a few variants of an effect and pick one at random.
  // An unknown name logs a warning and gives an empty buffer. Once `stop` is requested the
  // recipe skips its remaining layers and an empty buffer comes back, so nobody waits for a
  // sound that will not be heard.
  static PcmBuffer Make(std::string_view recipeName, uint32_t variant = 0, std::stop_token stop = {});
  // The layout Make() gives for the same recipe and variant, found by running the recipe with
  // its layers left out: microseconds instead of milliseconds. An unknown name gives 0 frames.
  static PcmLayout Measure(std::string_view recipeName, uint32_t variant = 0);
  // The registered names, in the order they were first registered.
  static std::vector<std::string> RecipeNames();
  static bool Has(std::string_view recipeName);
  // The registered recipe's version; 0 for an unknown name.
  static uint64_t RecipeVersion(std::string_view recipeName);

  // A complete RIFF/WAVE file image (16-bit PCM), ready for Mix_LoadWAV_RW from memory.
  static std::vector<uint8_t> ToWav(const PcmBuffer& pcm);

  enum class Wave : uint8_t { Sine, Triangle, Saw, Noise };
  enum class Filter : uint8_t { None, Lowpass, Highpass, Bandpass };

  // The building blocks recipes are made of, open to the game's recipes, tools and tests.
  // One layer of a sound: a waveform or noise with a pitch sweep, phase modulation, one filter
  // and an envelope (linear attack, exponential decay, linear release at the end).
  // Times in seconds, frequencies in Hz, gain linear.
  struct Tone {
    float start = 0.0f;
    float length = 0.1f;
    Wave wave = Wave::Sine;
    float hz = 440.0f;
    float endHz = 0.0f;  // exponential glide target; 0 holds the pitch
    float glide = 0.0f;  // glide time; 0 glides over the whole length
    float attack = 0.001f;
    float decay = 0.0f;  // time to fall to 1/e; 0 holds the level
    float release = 0.004f;
    float gain = 0.5f;
    float pan = 0.0f;      // -1 left .. +1 right; ignored on mono tapes
    float fmRatio = 0.0f;  // modulator frequency as a multiple of the pitch; 0 is off
    float fmIndex = 0.0f;  // peak phase deviation in radians
    float fmDecay = 0.0f;  // time for the index to fall to 1/e; 0 holds it
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the pitch
    Filter filter = Filter::None;
    float cutoffHz = 1000.0f;
    float endCutoffHz = 0.0f;  // exponential cutoff sweep target; 0 holds the cutoff
    float cutoffGlide = 0.0f;  // sweep time; 0 sweeps over the whole length
    float q = 0.707f;
  };

  // A sound being built: float samples in about -1..1, interleaved when stereo (1 or 2 channels).
  // Layers that run past the end wrap round to the start when `loop` is set, so a loop joins
  // without a seam; otherwise they are cut off. A layer that starts before the tape (a negative
  // start) is heard from the tape's start on, as it sounds by then.
  struct Tape {
    int channels = 1;
    bool loop = false;
    uint32_t seed = 1;
    std::vector<float> samples;
    size_t frames = 0;  // samples hold this many, except while the recipe is measured

    // While a recipe is measured, no samples are held and Mix and Add do nothing.
    Tape(float lengthSeconds, int channelCount, uint32_t seedValue);
    size_t Frames() const { return frames; }
    float Random();  // 0..1, advancing `seed`
    float Random(float lo, float hi);
    void Mix(const Tone& tone);
    // Adds another tape at `start` seconds: a mono one panned, a stereo one side by side.
    void Add(const Tape& other, float start, float gain, float pan = 0.0f);
  };

 private:
  // What the recipe running on this thread is for: its layers are skipped while measuring or
  // once `stop` is requested.
  struct Pass {
    bool measuring = false;
    std::stop_token stop;
    bool SkipsLayers() const { return measuring || stop.stop_requested(); }
  };
  static thread_local Pass _pass;

  // Removes DC, normalises to `peakLevel` through a soft clip of the given drive and, for one-shots,
  // fades the ends; then rounds to 16 bits.
  static PcmBuffer Finish(Tape& tape, float peakLevel, float drive, float level);
  static PcmBuffer ToPcm(const Tape& tape);
};

}  // namespace engine

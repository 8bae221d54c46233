// The recipes the game registered, looked up by name, and the making of a sound from one: the
// variant's pitch and noise seed, then the finishing chain.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "engine/audio/Synth.h"
#include "engine/core/Contract.h"

namespace engine {
namespace {

// Registered once at start-up, read from the sound workers: a copy is made under the lock.
struct Registry {
  std::shared_mutex lock;
  std::vector<Synth::Recipe> recipes;  // in the order first registered
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Hands out a copy, so rendering runs without the lock and a recipe replaced meanwhile doesn't
// change under it.
std::optional<Synth::Recipe> FindRecipe(std::string_view recipeName) {
  Registry& registry = TheRegistry();
  std::shared_lock read(registry.lock);
  for (const Synth::Recipe& recipe : registry.recipes)
    if (recipe.name == recipeName) return recipe;
  return std::nullopt;
}

uint32_t Fnv1a(std::string_view text) {
  uint32_t hash = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended into the upper bits, so the hash is
  // the same whether char is signed or not.
  for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

// Each step can be undone (xor-shifts and odd multipliers), so different inputs never collide; 0
// stays 0.
uint32_t MixBits(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Variant 0 is the sound as designed; odd variants go up, even ones down, by 1.5 to 4 percent.
float VariantPitch(uint32_t variant) {
  if (variant == 0) return 1.0f;
  // The remainder runs from 0 to 999; 999 gives 0.015 + 0.025 = 0.04, so 1.04 for an odd variant
  // and 1 / 1.04, about 0.962, for an even one.
  const float amount = 0.015f + 0.025f * static_cast<float>(MixBits(variant) % 1000u) / 999.0f;
  return variant % 2 == 1 ? 1.0f + amount : 1.0f / (1.0f + amount);
}

Synth::Tape Render(const Synth::Recipe& recipe, uint32_t variant) {
  // Depends on name and variant alone, so a variant gets the same seed each time and two variants
  // of one recipe never share one. The + 1 keeps variant 0 from mixing to 0.
  const uint32_t seed = MixBits(Fnv1a(recipe.name) ^ MixBits(variant + 1));
  return recipe.render(VariantPitch(variant), seed);
}

}  // namespace

void Synth::Register(Recipe recipe) {
  if (!ENGINE_EXPECT(!recipe.name.empty() && recipe.render, "a sound recipe needs a name and a render function"))
    return;
  Registry& registry = TheRegistry();
  std::unique_lock write(registry.lock);
  auto same = std::find_if(registry.recipes.begin(), registry.recipes.end(),
                           [&](const Recipe& r) { return r.name == recipe.name; });
  // Replacing in place keeps names unique and the order of RecipeNames unchanged.
  if (same != registry.recipes.end())
    *same = std::move(recipe);
  else
    registry.recipes.push_back(std::move(recipe));
}

PcmBuffer Synth::Make(std::string_view recipeName, uint32_t variant, std::stop_token stop) {
  const std::optional<Recipe> recipe = FindRecipe(recipeName);
  if (!recipe) {
    spdlog::warn("Synth: no sound recipe named '{}'; the sound stays silent", recipeName);
    return {};
  }
  // Sets _pass before Render runs and clears it on every way out, an exception included.
  struct Scope {
    explicit Scope(Pass pass) { _pass = std::move(pass); }
    ~Scope() { _pass = {}; }
  } scope(Pass{.measuring = false, .stop = stop});
  Tape tape = Render(*recipe, variant);
  // A stopped render may have left the tape incomplete, so it is dropped before the finishing
  // chain.
  if (stop.stop_requested()) return {};
  return Finish(tape, recipe->peak, recipe->drive, recipe->level);
}

PcmLayout Synth::Measure(std::string_view recipeName, uint32_t variant) {
  const std::optional<Recipe> recipe = FindRecipe(recipeName);
  if (!recipe) return {.sampleRate = kSampleRate, .channels = 1, .frames = 0};
  struct Scope {
    Scope() { _pass = Pass{.measuring = true, .stop = {}}; }
    ~Scope() { _pass = {}; }
  } scope;
  // Runs the recipe with the same pitch and seed as Make, but with measuring set and without
  // Finish; just the tape's channels and length are used.
  const Tape tape = Render(*recipe, variant);
  return {.sampleRate = kSampleRate, .channels = tape.channels, .frames = tape.Frames()};
}

std::vector<std::string> Synth::RecipeNames() {
  Registry& registry = TheRegistry();
  std::shared_lock read(registry.lock);
  std::vector<std::string> names;
  for (const Recipe& recipe : registry.recipes) names.push_back(recipe.name);
  return names;
}

bool Synth::Has(std::string_view recipeName) { return FindRecipe(recipeName).has_value(); }

uint64_t Synth::RecipeVersion(std::string_view recipeName) {
  const std::optional<Recipe> recipe = FindRecipe(recipeName);
  // 0 also stands for an unknown name; Has tells the two apart.
  return recipe ? recipe->version : 0;
}

}  // namespace engine

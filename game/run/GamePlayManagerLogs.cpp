// The log generators: which template a stage uses, the random wood skin of ordinary logs, the
// generated layout and rotation of boss logs, and the scale-in.
#include <algorithm>
#include <numeric>

#include "engine/core/Contract.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/level/AnimationHolder.h"
#include "game/level/Bosses.h"
#include "game/level/Circle.h"
#include "game/run/GamePlayManager.h"
#include "game/scenes/PicturesAhead.h"

namespace game {

namespace {

// Limits for one band of stages: dLo up to but not including dHi bounds the knives already stuck
// in a boss log, while cap and base bound the draw of totalKnife.
struct KnifeRow {
  int dLo, dHi, cap, base;
};

KnifeRow RowForStage(int s) {
  if (s <= 3) return {0, 2, 9, 6};
  if (s <= 6) return {1, 3, 10, 7};
  if (s <= 9) return {2, 3, 12, 7};
  if (s <= 15) return {3, 5, 12, 8};
  return {3, 6, 12, 9};
}

// `count` of `angles` in a random order: each angle gets a fresh random key, ties keep their order.
std::vector<float> PickAngles(const std::vector<float>& angles, int count, engine::Rng& rnd) {
  // One key is drawn per angle whatever count is, so the use of rnd depends only on the size of
  // angles. A count above that size returns them all.
  std::vector<std::pair<int, float>> keyed;
  keyed.reserve(angles.size());
  for (float a : angles) keyed.emplace_back(rnd.Next(), a);
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<float> out;
  for (int i = 0; i < count && i < static_cast<int>(keyed.size()); ++i)
    out.push_back(keyed[static_cast<size_t>(i)].second);
  return out;
}

// Repaints the template's shared materials in place, so each burst built from the template shows
// the new textures. The order of parts must match the order of its sub-systems.
void SetBurstTextures(BurstTemplate* burst, const std::string& folder) {
  if (!burst) return;
  if (burst->material) burst->material->mainTexture = folder + "/2";
  const char* parts[] = {"/3", "/4", "/4"};
  for (size_t i = 0; i < burst->subMaterials.size() && i < 3; ++i)
    if (burst->subMaterials[i]) burst->subMaterials[i]->mainTexture = folder + parts[i];
}

}  // namespace

void GamePlayManager::spawnCircle() {
  if (!circleSpawnPoint) return;
  const int s = GameManager::Stage();
  engine::Object* spawn = circleSpawnPoint.get();
  const engine::Vec3 at = spawn->position();
  engine::Object* log = nullptr;
  if (IsBossStage(s) && !BossPrefabs.empty()) {
    if (SkipLevelButton) SkipLevelButton->SetActive(false);
    const int b = engine::Random::Range(0, static_cast<int>(BossPrefabs.size()));
    // The generator has to fill the template first, because the prefab copies totalKnife, levels
    // and rotations out of it when instantiated. A null template leaves log null, and the method
    // then returns with currentCircle unchanged.
    if (LogTemplate* t = BossCircleGenerator(b)) log = engine::Instantiate(t->prefab, at, 0, spawn);
    UpdateLable();
  } else if (s >= 51 && circlePrefabs.size() > 12) {
    // More than 12 templates keep this range from being empty.
    const int k = engine::Random::Range(11, static_cast<int>(circlePrefabs.size()) - 1);
    log = engine::Instantiate(circlePrefabs[static_cast<size_t>(k)]->prefab, at, 0, spawn);
  } else if (!circlePrefabs.empty()) {
    // Stage 1 takes index 0 and stages past the end reuse the last log. Raising s to at least 1
    // keeps a negative index from becoming a huge size_t.
    const size_t k = std::clamp<size_t>(static_cast<size_t>(std::max(s, 1) - 1), 0, circlePrefabs.size() - 1);
    log = engine::Instantiate(circlePrefabs[k]->prefab, at, 0, spawn);
    ChangeCircle(log->GetComponent<Circle>());
  }
  if (!log) return;
  // Measuring at scale 1 makes target a plain ratio: a log 2 wide on a screen 5 wide with
  // circleWidthByScreen 0.6 gets 3 / 2 = 1.5. Without a renderer or a width it stays 1.
  log->localScale = {1, 1, 1};
  float target = 1;
  if (auto* picture = log->GetComponent<engine::SpriteRenderer>()) {
    const float w = picture->bounds().w;
    if (w > 0) target = GameManager::ScreenWidth() * circleWidthByScreen / w;
  }
  log->localScale = {0.2f, 0.2f, 0.2f};
  engine::Scale(log, target, 0.3f).SetEase(engine::Ease::OutBounce);
  currentCircle = log->GetComponent<Circle>();
  const auto* picture = log->GetComponent<engine::SpriteRenderer>();
  // ChangeCircle puts the skin on the Circle and not on the renderer, so a painted log's picture
  // path has to come from woodSprite.
  const bool painted = currentCircle && !currentCircle->isBoss && !currentCircle->woodSprite.empty();
  PrepareSpawnedLogPictures(painted ? currentCircle->woodSprite : picture ? picture->sprite.path : std::string());
}

Circle* GamePlayManager::ChangeCircle(Circle* editCircle) {
  if (!editCircle) return editCircle;
  const int n = engine::Random::Range(0, 7);
  const std::string folder = "Sprites/" + std::to_string(n);
  editCircle->woodSprite = folder + "/1";
  SetBurstTextures(editCircle->WoodSplatParticle.get(), folder);
  return editCircle;
}

LogTemplate* GamePlayManager::BossCircleGenerator(int bossNumber) {
  const bool known = bossNumber >= 0 && static_cast<size_t>(bossNumber) < BossPrefabs.size();
  if (!ENGINE_EXPECT(known, "BossCircleGenerator: bossNumber is outside BossPrefabs")) return nullptr;
  Bosses& boss = BossPrefabs[static_cast<size_t>(bossNumber)];
  LogTemplate* t = boss.BossPrefab.get();
  if (!ENGINE_EXPECT(t, "BossCircleGenerator: the boss has no log template")) return nullptr;
  const int s = GameManager::Stage();
  engine::Rng& rnd = _rnd();
  t->RandomLevels.clear();
  LevelVariation level;
  level.applePosibility = 1.0f;
  SetBurstTextures(t->WoodSplatParticle.get(), "Sprites/Boses/" + boss.Bossname);

  std::vector<float> all;
  for (int a = 0; a < 360; a += 30) all.push_back(static_cast<float>(a));
  // At most 7 of the 12 angles go to apples. The 5 or more left over always cover d, whose largest
  // value is 5.
  const int c = rnd.Next(0, 8);
  level.AppleAngles = PickAngles(all, c, rnd);

  const KnifeRow row = RowForStage(s);
  const int d = rnd.Next(row.dLo, row.dHi);
  const int e = std::min(12 - d, row.cap);
  // Sorting the two ends keeps the draw valid when e falls below base. At stage 2, e is 9 and base
  // 6, giving 6 to 8; at stage 20 with d = 5, e is 7 and base 9, giving 7 or 8. Equal ends skip
  // the draw.
  const int lo = std::min(row.base, e), hi = std::max(row.base, e);
  const int f = lo == hi ? lo : rnd.Next(lo, hi);

  std::vector<float> free;
  for (float a : all)
    if (std::find(level.AppleAngles.begin(), level.AppleAngles.end(), a) == level.AppleAngles.end()) free.push_back(a);
  level.KnifeAngles = PickAngles(free, d, rnd);

  t->totalKnife = f;
  t->RandomLevels.push_back(std::move(level));
  t->RandomRotation.clear();
  t->RandomRotation.push_back(GenerateRotation(true));
  t->RandomRotation.push_back(GenerateRotation(true));
  // Stages below 6 get two light rotations, 6 to 10 get three, and from 11 on there are four, one
  // of them from the normal curves.
  if (s >= 11) t->RandomRotation.push_back(GenerateRotation(false));
  if (s >= 6) t->RandomRotation.push_back(GenerateRotation(true));
  return t;
}

RotationVariation GamePlayManager::GenerateRotation(bool isLight) {
  static constexpr float kTurns[] = {-185, 160, -150, 190, -165, 175, 180, -180};
  engine::Rng& rnd = _rnd();
  RotationVariation v;
  AnimationHolder* holder = AnimationHolder::instance.get();
  const int lightCount = holder ? static_cast<int>(holder->LightCurves.size()) : 0;
  // Drawn for normal rotations too, so moving it into the light branch would shift the later draws
  // of a seeded run.
  const int i = rnd.Next(0, lightCount);
  if (isLight) {
    if (holder && lightCount > 0) v.curve = holder->LightCurves[static_cast<size_t>(i)];
  } else {
    const int normalCount = holder ? static_cast<int>(holder->Curves.size()) : 0;
    const int j = rnd.Next(0, normalCount);
    if (holder && normalCount > 0) v.curve = holder->Curves[static_cast<size_t>(j)];
  }
  v.time = 1.0f + static_cast<float>(rnd.Next(0, 5)) / 10.0f;
  v.z = kTurns[rnd.Next(0, 8)];
  return v;
}

}  // namespace game

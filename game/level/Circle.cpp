/*
 * Turns a log step after step, fills its rim from one randomly drawn layout, and takes in thrown
 * knives until the last one bursts it. Start begins the endless chain of turns, then places
 * apples, knives, keys and lives in that order; all draw from the same free slots, so earlier
 * kinds can use up the room of later ones. Each landed knife goes through OnKnifeStuck, which
 * counts it against totalKnife and finally starts RelaseAllKnife, whose end asks the play manager
 * for the next level. _step mirrors the running turn so that PredictAngle can look ahead without
 * moving the log.
 */
#include "game/level/Circle.h"

#include <cmath>

#include "engine/core/Contract.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/GameStringConstants.h"
#include "game/core/Saturating.h"
#include "game/knife/Knife.h"
#include "game/run/GamePlayManager.h"
#include "game/support/SoundManager.h"

namespace game {

namespace {

// Where each kind of rim object sits. Obstacle knives and thrown knives that stick share a scale.
struct RimTable {
  RimPlacement apple, knife, key, life;
};
constexpr RimTable kRim{
    .apple = {0.25f, -90.0f, {0.9f, 0.9f, 0.9f}},
    .knife = {0.12f, 90.0f, {0.65f, 0.65f, 0.65f}},
    .key = {0.2f, -90.0f, {0.37f, 0.35f, 0.35f}},
    .life = {0.2f, -90.0f, {1, 1, 1}},
};

// Keys and extra lives are placed only while fewer than this many are held.
constexpr int kMostPickupsHeld = 3;

void PlaySfx(const std::shared_ptr<engine::AudioClip>& clip) { SoundManager::PlayEffect(clip); }

// The sprite drawn for a rim object, for its sorting order.
engine::SpriteRenderer* SpriteOf(engine::Object& obj) {
  return obj.GetComponentInChildren<engine::SpriteRenderer>(true);
}

}  // namespace

engine::Rng& Circle::_rnd() {
  static engine::Rng rnd("Circle");
  return rnd;
}

void Circle::Start() {
  auto* picture = gameObject().GetComponent<engine::SpriteRenderer>();
  if (!isBoss && picture && !woodSprite.empty()) picture->sprite = engine::Sprite::Load(woodSprite);
  if (!RandomRotation.empty()) ApplyRotation();
  currentLevelndex = engine::Random::Range(0, static_cast<int>(RandomLevels.size()));
  if (RandomLevels.empty()) return;
  LevelVariation* layout = Layout();
  if (!layout) return;
  // The slots must exist before the spawners run: with FreeAngles empty none of them places
  // anything.
  layout->GenerateAngles();
  SpawnApple(*layout);
  SpawnKnife(*layout);
  SpawnKeys(*layout);
  if (GameStringConstants::isLivesEnabled) SpawnAdditionalLife(*layout);
}

LevelVariation* Circle::Layout() {
  const bool inRange = currentLevelndex >= 0 && static_cast<size_t>(currentLevelndex) < RandomLevels.size();
  if (!ENGINE_EXPECT(inRange, "Circle::Layout: currentLevelndex is outside RandomLevels")) return nullptr;
  return &RandomLevels[static_cast<size_t>(currentLevelndex)];
}

void Circle::ApplyRotation() {
  const int n = static_cast<int>(RandomRotation.size());
  // The index moves on before it is used, so with three steps and a starting index of 0 the order
  // is 1, 2, 0, 1. A single step gives (0 + 1) % 1 = 0 and repeats itself.
  currentRoationIndex = (currentRoationIndex + 1) % n;
  const RotationVariation& v = RandomRotation[static_cast<size_t>(currentRoationIndex)];
  TurnStep(gameObject(), v.z, v.time, v.curve).OnComplete([this] { ApplyRotation(); });
  // Recorded after TurnStep, which has already brought the angle into 0..360, and with the same
  // ShorterWay value, so the prediction starts and turns exactly as the tween does.
  _step = Step{engine::Time::timeAsDouble(), gameObject().localRotation, engine::ShorterWay(v.z), v.time,
               currentRoationIndex};
}

// Walks a copy of _step forward until the asked time falls inside a step, then eases within that
// step. If a step began at 10 s and lasts 2 s, a look at 13 s is past its end, so the walk moves
// on. The 1e-6 taken off before rounding up keeps a duration of a whole number of fixed steps from
// gaining one more through rounding error.
float Circle::PredictAngle(float secondsAhead) const {
  const float now = engine::Repeat360(gameObject().localRotation);
  if (!_step || RandomRotation.empty() || _shattering) return now;
  Step s = *_step;
  double at = engine::Time::timeAsDouble() + static_cast<double>(secondsAhead);
  // The bound keeps a far look over many short steps finite; once it is used up, the present angle
  // is the answer.
  for (int guard = 0; guard < 64; ++guard) {
    const RotationVariation& v = RandomRotation[static_cast<size_t>(s.index)];
    // A step without duration counts as finished at once, which also avoids dividing by zero.
    if (s.duration <= 0 || at < s.startTime + static_cast<double>(s.duration)) {
      const float frac =
          s.duration <= 0 ? 1.0f : static_cast<float>((at - s.startTime) / static_cast<double>(s.duration));
      const float progress = v.curve ? v.curve->Evaluate(engine::Clamp01(frac))
                                     : engine::EaseValue(engine::kDefaultEase, engine::Clamp01(frac));
      return engine::Repeat360(s.from + s.delta * progress);
    }
    // The next step starts where this one ends, on the first frame at or after its end.
    s.startTime +=
        std::ceil(static_cast<double>(s.duration) / engine::Time::kFixedStep - 1e-6) * engine::Time::kFixedStep;
    s.from += s.delta;
    s.index = (s.index + 1) % static_cast<int>(RandomRotation.size());
    const RotationVariation& next = RandomRotation[static_cast<size_t>(s.index)];
    s.delta = engine::ShorterWay(next.z);
    s.duration = next.time;
  }
  return now;
}

float Circle::Radius() const {
  auto* shape = gameObject().GetComponent<engine::CircleCollider2D>();
  return shape ? shape->radius : 0.0f;
}

void Circle::setPosInCircle(Circle& circle, engine::Object& obj, float angle, float spaceBetweenCircleAndObject,
                            float objAngelOffset) {
  const float r = circle.Radius() + spaceBetweenCircleAndObject;
  // Slots run clockwise from the right-hand side. With radius 1.2 and the apple's clearance of
  // 0.25, slot 0 lies at (1.45, 0) and slot 90 at (0, -1.45).
  const float rad = (angle + 90.0f) * 0.017453292f;
  obj.localPosition = {std::sin(rad) * r, std::cos(rad) * r, 0};
  // Rotation is counter-clockwise while slots run clockwise, hence the subtraction; it keeps the
  // same side of the object towards the centre. An apple at slot 90 gets -90 - 90 = -180.
  obj.localRotation = objAngelOffset - angle;
}

void Circle::Place(engine::Object& obj, float angle, const RimPlacement& at) {
  setPosInCircle(*this, obj, angle, at.space, at.angleOffset);
  obj.localScale = at.scale;
}

void Circle::SpawnApple(LevelVariation& layout) {
  GamePlayManager* gm = GamePlayManager::instance.get();
  for (size_t i = 0; i < layout.AppleAngles.size(); ++i) {
    // Each entry has its own chance, and its number is drawn even when no apple results.
    const double d = _rnd().NextDouble();
    if (!(static_cast<double>(layout.applePosibility) > d) || !gm) continue;
    const std::optional<float> angle = layout.GetRandomAngle();
    if (!angle) continue;
    Place(*engine::Instantiate(gm->ApplePrefab, &gameObject()), *angle, kRim.apple);
  }
}

void Circle::SpawnKnife(LevelVariation& layout) {
  GamePlayManager* gm = GamePlayManager::instance.get();
  for (size_t i = 0; i < layout.KnifeAngles.size(); ++i) {
    const std::optional<float> angle = gm ? layout.GetRandomAngle() : std::nullopt;
    // Once the slots have run out, no later entry can find one, so the whole loop ends.
    if (!angle) return;
    engine::Object* obj = engine::Instantiate(gm->knifePrefab, &gameObject());
    if (Knife* k = obj->GetComponent<Knife>()) {
      // Obstacle knives get the same isHitted mark as landed ones but do not enter hitedKnife, so
      // they never count towards totalKnife.
      k->isHitted = true;
      k->isFire = true;
      k->SetContactShapes(true);
    }
    Place(*obj, *angle, kRim.knife);
    if (auto* sprite = SpriteOf(*obj)) sprite->sortingOrder = gm->knifeOnLogSortingOrder;
  }
}

void Circle::SpawnKeys(LevelVariation& layout) {
  GamePlayManager* gm = GamePlayManager::instance.get();
  if (!gm) return;
  const int keys = GameManager::Keys();
  // Holding two keys halves the chance; at three SpawnPickup refuses whatever the draw.
  SpawnPickup(layout, gm->MoneyPrefab, keys, keys == 2 ? 0.15 : 0.3, kRim.key);
}

void Circle::SpawnAdditionalLife(LevelVariation& layout) {
  GamePlayManager* gm = GamePlayManager::instance.get();
  if (!gm) return;
  const int lives = GameManager::Lives();
  // The fewer lives held, the likelier another: 0.6 with none, 0.4 with one, 0.2 with two.
  SpawnPickup(layout, gm->AdditionalLifePrefab, lives, lives == 0 ? 0.6 : (lives == 2 ? 0.2 : 0.4), kRim.life);
}

void Circle::SpawnPickup(LevelVariation& layout, const engine::Prefab& prefab, int held, double chance,
                         const RimPlacement& at) {
  if (layout.FreeAngles.empty()) return;
  const double d = _rnd().NextDouble();
  if (!(chance > d) || held >= kMostPickupsHeld) return;
  const std::optional<float> angle = layout.GetRandomAngle();
  if (!angle) return;
  Place(*engine::Instantiate(prefab, &gameObject()), *angle, at);
}

void Circle::playParticle(engine::Vec3 pos, const std::shared_ptr<BurstTemplate>& _particle) {
  if (!_particle || !_particle->prefab) return;
  engine::Object* copy = engine::Instantiate(_particle->prefab, pos, 0, nullptr);
  if (auto* ps = copy->GetComponent<engine::ParticleSystem>()) ps->Play();
}

void Circle::Bump() {
  // A bump still running is finished first so repeated hits never walk the log upward.
  if (_bump.IsActive()) _bump.Kill(true);
  // Two yoyo loops go up 0.1 and back down, 0.05 s each way, so the log ends at its starting
  // height.
  _bump =
      engine::LocalMoveY(&gameObject(), gameObject().localPosition.y + 0.1f, 0.05f).SetLoops(2, engine::LoopType::Yoyo);
}

void Circle::OnKnifeStuck(Knife* k) {
  if (!k) return;
  engine::Object& knife = k->gameObject();
  // Physics is halted before the knife is attached, so its flight speed cannot carry it off the
  // turning log.
  if (k->rb) {
    k->rb->isKinematic(true);
    k->rb->velocity({0, 0});
  }
  knife.SetParent(&gameObject(), true);
  knife.localScale = kRim.knife.scale;
  k->isHitted = true;
  hitedKnife.emplace_back(k);
  if (GamePlayManager::instance)
    if (auto* sprite = SpriteOf(knife)) sprite->sortingOrder = GamePlayManager::instance->knifeOnLogSortingOrder;
  playParticle(knife.position(), hitParticle);
  Bump();
  // The new knife is already in hitedKnife here. With totalKnife 5, knives one to four splash and
  // the fifth starts the burst, unless the game is already over; the score rises in either case.
  if (static_cast<int>(hitedKnife.size()) < totalKnife) {
    if (GamePlayManager::instance && GamePlayManager::instance->circleSpawnPoint)
      playParticle(GamePlayManager::instance->circleSpawnPoint->position(), splashParticle);
    PlaySfx(woodHitSfx);
  } else if (!GameManager::isGameOver) {
    StartCoroutine(RelaseAllKnife());
    PlaySfx(LasthitSfx);
    GameManager::Level(SaturatingAdd(GameManager::Level(), 1));
  }
  GameManager::score(SaturatingAdd(GameManager::score(), 1));
}

engine::Routine Circle::RelaseAllKnife() {
  // Set before the first wait, so PredictAngle stops following a step whose tween is killed just
  // below.
  _shattering = true;
  engine::Object& log = gameObject();
  engine::KillTweens(&log);
  playParticle(log.position(), WoodSplatParticle);
  auto* picture = log.GetComponent<engine::SpriteRenderer>();
  if (picture) picture->enabled(false);
  co_await engine::WaitForSeconds{0.02f};
  const int order = picture ? picture->sortingOrder + 1 : 1;
  const auto children = log.children();
  for (engine::Object* child : children) {
    // A child may have been destroyed and still be listed, so it is skipped before its tag is
    // read.
    if (child->IsDestroyed()) continue;
    const bool isKnife = child->tag == "Knife";
    const bool isPickup = child->tag == "Apple" || child->tag == "Key" || child->tag == "AdditionalLife";
    if (!isKnife && !isPickup) continue;
    engine::Rigidbody2D* body = child->GetComponentInChildren<engine::Rigidbody2D>(true);
    Knife* knife = isKnife ? child->GetComponent<Knife>() : nullptr;
    if (knife) knife->SetContactShapes(false);
    if (body) {
      body->isKinematic(false);
      body->gravityScale(2.5f);
      body->freezeRotation(false);
      // Gives a spin between -700 and 700; the impulse below always points upward, with knives
      // spread wider sideways than pickups.
      body->angularVelocity(engine::Random::Range(-20.0f, 20.0f) * 35.0f);
      const float spread = isKnife ? 10.0f : 6.0f;
      const float x = engine::Random::Range(-spread, spread);
      const float y = engine::Random::Range(3.0f, 10.0f);
      body->AddImpulse({x, y});
    }
    if (isPickup)
      if (auto* shape = child->GetComponent<engine::CircleCollider2D>()) shape->enabled(false);
    if (auto* sprite = SpriteOf(*child)) sprite->sortingOrder = order;
    if (knife) knife->DestroyMe();
  }
  if (auto* shape = log.GetComponent<engine::CircleCollider2D>()) shape->enabled(false);
  co_await engine::WaitForSeconds{1.5f};
  // The manager is looked up again because it may have gone during the 1.5 s wait.
  if (GamePlayManager::instance) GamePlayManager::instance->NextLevel();
}

void Circle::destroyMeAndAllKnives() {
  // References to knives that no longer exist test false and are skipped.
  for (auto& k : hitedKnife)
    if (k) engine::Destroy(&k->gameObject());
  engine::Destroy(&gameObject());
}

}  // namespace game

/*
 * Builds the templates from which the run's knives, logs, pickups, icons and particle bursts are
 * instantiated. The first call to Get turns the level data into one cached set, and later calls
 * return that same set until Reset drops it. Each prefab wraps a function that adds components to
 * a new object. Logs and bursts read their template at the moment they are instantiated, so code
 * that changes a template beforehand decides what the next object looks like. Materials are shared
 * between a template and its instances.
 */
#include "game/scenes/GameTemplates.h"

#include "engine//core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Palette.h"
#include "engine/ui/RectTransform.h"
#include "game/knife/AdditionalLife.h"
#include "game/knife/Apple.h"
#include "game/knife/Knife.h"
#include "game/knife/Money.h"
#include "game/level/Circle.h"
#include "game/support/SoundBank.h"

namespace game {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

// The static is created on first use, which avoids any dependence on the order of static
// initialization. Returning a reference lets Get fill the slot and Reset empty it.
std::unique_ptr<GameTemplates>& TemplatesSlot() {
  static std::unique_ptr<GameTemplates> slot;
  return slot;
}

constexpr float kKnifeHeight = 256 / GameTemplates::kKnifePixelsPerUnit;  // local units
constexpr float kKnifeWidth = 64 / GameTemplates::kKnifePixelsPerUnit;
// Collider radius for ordinary and boss logs alike, in local units before spawnCircle scales the
// log.
constexpr float kLogRadius = 123 / GameTemplates::kLogPixelsPerUnit;
// Draws knives above the logs (0) and pickups (2) and below the bursts (20).
constexpr int kFlyingKnifeOrder = 5;

// Returns a new material on each call, so two systems with the same texture can still be repainted
// separately.
std::shared_ptr<engine::ParticleMaterial> Material(std::string texture) {
  auto m = std::make_shared<engine::ParticleMaterial>();
  m->mainTexture = std::move(texture);
  return m;
}

// The look of one particle system. The recipes below fill it by position, so reordering or
// inserting a field silently changes their meaning.
struct BurstLook {
  int count;
  engine::ParticleSystem::Range lifetime, speed, size;
  float spread, gravity;
  Color startColor, endColor;
  engine::ParticleSystem::Range spin;
};

void Configure(engine::ParticleSystem& ps, const BurstLook& look, std::shared_ptr<engine::ParticleMaterial> material) {
  ps.count = look.count;
  ps.lifetime = look.lifetime;
  ps.startSpeed = look.speed;
  ps.startSize = look.size;
  // Particles shrink to 60 percent over their life: a start size of 0.35 to 0.55 ends at 0.21 to
  // 0.33.
  ps.endSize = {look.size.min * 0.6f, look.size.max * 0.6f};
  ps.spreadDegrees = look.spread;
  ps.gravity = {0, look.gravity};
  ps.startColor = look.startColor;
  ps.endColor = look.endColor;
  ps.startRotation = {0, 360};
  ps.angularSpeed = look.spin;
  ps.material = std::move(material);
  // Nothing plays on creation; whoever owns the system has to start it.
  ps.playOnAwake = false;
  ps.sortingOrder = 20;
}

// A burst: a main system and sub-systems on child objects, each with its own shared material.
std::shared_ptr<BurstTemplate> MakeBurst(std::string name, BurstLook main, std::string mainTexture,
                                         const std::vector<std::pair<BurstLook, std::string>>& subs) {
  auto burst = std::make_shared<BurstTemplate>();
  burst->material = Material(std::move(mainTexture));
  for (auto& s : subs) burst->subMaterials.push_back(Material(s.second));
  // The builder is stored inside the burst, so capturing the shared pointer would make the burst
  // own itself and never be freed. The raw pointer is valid as long as the BurstTemplate lives, so
  // the prefab must not be used after it.
  BurstTemplate* raw = burst.get();
  burst->prefab = engine::Prefab(std::move(name), [raw, main, subs](Object& o) {
    auto* ps = o.AddComponent<engine::ParticleSystem>();
    Configure(*ps, main, raw->material);
    // Only the main system removes the object when it stops; the sub-systems are its children and
    // go with it.
    ps->stopAction = engine::ParticleStopAction::Destroy;
    for (size_t i = 0; i < subs.size(); ++i) {
      Object* child = engine::CreateObject("Sub" + std::to_string(i + 1), &o);
      auto* sub = child->AddComponent<engine::ParticleSystem>();
      // subMaterials was filled from subs in the same order, so index i is valid in both.
      Configure(*sub, subs[i].first, raw->subMaterials[i]);
      ps->AddSubEmitter(sub);
    }
  });
  return burst;
}

// A white tint leaves the wood textures in their own colors, and kFade is the same white at zero
// alpha, so chips fade without changing hue.
const Color kWood = Color::Hex(0xffffff);
const Color kFade{1, 1, 1, 0};

// The sub-systems must stay in this order, since SetBurstTextures assigns files 3, 4 and 4 to them
// by index. Splinters and dust start with the same picture but have their own materials.
std::shared_ptr<BurstTemplate> MakeWoodSplat() {
  BurstLook chunks{14, {0.7f, 1.1f}, {3.5f, 7.0f}, {0.35f, 0.55f}, 360, -14, kWood, kFade, {-400, 400}};
  BurstLook bark{10, {0.6f, 1.0f}, {3.0f, 6.0f}, {0.3f, 0.45f}, 360, -14, kWood, kFade, {-300, 300}};
  BurstLook splinters{16, {0.5f, 0.9f}, {4.0f, 8.0f}, {0.18f, 0.3f}, 360, -12, kWood, kFade, {-600, 600}};
  BurstLook dust{12, {0.4f, 0.7f}, {1.5f, 4.0f}, {0.12f, 0.2f}, 360, -6, kWood, kFade, {-200, 200}};
  return MakeBurst("WoodSplat", chunks, "Sprites/0/2",
                   {{bark, "Sprites/0/3"}, {splinters, "Sprites/0/4"}, {dust, "Sprites/0/4"}});
}

// The skin number doubles as the picture's file name, so there must be a picture for each number
// below kKnifeSkins.
engine::Prefab MakeKnife(int skin) {
  const std::string sprite = "Sprites/Knives/" + std::to_string(skin);
  return engine::Prefab("Knife", [sprite](Object& o) {
    o.tag = "Knife";
    auto* picture = o.AddComponent<engine::SpriteRenderer>();
    picture->sprite = engine::Sprite::Load(sprite, GameTemplates::kKnifePixelsPerUnit);
    picture->sortingOrder = kFlyingKnifeOrder;
    auto* body = o.AddComponent<engine::Rigidbody2D>();
    body->isKinematic(true);
    body->gravityScale(0);
    body->freezeRotation(true);
    body->mass(1);
    // Solid: the blade below the point and the handle, so a sticking point sinks into the wood
    // and the handle that stands out of the log is what a later knife strikes.
    auto* solid = o.AddComponent<engine::BoxCollider2D>();
    // The box loses 0.42 at the tip only: it is shortened by 0.42 and moved down by half of that,
    // 0.21, which keeps its lower edge level with the end of the handle.
    const float sunk = 0.42f;
    solid->size = {kKnifeWidth * 0.6f, kKnifeHeight - sunk};
    solid->offset = {0, -sunk / 2};
    // Both colliders start disabled, so a freshly spawned knife touches nothing until they are
    // switched on.
    solid->enabled(false);
    // Trigger: the whole knife, for the pickups it passes through.
    auto* sweep = o.AddComponent<engine::BoxCollider2D>();
    sweep->isTrigger = true;
    sweep->size = {kKnifeWidth * 0.8f, kKnifeHeight};
    sweep->enabled(false);
    auto* knife = o.AddComponent<Knife>();
    knife->speed = 28;
    knife->ThrowKnifeSfx = SoundBank::Get("knife_throw");
    knife->knifeStrikeSfx = SoundBank::Get("metal_strike");
  });
}

// A rim pickup: picture, kinematic body, circle trigger and a burst on a child.
template <class Pickup>
engine::Prefab MakePickup(std::string name, const std::string& tag, const std::string& sprite, float pixelsPerUnit,
                          float radius, std::string burstTexture, Color burstColor,
                          const std::shared_ptr<engine::AudioClip>& sfx,
                          std::shared_ptr<engine::AudioClip> Pickup::*sound,
                          engine::Ref<engine::ParticleSystem> Pickup::*burst) {
  // Made once per kind of pickup, outside the builder, so all instances share this material.
  auto material = Material(std::move(burstTexture));
  return engine::Prefab(name, [=](Object& o) {
    o.tag = tag;
    auto* picture = o.AddComponent<engine::SpriteRenderer>();
    picture->sprite = engine::Sprite::Load(sprite, pixelsPerUnit);
    picture->sortingOrder = 2;
    auto* body = o.AddComponent<engine::Rigidbody2D>();
    body->isKinematic(true);
    auto* shape = o.AddComponent<engine::CircleCollider2D>();
    shape->isTrigger = true;
    shape->radius = radius;
    // Unlike the wood burst, this one has no stop action and lives as long as the pickup that owns
    // it.
    Object* fx = engine::CreateObject("Burst", &o);
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    Configure(*ps,
              {16,
               {0.4f, 0.8f},
               {2.0f, 5.0f},
               {0.12f, 0.26f},
               360,
               -10,
               burstColor,
               {burstColor.r, burstColor.g, burstColor.b, 0},
               {-300, 300}},
              material);
    auto* pickup = o.AddComponent<Pickup>();
    pickup->Sprite = picture;
    // The pickup classes name their sound and burst fields differently, so the caller passes
    // pointers to those members.
    pickup->*sound = sfx;
    pickup->*burst = ps;
  });
}

engine::Prefab MakeIcon(std::string name, const std::string& sprite, Vec2 size) {
  return engine::Prefab(std::move(name), [sprite, size](Object& o) {
    auto* rect = o.AddComponent<engine::RectTransform>();
    rect->sizeDelta = size;
    auto* image = o.AddComponent<engine::Image>(sprite);
    image->preserveAspect = true;
    // The icons are display only and let taps through to whatever lies beneath.
    image->raycastTarget = false;
  });
}

// The name and picture are fixed now, so t.name must be set before the call. The other fields are
// read through raw on each instantiation, which is how BossCircleGenerator's changes reach the
// next boss. The template must therefore stay at its address and outlive its prefab.
void MakeLogPrefab(LogTemplate& t, const std::string& picture) {
  LogTemplate* raw = &t;
  t.prefab = engine::Prefab(t.name, [raw, picture](Object& o) {
    o.tag = "Wood";
    auto* sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Load(picture, GameTemplates::kLogPixelsPerUnit);
    sprite->sortingOrder = 0;
    auto* shape = o.AddComponent<engine::CircleCollider2D>();
    shape->radius = raw->radius;
    auto* c = o.AddComponent<Circle>();
    c->totalKnife = raw->totalKnife;
    c->RandomLevels = raw->RandomLevels;
    c->RandomRotation = raw->RandomRotation;
    c->isBoss = raw->isBoss;
    c->hitParticle = raw->hitParticle;
    c->splashParticle = raw->splashParticle;
    c->WoodSplatParticle = raw->WoodSplatParticle;
    c->woodHitSfx = raw->woodHitSfx;
    c->LasthitSfx = raw->LasthitSfx;
  });
}

std::unique_ptr<GameTemplates> Build(const LevelData& data) {
  // Must come first, because the clips are fetched from the bank while the templates are being
  // built.
  SoundBank::Load();
  auto t = std::make_unique<GameTemplates>();
  const Color spark = Color::Hex(0xfff1c4);
  t->hit = MakeBurst("Hit", {8, {0.15f, 0.3f}, {3, 6}, {0.08f, 0.16f}, 360, 0, spark, {1, 0.8f, 0.4f, 0}, {-500, 500}},
                     "Sprites/Particles/hit", {});
  t->splash =
      MakeBurst("Splash", {6, {0.25f, 0.45f}, {0.6f, 1.6f}, {0.25f, 0.45f}, 360, 0, {1, 1, 1, 0.6f}, kFade, {-90, 90}},
                "Sprites/Particles/splash", {});
  t->woodSplat = MakeWoodSplat();
  for (const LogRecord& rec : data.circlePrefabs) {
    auto log = std::make_shared<LogTemplate>();
    log->name = rec.name;
    log->picture = rec.picture;
    log->totalKnife = rec.totalKnife;
    log->RandomLevels = rec.RandomLevels;
    log->RandomRotation = rec.RandomRotation;
    log->radius = kLogRadius;
    log->hitParticle = t->hit;
    log->splashParticle = t->splash;
    // Ordinary logs share one wood burst, so the skin ChangeCircle picked last applies to all of
    // them.
    log->WoodSplatParticle = t->woodSplat;
    log->woodHitSfx = SoundBank::Get("wood_hit");
    log->LasthitSfx = SoundBank::Get("last_hit");
    MakeLogPrefab(*log, rec.picture);
    t->logs.push_back(std::move(log));
  }
  for (const BossRecord& rec : data.BossPrefabs) {
    auto log = std::make_shared<LogTemplate>();
    log->name = rec.Bossname;
    log->picture = rec.picture;
    // totalKnife, RandomLevels and RandomRotation are left unset for a boss; BossCircleGenerator
    // fills them before each spawn.
    log->isBoss = true;
    log->radius = kLogRadius;
    log->hitParticle = t->hit;
    log->splashParticle = t->splash;
    // Each boss has its own burst, so painting one boss's chips leaves the other bosses and the
    // ordinary logs alone.
    log->WoodSplatParticle = MakeWoodSplat();
    log->woodHitSfx = SoundBank::Get("wood_hit");
    log->LasthitSfx = SoundBank::Get("last_hit");
    MakeLogPrefab(*log, rec.picture);
    // Moving the shared pointer does not move the LogTemplate, so the raw pointer held by its
    // prefab stays valid.
    t->bosses.push_back(Bosses{rec.Bossname, std::move(log)});
  }
  // The position in knives equals the skin number.
  for (int skin = 0; skin < GameTemplates::kKnifeSkins; ++skin) t->knives.push_back(MakeKnife(skin));
  t->apple =
      MakePickup<Apple>("Apple", "Apple", "Sprites/Pickups/orange", 230, 0.26f, "Sprites/Particles/juice",
                        Color::Hex(0xff9a1f), SoundBank::Get("apple_splat"), &Apple::appleHitSfx, &Apple::splatApple);
  // Pixels per unit differ between pickups because each picture is brought to its own size in the
  // world.
  t->key = MakePickup<Money>("Key", "Key", "Sprites/Pickups/key", 87, 0.55f, "Sprites/Particles/star",
                             engine::palette::kGold, SoundBank::Get("key_jingle"), &Money::keySfx, &Money::particle);
  t->life = MakePickup<AdditionalLife>("AdditionalLife", "AdditionalLife", "Sprites/Pickups/heart", 281, 0.2f,
                                       "Sprites/Particles/star", Color::Hex(0xff4d6a), SoundBank::Get("extra_life"),
                                       &AdditionalLife::lifeHitSfx, &AdditionalLife::particle);
  t->knifeIcon = MakeIcon("KnifeIcon", "Sprites/UI/knife_icon", {16, 44});
  t->keyIcon = MakeIcon("KeyIcon", "Sprites/Pickups/key", {30, 30});
  return t;
}

}  // namespace

// Level data is read only when the slot is empty, so a change to it shows up here only after
// Reset.
GameTemplates& GameTemplates::Get() {
  auto& slot = TemplatesSlot();
  if (!slot) slot = Build(LevelData::Current());
  return *slot;
}

// Destroys the cached set, so references obtained from Get must not be used afterwards. The next
// Get builds a new one.
void GameTemplates::Reset() { TemplatesSlot().reset(); }

}  // namespace game

// The 40-body scene the physics and frame benchmarks share: a turning kinematic log with 12
// kinematic knives on its rim and 27 dynamic knives raining onto it, each put back on top once
// it has fallen past the bottom. Built once through the engine and once on a bare b2World with
// the same shapes, masses and friction.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace bench {

constexpr int kRimKnives = 12;
constexpr int kFallingKnives = 27;
// Comes to 1 + 12 + 27 = 40, the log counted as one body.
constexpr int kRainBodies = 1 + kRimKnives + kFallingKnives;
constexpr float kLogRadius = 1.0f;
constexpr float kTurnDegreesPerFrame = 2.0f;
constexpr float kKnifeWidth = 0.2f, kKnifeHeight = 0.6f;
constexpr float kBottom = -6.0f;

// Where the i-th falling knife starts and restarts.
inline b2Vec2 DropPoint(int i) {
  // Nine knives to a row, 0.375 apart from x = -1.5 to 1.5, with rows 1.5 apart from y = 3. Knife
  // 0 starts at (-1.5, 3), knife 13 at (0, 4.5) and knife 26 at (1.5, 6). Both gaps exceed the
  // knife's 0.2 by 0.6, so no two overlap at the start.
  return {-1.5f + 3.0f * static_cast<float>(i % 9) / 8.0f, 3.0f + 1.5f * static_cast<float>(i / 9)};
}

// The point is in the log's own frame, before any turn, and the angle goes out through degrees,
// which must not be null. The 30 degree step fills the circle only with 12 knives. Knife 3 gets 90
// degrees and about (0, 1.2).
inline b2Vec2 RimPoint(int i, float* degrees) {
  *degrees = 30.0f * static_cast<float>(i);
  const float r = *degrees * engine::kDegToRad;
  return {std::cos(r) * (kLogRadius + 0.2f), std::sin(r) * (kLogRadius + 0.2f)};
}

class Turner : public engine::Component {
 public:
  // Only the log is turned here; the rim knives are its children, placed by local position and
  // rotation.
  void Update() override { gameObject().localRotation += kTurnDegreesPerFrame; }
};

class Recycler : public engine::Component {
 public:
  int index = 0;
  void Update() override {
    // A knife exactly at kBottom is left to fall on.
    if (gameObject().position().y >= kBottom) return;
    const b2Vec2 p = DropPoint(index);
    gameObject().position({p.x, p.y, 0});
    gameObject().rotation(0);
    auto* rb = gameObject().GetComponent<engine::Rigidbody2D>();
    // Without clearing both velocities the knife would restart with the speed and spin it gained
    // while falling.
    rb->velocity({0, 0});
    rb->angularVelocity(0);
  }
};

inline engine::Object* MakeKnife(const char* name, engine::RigidbodyType2D type, engine::Object* parent) {
  engine::Object* knife = engine::CreateObject(name, parent);
  knife->AddComponent<engine::Rigidbody2D>()->bodyType(type);
  knife->AddComponent<engine::BoxCollider2D>()->size = {kKnifeWidth, kKnifeHeight};
  return knife;
}

// Makes the scene's 40 objects in the current engine.
inline void BuildEngineRain() {
  engine::Object* log = engine::CreateObject("Log");
  log->AddComponent<engine::Rigidbody2D>()->isKinematic(true);
  log->AddComponent<engine::CircleCollider2D>()->radius = kLogRadius;
  log->AddComponent<Turner>();
  for (int i = 0; i < kRimKnives; ++i) {
    engine::Object* knife = MakeKnife("Stuck", engine::RigidbodyType2D::Kinematic, log);
    float degrees = 0;
    const b2Vec2 p = RimPoint(i, &degrees);
    knife->localPosition = {p.x, p.y, 0};
    knife->localRotation = degrees;
  }
  for (int i = 0; i < kFallingKnives; ++i) {
    engine::Object* knife = MakeKnife("Falling", engine::RigidbodyType2D::Dynamic, nullptr);
    const b2Vec2 p = DropPoint(i);
    // A falling knife has no parent, so its drop point can be written as a local position.
    knife->localPosition = {p.x, p.y, 0};
    knife->AddComponent<Recycler>()->index = i;
  }
}

inline b2Body* MakeBareKnife(b2World& world, b2BodyType type, b2Vec2 position, float degrees) {
  b2BodyDef def;
  def.type = type;
  def.position = position;
  def.angle = degrees * engine::kDegToRad;
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  // SetAsBox takes half extents, here 0.1 by 0.3.
  box.SetAsBox(kKnifeWidth / 2, kKnifeHeight / 2);
  // Density is mass over area: 1 / (0.2 * 0.6) is about 8.33.
  body->CreateFixture(&box, 1.0f / (kKnifeWidth * kKnifeHeight))->SetFriction(0.4f);  // 1 kg, as the engine's
  return body;
}

// What a hand-written game does each frame: turn the log and its knives, step, recycle.
class BareRain {
 public:
  BareRain() {
    b2BodyDef logDef;
    logDef.type = b2_kinematicBody;
    _log = _world.CreateBody(&logDef);
    b2CircleShape circle;
    circle.m_radius = kLogRadius;
    _log->CreateFixture(&circle, 1.0f)->SetFriction(0.4f);
    for (int i = 0; i < kRimKnives; ++i) {
      float degrees = 0;
      // The three rim vectors are filled together, so one index means the same knife in each.
      _rimLocal.push_back(RimPoint(i, &degrees));
      _rimDegrees.push_back(degrees);
      _rim.push_back(MakeBareKnife(_world, b2_kinematicBody, _rimLocal.back(), degrees));
    }
    for (int i = 0; i < kFallingKnives; ++i) _falling.push_back(MakeBareKnife(_world, b2_dynamicBody, DropPoint(i), 0));
  }

  void Frame() {
    // Read before _turn grows, so the first frame steps with the log at 0 degrees.
    const float radians = _turn * engine::kDegToRad;
    const b2Rot rot(radians);
    _log->SetTransform({0, 0}, radians);
    // A bare world has no parenting, so each knife is placed from its unturned point. At _turn =
    // 90, knife 0 moves from (1.2, 0) to (0, 1.2). Working from the stored point keeps rounding
    // errors from building up in the radius.
    for (size_t i = 0; i < kRimKnives; ++i)
      _rim[i]->SetTransform(b2Mul(rot, _rimLocal[i]), radians + _rimDegrees[i] * engine::kDegToRad);
    // The step is fixed at 1/60 s, whatever time the frame really took, with 8 velocity and 3
    // position iterations.
    _world.Step(1.0f / 60.0f, 8, 3);
    for (int i = 0; i < kFallingKnives; ++i) {
      b2Body* knife = _falling[static_cast<size_t>(i)];
      if (knife->GetPosition().y >= kBottom) continue;
      knife->SetTransform(DropPoint(i), 0);
      knife->SetLinearVelocity({0, 0});
      knife->SetAngularVelocity(0);
    }
    _turn += kTurnDegreesPerFrame;
  }
  int BodyCount() const { return _world.GetBodyCount(); }
  int ContactCount() const { return _world.GetContactCount(); }

 private:
  // Owns every body; the raw pointers below are valid only while it lives and must not be deleted.
  b2World _world{{0.0f, -9.81f}};
  b2Body* _log = nullptr;
  std::vector<b2Body*> _rim;
  std::vector<b2Vec2> _rimLocal;
  std::vector<float> _rimDegrees;
  std::vector<b2Body*> _falling;
  float _turn = 0;
};

}  // namespace bench

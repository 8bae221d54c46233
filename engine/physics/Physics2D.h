// The 2D physics world over Box2D: fixed steps, transform sync and buffered contact callbacks.
//
// Each step:
//  1. kinematic and static bodies (and colliders with no rigidbody above them) take their
//     object's world transform; a dynamic body whose object was moved by code is teleported;
//     colliders attach, and are reshaped when their size or the object's world scale changed;
//  2. b2World::Step runs; its listener only copies the pairs of colliders that began touching;
//  3. dynamic bodies (and kinematic ones moving by velocity) write their pose back to their
//     object, in world space;
//  4. the queued pairs are delivered: OnCollisionEnter2D for two solid colliders,
//     OnTriggerEnter2D when either is a trigger.
//
// Delivery rules:
//  - a pair is delivered only if both colliders still exist and are enabled on active objects
//    when its turn comes (a handler earlier in the queue may have disabled or destroyed one);
//  - each side's handlers run on every live component of its collider's object (switched-off
//    components too), and of its rigidbody's object when that is a different (ancestor) object;
//    the collision handler gets the other collider's object, the trigger handler the other
//    collider;
//  - which side runs first is Box2D's order; the second side is skipped if the first side's
//    handler destroyed either collider at once (DestroyImmediate);
//  - a pair begins once per touch: it is delivered again only after the colliders separate
//    and touch anew (a collider switched off and on, or a body changing type, counts as new);
//  - Box2D reports no contact between two bodies that are both kinematic or static; a thrown
//    knife is dynamic, so what it touches is reported.
// Handlers run after the step, so they may destroy, re-parent, instantiate, switch colliders
// and change body types freely; those changes apply at once.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Installed.h"
#include "engine/core/Math.h"

class b2World;
class b2Body;
class b2Fixture;
struct b2BodyDef;
struct b2FixtureDef;

namespace engine {

class Collider2D;
class ContactBuffer;
class ParentFrames;
class Rigidbody2D;

class Physics2D : public Installed<Physics2D> {
 public:
  static constexpr float kStepSeconds = 1.0f / 60.0f;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // Catching up after a long frame stops after this many steps.
  static constexpr int kMaxStepsPerCall = 4;

  Physics2D();
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // Advances the world by `deltaSeconds` in whole fixed steps (the engine passes exactly one
  // step per frame) and delivers the contacts begun in each step right after it.
  void Step(float deltaSeconds);

  // World units per second squared; (0, -9.81) by default.
  Vec2 gravity() const;
  void gravity(Vec2 value);

  // Box2D bodies alive: one per rigidbody and one per enabled collider with no rigidbody above.
  int BodyCount() const;
  // True only while b2World::Step runs; no component code runs then.
  bool InStep() const { return _inStep; }

  // Used by Rigidbody2D and Collider2D. Box2D's world is locked while it steps, and no
  // component code runs then: a body or fixture made or destroyed in the step is a caller bug.
  // A release build logs it and degrades: nothing is made (nullptr), and what is destroyed
  // goes right after the step.
  b2Body* CreateBody(const b2BodyDef& def);
  void DestroyBody(b2Body* body);
  b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def);
  void DestroyFixture(b2Fixture* fixture);
  void Add(Rigidbody2D* body);
  void Remove(Rigidbody2D* body);
  void Add(Collider2D* collider);
  void Remove(Collider2D* collider);

 private:
  friend struct Box2DAccess;  // engine/physics/detail/Box2DAccess.h
  void StepOnce();
  void SyncFromObjects();
  void WriteToObjects();
  void DeliverContacts();
  void DestroyDeferred();

  std::unique_ptr<b2World> _world;
  std::unique_ptr<ContactBuffer> _contacts;
  std::unique_ptr<ParentFrames> _frames;  // kept for one pass at a time
  std::vector<Rigidbody2D*> _bodies;
  std::vector<Collider2D*> _colliders;
  double _pendingSeconds = 0;
  bool _inStep = false;
  std::vector<b2Body*> _deferredBodies;
  std::vector<b2Fixture*> _deferredFixtures;
  // Called right before and right after each b2World::Step; set through Box2DAccess.
  std::function<void(b2World&)> _beforeStep, _afterStep;
};

}  // namespace engine

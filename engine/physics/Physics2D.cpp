#include "engine/physics/Physics2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Contract.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/ContactBuffer.h"
#include "engine/physics/detail/ParentFrames.h"

namespace engine {

namespace {

// Calls `handler` on every live component of `object`; components added by a handler wait for
// the next contact.
template <class Handler>
void CallComponents(Object& object, Handler&& handler) {
  const size_t count = object.components().size();
  for (size_t i = 0; i < count && i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->LifetimeToken().Alive()) handler(*c);
  }
}

// Runs one side of a pair: `self` is the collider whose handlers run, `other` what it touched.
void Notify(const Ref<Collider2D>& self, const Ref<Collider2D>& other, bool trigger) {
  if (!self || !other) return;
  Object& own = self->gameObject();
  Rigidbody2D* rb = self->attachedRigidbody();
  Ref<Object> bodyObject(rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr);
  auto call = [&](Component& c) {
    if (!other) return;
    if (trigger) {
      c.OnTriggerEnter2D(*other);
    } else {
      c.OnCollisionEnter2D(other->gameObject());
    }
  };
  CallComponents(own, call);
  if (bodyObject && self) CallComponents(*bodyObject, call);
}

}  // namespace

Physics2D::Physics2D()
    : _world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      _contacts(std::make_unique<ContactBuffer>()),
      _frames(std::make_unique<ParentFrames>()) {
  _world->SetContactListener(_contacts.get());
}

// Components release their bodies in OnDestroy, which the engine runs before this.
Physics2D::~Physics2D() = default;

Vec2 Physics2D::gravity() const {
  const b2Vec2 g = _world->GetGravity();
  return {g.x, g.y};
}

void Physics2D::gravity(Vec2 value) { _world->SetGravity({value.x, value.y}); }

int Physics2D::BodyCount() const { return _world->GetBodyCount(); }

b2Body* Physics2D::CreateBody(const b2BodyDef& def) {
  if (!ENGINE_EXPECT(!_inStep, "body created during the physics step")) return nullptr;
  return _world->CreateBody(&def);
}

void Physics2D::DestroyBody(b2Body* body) {
  if (!body) return;
  if (!ENGINE_EXPECT(!_inStep, "body destroyed during the physics step")) return _deferredBodies.push_back(body);
  _world->DestroyBody(body);
}

b2Fixture* Physics2D::CreateFixture(b2Body& body, const b2FixtureDef& def) {
  if (!ENGINE_EXPECT(!_inStep, "fixture created during the physics step")) return nullptr;
  return body.CreateFixture(&def);
}

void Physics2D::DestroyFixture(b2Fixture* fixture) {
  if (!fixture) return;
  if (!ENGINE_EXPECT(!_inStep, "fixture destroyed during the physics step"))
    return _deferredFixtures.push_back(fixture);
  fixture->GetBody()->DestroyFixture(fixture);
}

// A fixture whose body is also due goes with the body.
void Physics2D::DestroyDeferred() {
  auto fixtures = std::move(_deferredFixtures);
  auto bodies = std::move(_deferredBodies);
  _deferredFixtures.clear();
  _deferredBodies.clear();
  for (b2Fixture* f : fixtures)
    if (std::find(bodies.begin(), bodies.end(), f->GetBody()) == bodies.end()) f->GetBody()->DestroyFixture(f);
  for (b2Body* b : bodies) _world->DestroyBody(b);
}

void Physics2D::Add(Rigidbody2D* body) { _bodies.push_back(body); }
void Physics2D::Remove(Rigidbody2D* body) { std::erase(_bodies, body); }
void Physics2D::Add(Collider2D* collider) { _colliders.push_back(collider); }
void Physics2D::Remove(Collider2D* collider) { std::erase(_colliders, collider); }

void Physics2D::Step(float deltaSeconds) {
  if (!(deltaSeconds > 0)) return;
  _pendingSeconds += static_cast<double>(deltaSeconds);
  const int due = static_cast<int>(std::floor(_pendingSeconds / static_cast<double>(kStepSeconds) + 1e-3));
  _pendingSeconds -= due * static_cast<double>(kStepSeconds);
  // The float step and the engine's double step differ in the last bits; drop that dust so it
  // never adds up to an extra step.
  if (_pendingSeconds < 1e-3 * static_cast<double>(kStepSeconds)) _pendingSeconds = 0;
  for (int i = 0; i < std::min(due, kMaxStepsPerCall); ++i) StepOnce();
}

void Physics2D::StepOnce() {
  SyncFromObjects();
  if (_beforeStep) _beforeStep(*_world);
  _inStep = true;
  _world->Step(kStepSeconds, kVelocityIterations, kPositionIterations);
  _inStep = false;
  if (_afterStep) _afterStep(*_world);
  DestroyDeferred();
  WriteToObjects();
  DeliverContacts();
}

// No component code runs in here, so the lists are stable while they are walked.
void Physics2D::SyncFromObjects() {
  _frames->Clear();
  for (Rigidbody2D* body : _bodies) body->SyncFromObject(*_frames);
  for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->Sync(*_frames);
}

void Physics2D::WriteToObjects() {
  _frames->Clear();
  for (Rigidbody2D* body : _bodies) body->WriteToObject(*_frames);
}

void Physics2D::DeliverContacts() {
  for (const ContactPair& pair : _contacts->Take()) {
    if (!pair.a || !pair.b || !pair.a->isActiveAndEnabled() || !pair.b->isActiveAndEnabled()) continue;
    Notify(pair.a, pair.b, pair.trigger);
    Notify(pair.b, pair.a, pair.trigger);
  }
}

}  // namespace engine

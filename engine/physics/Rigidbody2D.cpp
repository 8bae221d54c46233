/*
 * Ties an object to a Box2D body and carries the pose both ways around each step. SyncFromObject
 * pushes a transform changed by code into the body; WriteToObject puts the simulated pose back and
 * records it in `_written`, so the next sync can tell its own write from a move by code. Setters
 * store their value and forward it once a body exists, so values set earlier reach the body
 * through Awake. Mass is chosen here rather than taken from densities, so ApplyMass must follow
 * whatever makes Box2D recompute it.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Pose.h"
#include "engine/physics/detail/ParentFrames.h"

namespace engine {

namespace {

b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

// Stricter than ==: 0.0 and -0.0 differ, while a NaN equals itself. A mismatch in Unmoved only
// costs the full matrix comparison.
bool SameBits(float x, float y) { return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y); }

bool SameBits(Vec2 x, Vec2 y) { return SameBits(x.x, y.x) && SameBits(x.y, y.y); }

bool SameBits(const Affine& x, const Affine& y) {
  return SameBits(x.a, y.a) && SameBits(x.b, y.b) && SameBits(x.c, y.c) && SameBits(x.d, y.d) && SameBits(x.tx, y.tx) &&
         SameBits(x.ty, y.ty);
}

// Box2D may only be changed outside b2World::Step; component code never runs inside it.
b2Body* Writable(b2Body* body) {
  assert(!body || !body->GetWorld()->IsLocked());
  return body;
}

}  // namespace

void Rigidbody2D::Awake() {
  Physics2D& physics = *Physics2D::Current();
  // Stored so that the first sync sees an unmoved object and does not teleport the body.
  _world = gameObject().LocalToWorld();
  b2BodyDef def;
  def.type = ToBox2D(_type);
  def.position = {_world.tx, _world.ty};
  def.angle = AngleRadians(_world);
  def.linearVelocity = {_velocity.x, _velocity.y};
  def.angularVelocity = _freezeRotation ? 0.0f : _angularVelocity * kDegToRad;
  def.gravityScale = _gravityScale;
  def.fixedRotation = _freezeRotation;
  def.linearDamping = _drag;
  def.angularDamping = _angularDrag;
  def.enabled = false;  // OnEnable switches it on
  _body = physics.CreateBody(def);
  // Without a body the component stays unregistered, and setters only change their fields.
  if (!_body) return;
  ApplyMass();
  physics.Add(this);
  ClaimColliders();
}

void Rigidbody2D::OnEnable() { UpdateEnabled(); }

void Rigidbody2D::OnDisable() {
  // A disabled body keeps its fixtures, so colliders stay attached, but their contacts end.
  if (_body) Writable(_body)->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
  if (!_body) return;
  // Must come first: it walks the body's fixture list, and the colliders would otherwise keep
  // pointers to freed fixtures.
  ReleaseColliders();
  Physics2D& physics = *Physics2D::Current();
  physics.DestroyBody(Writable(_body));
  _body = nullptr;
  physics.Remove(this);
}

void Rigidbody2D::UpdateEnabled() {
  if (_body) Writable(_body)->SetEnabled(_simulated && isActiveAndEnabled());
}

// Colliders below this object that were static or on a farther rigidbody join this one.
void Rigidbody2D::ClaimColliders() {
  std::vector<Collider2D*> colliders;
  gameObject().GetComponentsInChildren<Collider2D>(colliders, true);
  // Only a mark: each collider searches upwards at its next Sync, so one with a nearer rigidbody
  // keeps its body.
  for (Collider2D* c : colliders) c->_needsAttach = true;
}

// The body's fixtures go with it; their colliders look for a new body at the next step.
void Rigidbody2D::ReleaseColliders() {
  for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
    auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    c->_fixture = nullptr;
    c->_rb = nullptr;
    c->_needsAttach = true;
  }
}

// Takes the centre and inertia from the solid fixtures, then scales the inertia to `_mass`.
// Fixtures of mass 1 at x = 0 and 3 at x = 2 put the centre at 1.5; with `_mass` 2 their summed
// inertia is halved. With no solid fixture the inertia is 0, so torque cannot turn the body.
void Rigidbody2D::ApplyMass() {
  if (!_body || _body->GetType() != b2_dynamicBody) return;
  b2MassData sum{0.0f, {0.0f, 0.0f}, 0.0f};
  for (const b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetDensity() <= 0) continue;
    b2MassData part;
    f->GetMassData(&part);
    sum.mass += part.mass;
    sum.center += part.mass * part.center;
    sum.I += part.I;
  }
  b2MassData chosen{_mass, {0.0f, 0.0f}, 0.0f};
  if (sum.mass > 0) {
    chosen.center = (1.0f / sum.mass) * sum.center;
    chosen.I = sum.I * (_mass / sum.mass);  // same shape, scaled to the chosen mass
  }
  Writable(_body)->SetMassData(&chosen);
}

// Works from the recorded write, not the live object, so a later move by code still shows up as a
// difference in SyncFromObject.
void Rigidbody2D::MakeWorld() const {
  const Affine local = Object::LocalMatrixOf(_written.position, _written.degrees, _written.scale);
  _world = _written.parent ? _written.parentWorld * local : local;
  _written.pending = false;
}

bool Rigidbody2D::Unmoved(ParentFrames& frames) const {
  const Object& o = gameObject();
  const Object* parent = o.parent();
  // The parent's world matrix is compared last, so it is looked up only when everything local
  // matches.
  return parent == _written.parent && SameBits(o.localPosition.xy(), _written.position) &&
         SameBits(o.localRotation, _written.degrees) &&
         SameBits(Vec2{o.localScale.x, o.localScale.y}, _written.scale) &&
         (!parent || SameBits(frames.WorldOfParent(*parent), _written.parentWorld));
}

void Rigidbody2D::SyncFromObject(ParentFrames& frames) {
  if (!_body || !_body->IsEnabled()) return;
  // Then its world matrix is the one the write made, whether made yet or not.
  if (_written.pending && Unmoved(frames)) return;
  const Affine w = frames.WorldOf(gameObject());
  // An equal matrix must not reach SetTransform, which would needlessly re-place the body.
  if (SameMatrix(w, World())) return;
  _world = w;
  _body->SetTransform({w.tx, w.ty}, AngleRadians(w));
  // SetTransform does not wake a sleeping body; without this, one moved into mid-air would hang
  // there.
  if (_type == RigidbodyType2D::Dynamic) _body->SetAwake(true);
}

void Rigidbody2D::WriteToObject(ParentFrames& frames) {
  // A sleeping body has not moved, so its object already holds the pose.
  if (!_body || !_body->IsEnabled() || !_body->IsAwake()) return;
  if (_type != RigidbodyType2D::Dynamic && _body->GetLinearVelocity().LengthSquared() == 0 &&
      _body->GetAngularVelocity() == 0)
    return;
  const b2Vec2 p = _body->GetPosition();
  const float degrees = _body->GetAngle() * kRadToDeg;
  Object& o = gameObject();
  Object* parent = o.parent();
  if (parent) {
    const ParentFrames::Frame& frame = frames.Inverted(*parent);
    const Vec2 local = frame.inverse.Apply({p.x, p.y});
    o.localPosition.x = local.x;
    o.localPosition.y = local.y;
    // A body at 90 degrees under a parent at 30 gets a local rotation of 60.
    o.localRotation = degrees - frame.degrees;
    _written.parentWorld = frame.world;
  } else {
    o.localPosition.x = p.x;
    o.localPosition.y = p.y;
    o.localRotation = degrees;
  }
  // Defers building the world matrix to MakeWorld. The values below are read back from the object
  // after the assignments, so an untouched object matches them bit for bit.
  _written.pending = true;
  _written.parent = parent;
  _written.position = o.localPosition.xy();
  _written.degrees = o.localRotation;
  _written.scale = {o.localScale.x, o.localScale.y};
  // Whatever hangs below this object moved with it.
  if (o.childCount() > 0) frames.Forget(o);
}

void Rigidbody2D::bodyType(RigidbodyType2D type) {
  if (_type == type) return;
  _type = type;
  if (!_body) return;
  Writable(_body)->SetType(ToBox2D(type));
  // SetType recomputes mass from densities, so the chosen mass is put back; for non-dynamic types
  // this returns early.
  ApplyMass();
}

void Rigidbody2D::isKinematic(bool kinematic) {
  // Passing false always gives a dynamic body, even if it was static.
  bodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

Vec2 Rigidbody2D::velocity() const {
  if (!_body) return _velocity;
  const b2Vec2 v = _body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::velocity(Vec2 value) {
  _velocity = value;
  if (_body) Writable(_body)->SetLinearVelocity({value.x, value.y});
}

float Rigidbody2D::angularVelocity() const {
  return _body ? _body->GetAngularVelocity() * kRadToDeg : _angularVelocity;
}

void Rigidbody2D::angularVelocity(float degreesPerSecond) {
  // While rotation is frozen the requested speed is dropped, not kept for later.
  _angularVelocity = _freezeRotation ? 0.0f : degreesPerSecond;
  if (_body) Writable(_body)->SetAngularVelocity(_angularVelocity * kDegToRad);
}

void Rigidbody2D::gravityScale(float scale) {
  _gravityScale = scale;
  if (_body) {
    Writable(_body)->SetGravityScale(scale);
    // A sleeping body would not feel the new gravity.
    _body->SetAwake(true);
  }
}

void Rigidbody2D::freezeRotation(bool frozen) {
  _freezeRotation = frozen;
  if (frozen) _angularVelocity = 0;
  if (!_body) return;
  Writable(_body)->SetFixedRotation(frozen);
  // SetFixedRotation also resets the mass data.
  ApplyMass();
}

void Rigidbody2D::mass(float kilograms) {
  // Zero, negative and NaN masses all become 1.
  _mass = kilograms > 0 ? kilograms : 1.0f;
  ApplyMass();
}

void Rigidbody2D::drag(float value) {
  _drag = value;
  if (_body) Writable(_body)->SetLinearDamping(value);
}

void Rigidbody2D::angularDrag(float value) {
  _angularDrag = value;
  if (_body) Writable(_body)->SetAngularDamping(value);
}

void Rigidbody2D::simulated(bool value) {
  _simulated = value;
  UpdateEnabled();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // A force without a dynamic body is dropped, not queued.
  if (!_body || _type != RigidbodyType2D::Dynamic) return;
  // An impulse changes velocity at once: 10 on mass 2 adds 5. A force acts over the next step: 10
  // on mass 2 adds about 0.083 in 1/60 s.
  if (mode == ForceMode2D::Impulse) {
    Writable(_body)->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  } else {
    Writable(_body)->ApplyForceToCenter({force.x, force.y}, true);
  }
}

// Reads the body, so a move made by code on the object shows only after the next sync.
Vec2 Rigidbody2D::position() const {
  if (!_body) return {World().tx, World().ty};
  const b2Vec2 p = _body->GetPosition();
  return {p.x, p.y};
}

// The body's angle is not wrapped: one and a half turns read as 540 degrees.
float Rigidbody2D::rotation() const { return _body ? _body->GetAngle() * kRadToDeg : World().RotationDegrees(); }

}  // namespace engine

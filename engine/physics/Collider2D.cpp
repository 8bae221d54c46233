/*
 * Keeps one Box2D fixture matched to a collider. Enabling only registers the collider; Physics2D
 * then calls Sync before each step, after the rigidbodies have taken their objects' transforms, so
 * Frame() reads a current matrix. Sync finds the body to join and either attaches, moves the
 * collider's own static body, or reshapes the fixture when the shape, trigger flag or
 * body-relative matrix differs from what Remember stored. Release undoes an attachment.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Pose.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/detail/ParentFrames.h"

namespace engine {

namespace {

// Box2D needs distinct vertices; a shape scaled below this is kept at this size.
constexpr float kMinExtent = 0.01f;
constexpr float kDensity = 1.0f;  // only shapes the inertia: rigidbodies set their own mass
constexpr float kFriction = 0.4f;

// Tolerant, so rounding as a dynamic body turns does not rebuild its shapes every step.
bool NearMatrix(const Affine& x, const Affine& y) {
  // The tolerance grows with the values: about 3e-5 near 1 and 2e-3 near 100.
  auto near = [](float p, float q) { return std::abs(p - q) <= 1e-5f * (1.0f + std::abs(p) + std::abs(q)); };
  return near(x.a, y.a) && near(x.b, y.b) && near(x.c, y.c) && near(x.d, y.d) && near(x.tx, y.tx) && near(x.ty, y.ty);
}

// Maps an object's local units into the frame of a body placed from `frame` (position and
// rotation only: Box2D bodies have no scale).
Affine ToBody(const Affine& frame, const Affine& world) {
  // Dividing the x axis by its length leaves pure rotation, the same angle AngleRadians gives the
  // body. Scale therefore stays in the result: a frame turned 90 degrees and scaled by 2 yields,
  // for its own object, a plain scale of 2. A zero-length axis counts as angle 0, as atan2 does.
  const float len = std::sqrt(frame.a * frame.a + frame.b * frame.b);
  const float cs = len > 0 ? frame.a / len : 1.0f;
  const float sn = len > 0 ? frame.b / len : 0.0f;
  const Affine inverse{cs, -sn, sn, cs, -(cs * frame.tx + sn * frame.ty), -(-sn * frame.tx + cs * frame.ty)};
  return inverse * world;
}

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

b2PolygonShape BoxShape(Vec2 center, Vec2 size, const Affine& toBody) {
  const Vec2 c = toBody.Apply(center);
  const Vec2 e1 = toBody.ApplyVector({size.x, 0});
  const Vec2 e2 = toBody.ApplyVector({0, size.y});
  const float l1 = e1.Length(), l2 = e2.Length();
  b2PolygonShape shape;
  // Catches edges that are too short and edges sheared almost parallel, which enclose no usable
  // area. At scale 1, a size of (2, 0) becomes a box 2 by 0.01.
  if (l1 < kMinExtent || l2 < kMinExtent || std::abs(e1.x * e2.y - e1.y * e2.x) < kMinExtent * kMinExtent) {
    const float angle = l1 > 0 ? std::atan2(e1.y, e1.x) : 0.0f;
    shape.SetAsBox(std::max(l1, kMinExtent) / 2, std::max(l2, kMinExtent) / 2, ToB2(c), angle);
    return shape;
  }
  // Building from transformed edges keeps non-uniform scale and shear. A mirrored scale reverses
  // the corner order, which is harmless because Set computes its own convex hull.
  const Vec2 h1 = e1 * 0.5f, h2 = e2 * 0.5f;
  const b2Vec2 corners[4] = {ToB2(c - h1 - h2), ToB2(c + h1 - h2), ToB2(c + h1 + h2), ToB2(c - h1 + h2)};
  shape.Set(corners, 4);
  return shape;
}

b2CircleShape CircleShape(Vec2 center, float radius, const Affine& toBody) {
  b2CircleShape shape;
  shape.m_p = ToB2(toBody.Apply(center));
  // Scale (2, 3) with radius 0.5 gives a radius of 1.5. A negative radius counts as positive.
  const float scale =
      std::sqrt(std::max(toBody.a * toBody.a + toBody.b * toBody.b, toBody.c * toBody.c + toBody.d * toBody.d));
  shape.m_radius = std::max(std::abs(radius) * scale, kMinExtent / 2);
  return shape;
}

}  // namespace

// Searches the hierarchy on each call, so after a re-parent it can differ from `_rb` until the
// next Sync.
Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody2D>(); }

Rect Collider2D::bounds() const {
  if (!_fixture) return {};
  const b2Shape* shape = _fixture->GetShape();
  b2AABB box;
  shape->ComputeAABB(&box, _fixture->GetBody()->GetTransform(), 0);
  // Polygons carry a thin skin that is not part of the box the game asked for.
  const float skin = shape->GetType() == b2Shape::e_polygon ? shape->m_radius : 0.0f;
  // ComputeAABB grows a polygon by the skin on each side: with a skin of 0.01, a unit box measures
  // 1.02 and comes back as 1.
  return {box.lowerBound.x + skin, box.lowerBound.y + skin, box.upperBound.x - box.lowerBound.x - 2 * skin,
          box.upperBound.y - box.lowerBound.y - 2 * skin};
}

void Collider2D::OnEnable() {
  if (!_registered) Physics2D::Current()->Add(this);
  _registered = true;
  _needsAttach = true;
}

void Collider2D::OnDisable() {
  Release();
  if (_registered) Physics2D::Current()->Remove(this);
  _registered = false;
}

void Collider2D::OnDestroy() { OnDisable(); }

// Clears all three pointers, so a second call does nothing.
void Collider2D::Release() {
  if (_ownBody) {
    Physics2D::Current()->DestroyBody(_ownBody);  // takes the fixture with it
  } else if (_fixture) {
    Physics2D::Current()->DestroyFixture(_fixture);
    // Box2D recomputes mass from densities when a fixture goes; this restores the chosen mass over
    // the remaining shapes.
    if (_rb) _rb->ApplyMass();
  }
  _ownBody = nullptr;
  _fixture = nullptr;
  _rb = nullptr;
}

// Records each parent id passed on the way up. With the rigidbody on grandparent A and parent B
// between, the chain is {B, A}; with none anywhere it is {B, A, 0}; a rigidbody on this object
// leaves it empty.
Rigidbody2D* Collider2D::FindRigidbody() {
  _chain.clear();
  for (const Object* o = &gameObject();;) {
    if (auto* rb = o->GetComponent<Rigidbody2D>()) return rb;
    const Object* parent = o->parent();
    _chain.push_back(parent ? parent->Id() : 0);
    if (!parent) return nullptr;
    o = parent;
  }
}

bool Collider2D::HierarchyChanged() const {
  const Object* o = &gameObject();
  // A 0 can only be the last entry, and a missing parent against any other id returns at once, so
  // `o` is never null when read.
  for (uint64_t id : _chain) {
    const Object* parent = o->parent();
    if ((parent ? parent->Id() : 0) != id) return true;
    o = parent;
  }
  return false;
}

const Affine& Collider2D::Frame() const { return _rb ? _rb->World() : _ownWorld; }

Affine Collider2D::CurrentWorld(ParentFrames& frames) const {
  const bool onBodyObject = _rb && &_rb->gameObject() == &gameObject();
  return onBodyObject ? _rb->World() : frames.WorldOf(gameObject());
}

void Collider2D::Sync(ParentFrames& frames) {
  if (_needsAttach || !_fixture || HierarchyChanged()) {
    Rigidbody2D* rb = FindRigidbody();
    // A changed chain may still lead to the same body; keeping the fixture then keeps its touching
    // contacts.
    const bool sameBody = _fixture && rb == _rb && (rb ? _fixture->GetBody() == rb->_body : _ownBody != nullptr);
    if (!sameBody) return Attach(rb);
    _needsAttach = false;
  }
  b2Body* body = _fixture->GetBody();
  // Changes made while the body is disabled wait; the comparisons below pick them up once it is
  // enabled.
  if (!body->IsEnabled()) return;
  const Affine world = CurrentWorld(frames);
  if (_ownBody && !SameMatrix(world, _ownWorld)) {
    // Must be updated before Frame() is read below, or the shape would be built against the old
    // placement.
    _ownWorld = world;
    _ownBody->SetTransform({world.tx, world.ty}, AngleRadians(world));
  }
  const Affine toBody = ToBody(Frame(), world);
  if (Shape() == _builtShape && isTrigger == _builtTrigger && NearMatrix(toBody, _builtToBody)) return;
  Reshape(toBody);
}

// `rb` is what FindRigidbody just found (nullptr: no rigidbody above, a static body of its own).
void Collider2D::Attach(Rigidbody2D* rb) {
  Release();
  // The fixture is already gone, so the next Sync comes back here whatever `_needsAttach` says.
  if (rb && !rb->_body) return;  // its rigidbody wakes later; try again next step
  _needsAttach = false;
  const Affine world = gameObject().LocalToWorld();
  b2Body* body = nullptr;
  if (rb) {
    _rb = rb;
    body = rb->_body;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {world.tx, world.ty};
    def.angle = AngleRadians(world);
    _ownBody = Physics2D::Current()->CreateBody(def);
    _ownWorld = world;
    body = _ownBody;
  }
  if (!body) {
    _needsAttach = true;  // refused: tried again at the next step
    return;
  }
  const Affine toBody = ToBody(Frame(), world);
  const LocalShape shape = Shape();
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  if (shape.kind == LocalShape::Kind::Box) {
    box = BoxShape(shape.center, shape.size, toBody);
    def.shape = &box;
  } else {
    circle = CircleShape(shape.center, shape.radius, toBody);
    def.shape = &circle;
  }
  def.isSensor = isTrigger;
  // Zero density makes ApplyMass skip triggers, so they add neither inertia nor a shift of the
  // centre of mass.
  def.density = isTrigger ? 0.0f : kDensity;
  def.friction = kFriction;
  // Rigidbody2D::ReleaseColliders reads this pointer to find the collider.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  _fixture = Physics2D::Current()->CreateFixture(*body, def);
  Remember(shape, toBody);
  if (_rb) _rb->ApplyMass();
}

// In place, so touching pairs stay touching and do not begin again.
void Collider2D::Reshape(const Affine& toBody) {
  const LocalShape shape = Shape();
  b2Shape* current = _fixture->GetShape();
  // The casts require a collider to report the same kind for as long as its fixture lives.
  if (shape.kind == LocalShape::Kind::Box) {
    *static_cast<b2PolygonShape*>(current) = BoxShape(shape.center, shape.size, toBody);
  } else {
    *static_cast<b2CircleShape*>(current) = CircleShape(shape.center, shape.radius, toBody);
  }
  if (isTrigger != _builtTrigger) {
    _fixture->SetSensor(isTrigger);
    // SetDensity does not update the body's mass data; the ApplyMass below does.
    _fixture->SetDensity(isTrigger ? 0.0f : kDensity);
  }
  b2Body* body = _fixture->GetBody();
  body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad-phase boxes
  Remember(shape, toBody);
  if (_rb) _rb->ApplyMass();
}

void Collider2D::Remember(const LocalShape& shape, const Affine& toBody) {
  _builtShape = shape;
  _builtToBody = toBody;
  _builtTrigger = isTrigger;
}

}  // namespace engine

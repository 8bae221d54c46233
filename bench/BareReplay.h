// A bare Box2D 2.4 program that steps the same bodies, shapes and contacts as a stretch of the
// real game: recorded from the engine's world right before and after each of its steps, then
// replayed on a plain b2World the way a hand-written game would drive it (create and destroy
// bodies, teleport the kinematic ones, set velocities, switch body types, then Step).
// Recording compares the world as the game hands it to Box2D with the world Box2D left after
// the step before: whatever differs is what the game did in between, and becomes the bare
// program's calls for that frame. Bodies the game made and destroyed between two steps never
// meet Box2D and are left out.
#pragma once
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Physics2D.h"

namespace bench {

struct FixtureRecord {
  b2Shape::Type type = b2Shape::e_circle;
  b2CircleShape circle;
  b2PolygonShape polygon;
  float density = 0, friction = 0, restitution = 0;
  bool sensor = false;
  b2Filter filter;
};

struct BodyRecord {
  b2BodyType type = b2_staticBody;
  b2Vec2 position{0, 0};
  float angle = 0;
  b2Vec2 velocity{0, 0};
  float spin = 0;
  bool awake = true, enabled = true, fixedRotation = false, bullet = false;
  float gravityScale = 1;
  std::vector<FixtureRecord> fixtures;
};

inline bool SameFixtures(const std::vector<FixtureRecord>& a, const std::vector<FixtureRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const FixtureRecord &x = a[i], &y = b[i];
    if (x.type != y.type || x.density != y.density || x.friction != y.friction || x.sensor != y.sensor ||
        x.restitution != y.restitution || x.filter.categoryBits != y.filter.categoryBits ||
        x.filter.maskBits != y.filter.maskBits || x.filter.groupIndex != y.filter.groupIndex)
      return false;
    if (x.type == b2Shape::e_circle && (x.circle.m_radius != y.circle.m_radius || x.circle.m_p.x != y.circle.m_p.x ||
                                        x.circle.m_p.y != y.circle.m_p.y))
      return false;
    if (x.type == b2Shape::e_polygon && (x.polygon.m_count != y.polygon.m_count ||
                                         std::memcmp(x.polygon.m_vertices, y.polygon.m_vertices,
                                                     sizeof(b2Vec2) * static_cast<size_t>(x.polygon.m_count))))
      return false;
  }
  return true;
}

inline BodyRecord Record(const b2Body& body, bool withFixtures) {
  BodyRecord r;
  r.type = body.GetType();
  r.position = body.GetPosition();
  r.angle = body.GetAngle();
  r.velocity = body.GetLinearVelocity();
  r.spin = body.GetAngularVelocity();
  r.awake = body.IsAwake();
  r.enabled = body.IsEnabled();
  r.fixedRotation = body.IsFixedRotation();
  r.bullet = body.IsBullet();
  r.gravityScale = body.GetGravityScale();
  if (!withFixtures) return r;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    FixtureRecord fr;
    fr.type = f->GetType();
    if (fr.type == b2Shape::e_circle) fr.circle = *static_cast<const b2CircleShape*>(f->GetShape());
    if (fr.type == b2Shape::e_polygon) fr.polygon = *static_cast<const b2PolygonShape*>(f->GetShape());
    fr.density = f->GetDensity();
    fr.friction = f->GetFriction();
    fr.restitution = f->GetRestitution();
    fr.sensor = f->IsSensor();
    fr.filter = f->GetFilterData();
    r.fixtures.push_back(fr);
  }
  return r;
}

// One call of the bare program on the body in `slot`.
struct ReplayOp {
  enum Kind { kCreate, kDestroy, kReshape, kType, kMove, kVelocity, kAwake, kEnabled } kind;
  int slot = 0;
  int record = 0;  // into Replay::records, for kCreate and kReshape
  b2BodyType type = b2_staticBody;
  b2Vec2 position{0, 0}, velocity{0, 0};
  float angle = 0, spin = 0;
  bool flag = false;
};

struct Replay {
  b2Vec2 gravity{0, 0};
  std::vector<BodyRecord> records;
  std::vector<std::vector<ReplayOp>> frames;  // the calls before each step
  std::vector<int> bodies, contacts;          // the game's world after each step
  int slots = 0;
};

// Watches an engine's physics while installed and writes down, step by step, what the game did.
class ReplayRecorder {
 public:
  explicit ReplayRecorder(engine::Physics2D& physics) : _physics(physics) {
    physics.beforeStep = [this](b2World& w) { Before(w); };
    physics.afterStep = [this](b2World& w) { After(w); };
  }
  ~ReplayRecorder() {
    _physics.beforeStep = nullptr;
    _physics.afterStep = nullptr;
  }
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  Replay Take() { return std::move(_replay); }

 private:
  struct Seen {
    int slot;
    BodyRecord last;  // as Box2D left it
  };

  void Before(b2World& world) {
    _replay.gravity = world.GetGravity();
    std::vector<ReplayOp> ops;
    std::unordered_map<const b2Body*, Seen> now;
    // Box2D keeps its newest body first; walking it backwards makes them in the same order.
    std::vector<b2Body*> bodies;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
      const b2Body* b = *it;
      BodyRecord r = Record(*b, true);
      auto old = _seen.find(b);
      if (old == _seen.end()) {
        const int slot = _replay.slots++;
        _replay.records.push_back(r);
        ops.push_back(
            {.kind = ReplayOp::kCreate, .slot = slot, .record = static_cast<int>(_replay.records.size() - 1)});
        now.emplace(b, Seen{slot, std::move(r)});
        continue;
      }
      const int slot = old->second.slot;
      const BodyRecord& was = old->second.last;
      if (!SameFixtures(was.fixtures, r.fixtures)) {
        _replay.records.push_back(r);
        ops.push_back(
            {.kind = ReplayOp::kReshape, .slot = slot, .record = static_cast<int>(_replay.records.size() - 1)});
      }
      if (was.type != r.type) ops.push_back({.kind = ReplayOp::kType, .slot = slot, .type = r.type});
      if (was.enabled != r.enabled) ops.push_back({.kind = ReplayOp::kEnabled, .slot = slot, .flag = r.enabled});
      if (was.position.x != r.position.x || was.position.y != r.position.y || was.angle != r.angle)
        ops.push_back({.kind = ReplayOp::kMove, .slot = slot, .position = r.position, .angle = r.angle});
      if (was.velocity.x != r.velocity.x || was.velocity.y != r.velocity.y || was.spin != r.spin)
        ops.push_back({.kind = ReplayOp::kVelocity, .slot = slot, .velocity = r.velocity, .spin = r.spin});
      if (was.awake != r.awake) ops.push_back({.kind = ReplayOp::kAwake, .slot = slot, .flag = r.awake});
      now.emplace(b, Seen{slot, std::move(r)});
    }
    for (auto& [body, seen] : _seen)
      if (!now.count(body)) ops.push_back({.kind = ReplayOp::kDestroy, .slot = seen.slot});
    _seen = std::move(now);
    _replay.frames.push_back(std::move(ops));
  }

  void After(b2World& world) {
    _replay.bodies.push_back(world.GetBodyCount());
    _replay.contacts.push_back(world.GetContactCount());
    for (auto& [body, seen] : _seen) {
      BodyRecord r = Record(*body, false);
      r.fixtures = std::move(seen.last.fixtures);
      seen.last = std::move(r);
    }
  }

  engine::Physics2D& _physics;
  Replay _replay;
  std::unordered_map<const b2Body*, Seen> _seen;
};

// The bare program: a b2World and the calls of each recorded frame. The first recorded frame
// builds the world as the stretch found it, and is stepped here.
class BareReplay {
 public:
  explicit BareReplay(const Replay& replay)
      : _replay(replay), _world(replay.gravity), _bodies(static_cast<size_t>(replay.slots), nullptr) {
    if (!replay.frames.empty()) Frame(0);
  }

  // Makes the calls recorded before step `frame`, then steps as the engine does.
  void Frame(size_t frame) {
    for (const ReplayOp& op : _replay.frames[frame]) Apply(op);
    _world.Step(engine::Physics2D::kStepSeconds, engine::Physics2D::kVelocityIterations,
                engine::Physics2D::kPositionIterations);
  }
  size_t FrameCount() const { return _replay.frames.size(); }

  // How far the replay followed the game, checked step by step (untimed, after the timed run
  // or on a fresh replay): steps after which the bare world held another number of bodies than
  // the game's, and the mean contacts of each.
  struct Likeness {
    int unlikeSteps = 0;
    double gameContacts = 0, bareContacts = 0;
  };
  static Likeness Compare(const Replay& replay) {
    BareReplay bare(replay);
    Likeness l;
    for (size_t i = 1; i < bare.FrameCount(); ++i) {
      bare.Frame(i);
      l.unlikeSteps += bare._world.GetBodyCount() != replay.bodies[i];
      l.gameContacts += replay.contacts[i];
      l.bareContacts += bare._world.GetContactCount();
    }
    const double steps = static_cast<double>(std::max<size_t>(bare.FrameCount() - 1, 1));
    l.gameContacts /= steps;
    l.bareContacts /= steps;
    return l;
  }

 private:
  void Apply(const ReplayOp& op) {
    b2Body*& body = _bodies[static_cast<size_t>(op.slot)];
    switch (op.kind) {
      case ReplayOp::kCreate: {
        const BodyRecord& r = _replay.records[static_cast<size_t>(op.record)];
        b2BodyDef def;
        def.type = r.type;
        def.position = r.position;
        def.angle = r.angle;
        def.linearVelocity = r.velocity;
        def.angularVelocity = r.spin;
        def.awake = r.awake;
        def.enabled = r.enabled;
        def.fixedRotation = r.fixedRotation;
        def.bullet = r.bullet;
        def.gravityScale = r.gravityScale;
        body = _world.CreateBody(&def);
        AddFixtures(*body, r);
        break;
      }
      case ReplayOp::kDestroy:
        _world.DestroyBody(body);
        body = nullptr;
        break;
      case ReplayOp::kReshape:
        while (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
        AddFixtures(*body, _replay.records[static_cast<size_t>(op.record)]);
        break;
      case ReplayOp::kType:
        body->SetType(op.type);
        break;
      case ReplayOp::kMove:
        body->SetTransform(op.position, op.angle);
        break;
      case ReplayOp::kVelocity:
        body->SetLinearVelocity(op.velocity);
        body->SetAngularVelocity(op.spin);
        break;
      case ReplayOp::kAwake:
        body->SetAwake(op.flag);
        break;
      case ReplayOp::kEnabled:
        body->SetEnabled(op.flag);
        break;
    }
  }

  // Box2D keeps its newest fixture first; added backwards they come out in the recorded order.
  static void AddFixtures(b2Body& body, const BodyRecord& r) {
    for (auto it = r.fixtures.rbegin(); it != r.fixtures.rend(); ++it) {
      b2FixtureDef def;
      def.shape = it->type == b2Shape::e_circle ? static_cast<const b2Shape*>(&it->circle) : &it->polygon;
      def.density = it->density;
      def.friction = it->friction;
      def.restitution = it->restitution;
      def.isSensor = it->sensor;
      def.filter = it->filter;
      body.CreateFixture(&def);
    }
  }

  const Replay& _replay;
  b2World _world;
  std::vector<b2Body*> _bodies;
};

}  // namespace bench

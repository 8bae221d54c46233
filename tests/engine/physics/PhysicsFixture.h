// Helpers for the physics tests: bodies with one shape, and a component that records contacts.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineFixture.h"

namespace physics_test {

using namespace engine;

// Body kinds as the helpers below take them; no body is a static collider.
constexpr auto kDynamic = RigidbodyType2D::Dynamic;
constexpr auto kKinematic = RigidbodyType2D::Kinematic;
constexpr std::nullopt_t kStatic = std::nullopt;

// Records every contact its object receives, with the frame and whether Box2D was mid-step.
class ContactLog : public Component {
 public:
  struct Hit {
    std::string other;
    uint64_t frame = 0;
    bool insideStep = false;
  };
  std::vector<Hit> collisions;
  std::vector<Hit> triggers;
  std::function<void(Object&)> onCollision;
  std::function<void(Collider2D&)> onTrigger;

  void OnCollisionEnter2D(Object& other) override {
    collisions.push_back({other.name, Time::frameCount(), Physics2D::Current()->InStep()});
    if (onCollision) onCollision(other);
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    triggers.push_back({other.gameObject().name, Time::frameCount(), Physics2D::Current()->InStep()});
    if (onTrigger) onTrigger(other);
  }
};

// Turns its object by a fixed angle every frame, as the log's rotation tweens do.
class Spinner : public Component {
 public:
  float degreesPerFrame = 3;
  void Update() override { gameObject().localRotation += degreesPerFrame; }
};

class PhysicsTest : public testing_support::EngineTest {
 protected:
  Physics2D& physics() { return eng->physics(); }
  // A fresh engine for the next case of a table.
  void Restart() {
    TearDown();
    SetUp();
  }

  // An object at `position` with a box shape; a rigidbody of `type` unless nullopt (static).
  Object* Box(const std::string& name, Vec2 position, std::optional<RigidbodyType2D> type, Vec2 size = {0.2f, 0.6f},
              Object* parent = nullptr) {
    Object* o = Place(name, position, type, parent);
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }
  Object* Circle(const std::string& name, Vec2 position, std::optional<RigidbodyType2D> type, float radius,
                 Object* parent = nullptr) {
    Object* o = Place(name, position, type, parent);
    o->AddComponent<CircleCollider2D>()->radius = radius;
    return o;
  }
  static Rigidbody2D& Rb(Object* o) { return *o->GetComponent<Rigidbody2D>(); }
  static ContactLog& Log(Object* o) {
    auto* log = o->GetComponent<ContactLog>();
    return log ? *log : *o->AddComponent<ContactLog>();
  }

 private:
  Object* Place(const std::string& name, Vec2 position, std::optional<RigidbodyType2D> type, Object* parent) {
    Object* o = CreateObject(name, parent);
    o->localPosition = {position.x, position.y, 0};
    if (type) o->AddComponent<Rigidbody2D>()->bodyType(*type);
    return o;
  }
};

}  // namespace physics_test

// A body in the 2D physics world. Kinematic bodies follow their object's world transform (so a
// body parented to a turning object turns with it); dynamic bodies move under gravity, impulses
// and contacts and write their world pose back to the object after each step.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class Collider2D;
class ParentFrames;
class Physics2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType() const { return _type; }
  void bodyType(RigidbodyType2D type);
  bool isKinematic() const { return _type == RigidbodyType2D::Kinematic; }
  // True: kinematic; false: dynamic.
  void isKinematic(bool kinematic);

  // World units per second.
  Vec2 velocity() const;
  void velocity(Vec2 value);
  // Degrees per second, counter-clockwise positive. Ignored while rotation is frozen.
  float angularVelocity() const;
  void angularVelocity(float degreesPerSecond);

  float gravityScale() const { return _gravityScale; }
  void gravityScale(float scale);
  // Frozen: contacts and impulses never turn the body.
  bool freezeRotation() const { return _freezeRotation; }
  void freezeRotation(bool frozen);
  // Kilograms, independent of the collider sizes: an impulse J changes the velocity by J / mass.
  // The colliders only shape the rotational inertia.
  float mass() const { return _mass; }
  void mass(float kilograms);
  // Linear and angular damping, per second.
  float drag() const { return _drag; }
  void drag(float value);
  float angularDrag() const { return _angularDrag; }
  void angularDrag(float value);
  // Off: the body and its colliders leave the simulation (no contacts, no motion).
  bool simulated() const { return _simulated; }
  void simulated(bool value);

  // Force: applied over the next step. Impulse: changes the velocity at once. Dynamic bodies only.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }

  // The body's own world pose (degrees), as the physics world sees it.
  Vec2 position() const;
  float rotation() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics2D;
  friend class Collider2D;

  // Before the step: take the object's world transform when it changed.
  void SyncFromObject(ParentFrames& frames);
  // After the step: put the body's pose on the object when the body moved.
  void WriteToObject(ParentFrames& frames);
  // Box2D recomputes mass from densities on many calls; this restores the chosen mass.
  void ApplyMass();
  void UpdateEnabled();
  void ReleaseColliders();
  void ClaimColliders();

  // The object's world matrix the body was last placed from or wrote to. A write back leaves it
  // to be made from what it wrote when first asked for: a body in flight mostly never is.
  const Affine& World() const {
    if (_written.pending) MakeWorld();
    return _world;
  }
  void MakeWorld() const;
  // The object is still exactly where the last write back put it, under the same parent frame.
  bool Unmoved(ParentFrames& frames) const;

  b2Body* _body = nullptr;
  mutable Affine _world;
  struct Written {
    bool pending = false;  // _world is still to be made from these
    const Object* parent = nullptr;
    Affine parentWorld;
    Vec2 position;
    float degrees = 0;
    Vec2 scale;
  };
  mutable Written _written;
  RigidbodyType2D _type = RigidbodyType2D::Dynamic;
  Vec2 _velocity;
  float _angularVelocity = 0;  // degrees per second
  float _gravityScale = 1;
  bool _freezeRotation = false;
  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0;
  bool _simulated = true;
};

}  // namespace engine

// Base of the 2D contact shapes. A collider joins the Rigidbody2D on its own object or on the
// nearest ancestor; with none above it, it gets a static body of its own that still follows the
// object's transform every step. Shapes are in the object's local units and follow its world
// scale: when that scale (or the shape's size, offset or trigger flag) changes, the fixture is
// rebuilt in place before the next step, keeping its contacts.
// Switching the component off (enabled(false)) removes the shape from the world at once.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

class ParentFrames;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  // A trigger reports overlaps (OnTriggerEnter2D) and never pushes.
  bool isTrigger = false;
  // Centre of the shape, in the object's local units.
  Vec2 offset;

  // The rigidbody this collider moves with (own object or nearest ancestor); nullptr: static.
  Rigidbody2D* attachedRigidbody() const;
  // World-space box around the shape as the physics world has it; empty before the collider
  // joins the world (at the next step after it is switched on).
  Rect bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  struct LocalShape {
    enum class Kind { Box, Circle } kind = Kind::Box;
    Vec2 center;
    Vec2 size;         // box
    float radius = 0;  // circle
    bool operator==(const LocalShape&) const = default;
  };
  virtual LocalShape Shape() const = 0;

 private:
  friend class Physics2D;
  friend class Rigidbody2D;

  // Before each step: attach, follow the transform, reshape when needed.
  void Sync(ParentFrames& frames);
  void Attach(Rigidbody2D* rb);
  void Release();
  bool HierarchyChanged() const;
  Rigidbody2D* FindRigidbody();
  // The body's frame: the rigidbody's object, or this object for an own static body.
  const Affine& Frame() const;
  Affine CurrentWorld(ParentFrames& frames) const;
  void Reshape(const Affine& toBody);
  void Remember(const LocalShape& shape, const Affine& toBody);

  b2Fixture* _fixture = nullptr;
  b2Body* _ownBody = nullptr;
  Rigidbody2D* _rb = nullptr;
  bool _registered = false;
  bool _needsAttach = true;
  // Ids of the ancestors walked to find the rigidbody (0 ends at the root): a re-parent shows
  // up as a different chain and re-attaches the collider.
  std::vector<uint64_t> _chain;
  Affine _ownWorld;  // object matrix an own static body was last placed from
  LocalShape _builtShape;
  Affine _builtToBody;
  bool _builtTrigger = false;
};

}  // namespace engine

// Box2D's contact listener: copies the pairs of colliders that begin touching during a step as
// weak handles, so they can be handled once the step is over.
#pragma once
#include <box2d/b2_world_callbacks.h>

#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Collider2D;

struct ContactPair {
  Ref<Collider2D> a;
  Ref<Collider2D> b;
  bool trigger = false;  // either collider is a trigger
};

class ContactBuffer : public b2ContactListener {
 public:
  // Runs inside b2World::Step: records only, calls nothing.
  void BeginContact(b2Contact* contact) override;
  // The pairs begun since the last call, in the order Box2D reported them.
  std::vector<ContactPair> Take();

 private:
  std::vector<ContactPair> _pairs;
};

}  // namespace engine

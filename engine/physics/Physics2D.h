// The Box2D world: steps once per frame, then delivers queued contacts.
#pragma once

namespace engine {

class Physics2D {
 public:
  void Step(float deltaSeconds);
};

}  // namespace engine

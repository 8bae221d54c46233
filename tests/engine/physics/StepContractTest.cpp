// Bodies and fixtures change only between steps: Box2D's world is locked while it steps.
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/detail/Box2DAccess.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Runs `inside` from Box2D's own contact callback, in the middle of the step, where no
// component code runs in the game; only a listener put in the engine's place gets there.
struct InsideStep : b2ContactListener {
  std::function<void()> inside;
  void BeginContact(b2Contact*) override {
    if (auto run = std::exchange(inside, nullptr)) run();
  }
};

class StepContractTest : public PhysicsTest {
 protected:
  // A box falling onto a floor, touching within a few frames.
  void Drop() {
    Box("floor", {0, 0}, std::nullopt, {4, 0.2f});
    Box("box", {0, 0.5f}, RigidbodyType2D::Dynamic);
    engine::Box2DAccess::World(physics()).SetContactListener(&listener);
  }
  InsideStep listener;
};

#ifndef NDEBUG
TEST_F(StepContractTest, ABodyMadeOrDestroyedDuringTheStepStopsADebugBuild) {
  Drop();
  EXPECT_DEATH(
      {
        listener.inside = [&] { Box("late", {3, 3}, RigidbodyType2D::Dynamic); };
        Seconds(2);
      },
      "body created during the physics step");
  EXPECT_DEATH(
      {
        listener.inside = [&] { DestroyImmediate(world().Find("floor")); };
        Seconds(2);
      },
      "body destroyed during the physics step");
}
#else
// A release build logs it: nothing is made, and what is destroyed goes right after the step.
TEST_F(StepContractTest, ABodyDestroyedDuringTheStepGoesRightAfterIt) {
  Drop();
  Frames(1);  // the floor's own body is made at its first step
  const int before = physics().BodyCount();
  listener.inside = [&] { DestroyImmediate(world().Find("floor")); };
  Seconds(2);
  EXPECT_FALSE(listener.inside) << "the box touched the floor";
  EXPECT_EQ(physics().BodyCount(), before - 1);
}
#endif

}  // namespace
}  // namespace physics_test

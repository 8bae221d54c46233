// Colliders: which body they join, how they follow world scale, and that nothing outlives its
// object.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, StaticCircleGrowsWithItsWorldScaleWithoutBeginningAgain) {
  // Without gravity the dynamic probe stays where it is put, so only the growing log can start the
  // overlap.
  physics().gravity({0, 0});
  Object* holder = CreateObject("Holder");
  Object* log = Circle("Log", {0, 0}, kStatic, 0.5f, holder);
  auto* circle = log->GetComponent<CircleCollider2D>();
  // The probe covers x from 1.1 to 1.3. The log reaches 0.5 at first and 1.5 once scaled to 3, so
  // the first step of the table makes them overlap.
  Object* probe = Box("Probe", {1.2f, 0}, kDynamic, {0.2f, 0.2f});
  probe->GetComponent<BoxCollider2D>()->isTrigger = true;
  ContactLog& probeLog = Log(probe);
  Frames(1);
  EXPECT_NEAR(circle->bounds().w, 1.0f, 1e-4);
  EXPECT_TRUE(probeLog.triggers.empty());

  // Width is twice the radius times the larger world scale: 2 * 0.5 * 3 * 1.1 = 3.3. In the last
  // row the axes come to 3.3 and 2.2, and the circle keeps 3.3.
  const struct {
    const char* step;
    Vec3 logScale;
    Vec3 holderScale;
    float expectedWidth;
  } steps[] = {
      {"the log scales to 3", {3, 3, 1}, {1, 1, 1}, 3.0f},
      {"its parent scales it on to 3.3", {3, 3, 1}, {1.1f, 1.1f, 1}, 3.3f},
      {"non-uniform: the larger axis wins", {3, 2, 1}, {1.1f, 1.1f, 1}, 3.3f},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    log->localScale = s.logScale;
    holder->localScale = s.holderScale;
    Frames(2);
    EXPECT_NEAR(circle->bounds().w, s.expectedWidth, 1e-4);
    EXPECT_EQ(probeLog.triggers.size(), 1u) << "the probe began overlapping once, when the log first grew over it";
  }
  EXPECT_EQ(physics().BodyCount(), 2);
}

TEST_F(ColliderTest, ColliderJoinsTheNearestRigidbodyAbove) {
  Object* body = CreateObject("Body");
  body->AddComponent<Rigidbody2D>()->freezeRotation(true);
  // kStatic gives the blade no rigidbody of its own, which is what lets its shape join the one
  // above.
  Object* blade = Box("Blade", {1, 0}, kStatic, {0.2f, 0.2f}, body);
  auto* shape = blade->GetComponent<BoxCollider2D>();
  Frames(1);
  EXPECT_EQ(physics().BodyCount(), 1) << "the blade rides on its parent's body";
  EXPECT_EQ(shape->attachedRigidbody(), body->GetComponent<Rigidbody2D>());
  Frames(20);
  EXPECT_NEAR(shape->bounds().Center().x, 1.0f, 1e-4);
  EXPECT_NEAR(shape->bounds().Center().y, body->position().y, 1e-3) << "it falls with the body";

  blade->SetParent(nullptr, true);
  Frames(1);
  EXPECT_EQ(physics().BodyCount(), 2) << "alone, the blade has a static body of its own";
  EXPECT_EQ(shape->attachedRigidbody(), nullptr);
  // Measured after the blade has left its parent, so any later change would be a fall of its own.
  const float y = shape->bounds().Center().y;
  Frames(20);
  EXPECT_NEAR(shape->bounds().Center().y, y, 1e-5) << "static: it stays";
}

TEST_F(ColliderTest, ShapeBuiltBeforeItsRigidbodyInATemplateJoinsIt) {
  // The collider is added first on purpose: it has to find a rigidbody that does not exist yet
  // when it is made.
  Prefab knife("Knife", [](Object& o) {
    o.AddComponent<BoxCollider2D>()->size = {0.2f, 0.6f};
    o.AddComponent<Rigidbody2D>()->mass(2);
  });
  Object* copy = Instantiate(knife, Vec3{0, 5, 0}, 0);
  Frames(10);
  EXPECT_EQ(physics().BodyCount(), 1);
  EXPECT_LT(copy->position().y, 5.0f) << "dynamic, so it falls";
  // Ten steps of 1/60 s give -9.81 * 10 / 60 = -1.635; the mass of 2 plays no part in a free fall.
  EXPECT_NEAR(Rb(copy).velocity().y, -9.81f * 10 / 60, 1e-3);
}

TEST_F(ColliderTest, BodiesAndShapesGoWithTheirObjects) {
  Object* log = Circle("Log", {0, 3}, kStatic, 1.0f);
  for (int i = 0; i < 12; ++i) {
    const float angle = 30.0f * static_cast<float>(i) * kDegToRad;
    Box("Knife", {std::cos(angle) * 1.1f, std::sin(angle) * 1.1f}, kKinematic, {0.2f, 0.6f}, log);
  }
  Object* body = CreateObject("Body");
  body->AddComponent<Rigidbody2D>();
  Box("Blade", {1, 0}, kStatic, {0.2f, 0.2f}, body);
  Frames(1);
  // One static body for the log, twelve for the knives and one for Body, whose blade adds none: 1
  // + 12 + 1 = 14.
  EXPECT_EQ(physics().BodyCount(), 14);

  log->GetComponent<CircleCollider2D>()->enabled(false);
  EXPECT_EQ(physics().BodyCount(), 13) << "switching the log's own shape off removes its static body";
  // The object goes off and on while its collider is still disabled; the count of 14 below shows
  // that this neither loses a body nor makes one twice.
  log->SetActive(false);
  log->SetActive(true);
  log->GetComponent<CircleCollider2D>()->enabled(true);
  Frames(1);
  EXPECT_EQ(physics().BodyCount(), 14);

  // The two ways of destroying are mixed here, and the twelve knives have to go along with their
  // parent.
  Destroy(log);
  DestroyImmediate(body);
  Frames(1);
  EXPECT_EQ(physics().BodyCount(), 0);
  Frames(2);
}

}  // namespace
}  // namespace physics_test

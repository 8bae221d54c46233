// Rigidbody motion: gravity, degrees per second, impulses against mass, and transform sync in
// both directions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr auto kDynamic = RigidbodyType2D::Dynamic;
constexpr auto kKinematic = RigidbodyType2D::Kinematic;
// The length of one physics step, on which the expected values below are built.
constexpr float kDt = 1.0f / 60.0f;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, GravityScaleScalesTheFall) {
  const struct {
    float scale;
    // When false the body must not move at all, even with a gravity scale of 1; the expected
    // gravity is then 0.
    bool simulated;
  } cases[] = {{0.0f, true}, {1.0f, true}, {2.5f, true}, {1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gravity scale " << c.scale << (c.simulated ? "" : ", not simulated"));
    Restart();
    Object* box = Box("Box", {0, 0}, kDynamic);
    Rb(box).gravityScale(c.scale);
    Rb(box).simulated(c.simulated);
    const int n = 30;
    Frames(n);
    const float g = c.simulated ? 9.81f * c.scale : 0.0f;
    // Box2D integrates velocity first, then position, once per 1/60 s step.
    EXPECT_NEAR(Rb(box).velocity().y, -g * kDt * n, 1e-3);
    // Step k moves the box by its new speed, g * dt * k, for one dt, and 1 + 2 + ... + n is n(n +
    // 1) / 2. For scale 1 and 30 steps that is 9.81 / 3600 * 465, a fall of about 1.267. The plain
    // g * t * t / 2 would give 1.226 and miss the tolerance.
    EXPECT_NEAR(box->position().y, -g * kDt * kDt * n * (n + 1) / 2, 1e-3);
  }
}

TEST_F(RigidbodyTest, AngularVelocityIsDegreesPerSecondCounterClockwise) {
  const struct {
    float degreesPerSecond;
    bool frozen;
    // Degrees turned in one step, w / 60: 90 gives 1.5, -240 gives -4 and 720 gives 12. Positive
    // turns counter-clockwise.
    float expectedTurn;
  } cases[] = {{90, false, 1.5f}, {-240, false, -4.0f}, {720, false, 12.0f}, {500, true, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degreesPerSecond << " deg/s" << (c.frozen ? ", frozen" : ""));
    Restart();
    physics().gravity({0, 0});
    Object* box = Box("Box", {0, 0}, kDynamic);
    // Frozen before the speed is set, so the last case checks that 500 degrees a second has no
    // effect and reads back as 0.
    Rb(box).freezeRotation(c.frozen);
    Rb(box).angularVelocity(c.degreesPerSecond);
    Frames(1);
    EXPECT_NEAR(box->rotation(), c.expectedTurn, 1e-3) << "one step turns by w / 60";
    EXPECT_NEAR(Rb(box).rotation(), c.expectedTurn, 1e-3);
    EXPECT_NEAR(Rb(box).angularVelocity(), c.frozen ? 0.0f : c.degreesPerSecond, 1e-2);
  }
}

TEST_F(RigidbodyTest, ThrowFromKinematicGivesSpeedOverMass) {
  for (float mass : {0.5f, 1.0f, 4.0f}) {
    SCOPED_TRACE(testing::Message() << "mass " << mass);
    Restart();
    physics().gravity({0, 0});
    Object* spawn = CreateObject("Spawn");
    spawn->localPosition = {0, -4, 0};
    Object* knife = Box("Knife", {0, 0}, kKinematic, {0.2f, 0.6f}, spawn);
    auto* shape = knife->GetComponent<BoxCollider2D>();
    shape->enabled(false);
    Rb(knife).mass(mass);
    // Lets the kinematic body stand in the world without a shape, so the throw acts on a body that
    // already exists.
    Frames(2);
    // The throw: shape on, dynamic, one impulse.
    shape->enabled(true);
    // Must come before the force: Box2D ignores impulses on a body that is not dynamic.
    Rb(knife).isKinematic(false);
    Rb(knife).AddForce({0, 8}, ForceMode2D::Impulse);
    // Impulse over mass: 8 / 0.5 = 16, 8 / 1 = 8 and 8 / 4 = 2, readable before the next step
    // runs.
    EXPECT_NEAR(Rb(knife).velocity().y, 8 / mass, 1e-4) << "at once";
    Frames(1);
    // The re-enabled shape joins the body during this step. It must not replace the mass that was
    // set, or the speed would no longer be 8 / mass.
    EXPECT_NEAR(Rb(knife).velocity().y, 8 / mass, 1e-4) << "after its shape joined the body";
    EXPECT_EQ(knife->parent(), spawn) << "a flying knife stays where it was parented";
    // One step from the spawn point at -4: with mass 0.5 that is -4 + 16 / 60, about -3.733.
    EXPECT_NEAR(knife->position().y, -4 + 8 / mass * kDt, 1e-4);
  }
}

TEST_F(RigidbodyTest, KinematicChildFollowsItsParentAndCollidesThere) {
  Object* holder = CreateObject("Holder");
  Object* child = Box("Child", {1, 0}, kKinematic, {0.2f, 0.6f}, holder);
  Frames(1);
  holder->localPosition = {5, 0, 0};
  holder->localRotation = 90;
  Frames(1);
  // The child sits at (1, 0) in the holder. Turned by 90 degrees that is (0, 1), and moved by (5,
  // 0) it becomes (5, 1).
  EXPECT_NEAR(Rb(child).position().x, 5, 1e-4);
  EXPECT_NEAR(Rb(child).position().y, 1, 1e-4);
  EXPECT_NEAR(Rb(child).rotation(), 90, 1e-3);

  // One box falls over the child's new place and one over its old place, so a shape left behind at
  // (1, 0) would catch the second.
  Object* overNewPlace = Box("OverNewPlace", {5, 3}, kDynamic, {0.2f, 0.2f});
  Object* overOldPlace = Box("OverOldPlace", {1, 3}, kDynamic, {0.2f, 0.2f});
  ContactLog& log = Log(child);
  Frames(90);
  ASSERT_EQ(log.collisions.size(), 1u);
  EXPECT_EQ(log.collisions[0].other, "OverNewPlace");
  // The turned child is 0.2 high, so its top is at 1.1 and the box comes to rest with its centre
  // near 1.2. The other box is well below -3 after 90 frames of free fall.
  EXPECT_GT(overNewPlace->position().y, 0.5f) << "it landed on the child";
  EXPECT_LT(overOldPlace->position().y, -3.0f) << "nothing is left where the child was";
}

TEST_F(RigidbodyTest, DynamicBodyUnderATransformedParentMovesInWorldSpace) {
  Object* parent = CreateObject("Parent");
  parent->localPosition = {2, 1, 0};
  parent->localRotation = 30;
  parent->localScale = {2, 2, 1};
  Object* box = Box("Box", {0.5f, 0}, kDynamic, {0.1f, 0.1f}, parent);
  Rb(box).freezeRotation(true);
  // Local (0.5, 0) doubles to (1, 0), turns by 30 degrees to about (0.866, 0.5) and moves by (2,
  // 1) to about (2.866, 1.5). A fall along the parent's tilted axes would change x.
  const Vec2 start = box->position().xy();
  Frames(20);
  EXPECT_NEAR(box->position().x, start.x, 1e-4) << "gravity pulls straight down in the world";
  EXPECT_LT(box->position().y, start.y - 0.5f);
  EXPECT_NEAR(Rb(box).position().y, box->position().y, 1e-4);
  EXPECT_NEAR(box->rotation(), 30, 1e-3);

  // Moving the object by code teleports its body.
  box->position({-3, 7, 0});
  Frames(1);
  EXPECT_NEAR(Rb(box).position().x, -3, 1e-4);
  // The teleport keeps the velocity, so the one step after it moves the body on from 7 by its
  // current speed times dt.
  EXPECT_NEAR(Rb(box).position().y, 7 + Rb(box).velocity().y * kDt, 1e-4);
}

// Bodies written back under parents that move between steps, several under one parent and one
// under another: each object lands where its body is.
TEST_F(RigidbodyTest, BodiesUnderMovingParentsLandWhereTheirBodiesAre) {
  Object* log = CreateObject("Log");
  log->localScale = {1.5f, 1.5f, 1};
  Object* other = CreateObject("Other");
  other->localPosition = {-4, 0, 0};
  other->localRotation = -60;
  Object* boxes[] = {Box("A", {1, 0}, kDynamic, {0.1f, 0.1f}, log), Box("B", {-1, 0}, kDynamic, {0.1f, 0.1f}, log),
                     Box("C", {0, 1}, kDynamic, {0.1f, 0.1f}, other)};
  // The parents move before each step, so writing a body's pose back through a parent transform
  // from the frame before would put its object in the wrong place.
  for (int frame = 0; frame < 30; ++frame) {
    log->localRotation += 12;
    log->localPosition.x += 0.05f;
    other->localRotation -= 5;
    Frames(1);
    for (Object* box : boxes) {
      const Vec2 body = Rb(box).position(), object = box->position().xy();
      EXPECT_NEAR(object.x, body.x, 1e-4) << box->name << " at frame " << frame;
      EXPECT_NEAR(object.y, body.y, 1e-4) << box->name << " at frame " << frame;
      // Compared modulo a full turn, because the log turns 360 degrees in the 30 frames and the
      // two angles may differ by whole turns.
      EXPECT_NEAR(std::remainder(box->rotation() - Rb(box).rotation(), 360.0f), 0, 1e-2)
          << box->name << " at frame " << frame;
    }
  }
}

// A resting dynamic body goes wherever code puts its object between two steps, directly or by
// moving what it hangs from, even right after the body wrote its own pose back.
TEST_F(RigidbodyTest, ADynamicBodyGoesWhereCodePutsItsObject) {
  const struct Case {
    const char* what;
    std::function<void(Object& box, Object& parent, Object& other)> move;
  } cases[] = {
      {"the box moved", [](Object& box, Object&, Object&) { box.localPosition.x += 0.5f; }},
      {"the box turned", [](Object& box, Object&, Object&) { box.localRotation += 30; }},
      {"the box scaled",
       [](Object& box, Object&, Object&) {
         box.localScale = {2, 2, 1};
       }},
      {"the parent moved", [](Object&, Object& parent, Object&) { parent.localPosition.y -= 1; }},
      {"the parent turned", [](Object&, Object& parent, Object&) { parent.localRotation += 45; }},
      {"moved under another parent", [](Object& box, Object&, Object& other) { box.SetParent(&other, false); }},
      {"moved to the scene root", [](Object& box, Object&, Object&) { box.SetParent(nullptr, false); }},
  };
  for (const Case& c : cases) {
    Restart();
    Object* parent = CreateObject("Parent");
    parent->localPosition = {1, 2, 0};
    Object* other = CreateObject("Other");
    other->localPosition = {-3, 0, 0};
    Object* box = Box("Box", {0.5f, 0}, kDynamic, {0.1f, 0.1f}, parent);
    // Without gravity or spin the body rests, so any change of pose in the step comes from the
    // move alone.
    Rb(box).gravityScale(0);
    Rb(box).freezeRotation(true);
    Frames(2);  // the body has written its pose back
    c.move(*box, *parent, *other);
    // The pose right after the move and before the step is the one the body has to take over.
    const Vec2 placed = box->position().xy();
    const Affine world = box->LocalToWorld();
    Frames(1);
    EXPECT_NEAR(Rb(box).position().x, placed.x, 1e-4) << c.what;
    EXPECT_NEAR(Rb(box).position().y, placed.y, 1e-4) << c.what;
    // The shape follows too: a 0.1 box's width in the world.
    const float width = 0.1f * (std::abs(world.a) + std::abs(world.c));
    // The bounds are axis-aligned, so a turned box is wider: a turn of 45 degrees gives 0.1 *
    // (0.707 + 0.707), about 0.141. Scaling by 2 gives 0.2.
    EXPECT_NEAR(box->GetComponent<BoxCollider2D>()->bounds().w, width, 1e-3) << c.what;
  }
}

// A body written back under an object whose own body is written in the same step, after one
// sibling and before another: the later one lands where its body is, and so do the bodies under
// it and beside it.
TEST_F(RigidbodyTest, BodiesUnderABodyWrittenInTheSameStepLandWhereTheirBodiesAre) {
  Object* cart = CreateObject("Cart");
  cart->localPosition = {0, 2, 0};
  cart->localRotation = 20;
  Box("Early", {1, 0}, kDynamic, {0.1f, 0.1f}, cart);  // its body comes before the cart's
  // The cart gets its rigidbody after Early and before the other children, which puts its body
  // between theirs. At 90 degrees a second it turns 1.5 degrees a step, so its children's local
  // poses have to be worked out against a parent that is itself changing.
  cart->AddComponent<Rigidbody2D>()->angularVelocity(90);
  cart->AddComponent<BoxCollider2D>()->size = {0.1f, 0.1f};
  Object* late = Box("Late", {-1, 0}, kDynamic, {0.1f, 0.1f}, cart);
  // A body two levels down: its parent Late is itself written back in the same step.
  Object* below = Box("Below", {0, 1}, kDynamic, {0.1f, 0.1f}, late);
  Object* beside = Box("Beside", {0, -1}, kDynamic, {0.1f, 0.1f}, cart);
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    // Early only sets the order and is not compared.
    for (Object* box : {cart, late, below, beside}) {
      const Vec2 body = Rb(box).position(), object = box->position().xy();
      EXPECT_NEAR(object.x, body.x, 1e-4) << box->name << " at frame " << frame;
      EXPECT_NEAR(object.y, body.y, 1e-4) << box->name << " at frame " << frame;
    }
  }
}

}  // namespace
}  // namespace physics_test

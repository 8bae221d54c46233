/*
 * Checks particle systems by stepping engine time and looking at particle counts, particle state
 * or rendered pixels. Most tests make a system, set its ranges, call Play and then advance by
 * frames or seconds at 60 frames a second. Ranges with equal ends take chance out of a test; where
 * the spread itself matters, the bounds are loose or the random seed is fixed. Play adds one burst
 * of count particles each time it is called.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using testing_support::kBlue;
using testing_support::kRed;
using testing_support::PixelAt;

namespace {

class ParticleSystemTest : public testing_support::RenderTest {
 protected:
  // Turns playOnAwake off, so the only bursts are those a test asks for. Tests about automatic
  // play create the component directly and keep the default.
  ParticleSystem* AddSystem(const char* name, Object* parent = nullptr) {
    auto* ps = CreateObject(name, parent)->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    return ps;
  }
};

TEST_F(ParticleSystemTest, BurstEmitsCountAndParticlesLiveTheirLifetime) {
  auto* ps = AddSystem("burst");
  ps->count = 30;
  // Equal ends give every particle the same life: 0.5 seconds is 30 frames.
  ps->lifetime = {0.5f, 0.5f};
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 30);
  Frames(29);
  EXPECT_EQ(ps->particleCount(), 30) << "still alive after 29 of 30 frames";
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 0) << "gone after exactly half a second";
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, LifetimesSpreadOverTheirRange) {
  auto* ps = AddSystem("burst");
  ps->count = 200;
  ps->lifetime = {0.2f, 0.6f};
  ps->Play();
  Seconds(0.4);
  // Lives are spread from 0.2 to 0.6 seconds, so at 0.4 about half of the 200 should remain. The
  // bounds are wide enough for chance, yet a range collapsed to either end would fall outside
  // them.
  EXPECT_GT(ps->particleCount(), 40);
  EXPECT_LT(ps->particleCount(), 160);
  Seconds(0.2);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakeBurstsOnceUnlessPlayedByHand) {
  auto* ps = CreateObject("auto")->AddComponent<ParticleSystem>();
  ps->count = 10;
  ps->lifetime = {5, 5};
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 10) << "played on its first frame";
  auto* copy = CreateObject("copy")->AddComponent<ParticleSystem>();
  copy->count = 10;
  copy->lifetime = {5, 5};
  // Played before the object has had its first frame, so the automatic burst must notice and stay
  // away.
  copy->Play();
  // Gives the first frame time to pass; a second burst would show as 20.
  Frames(2);
  EXPECT_EQ(copy->particleCount(), 10) << "played by hand: no second burst on Start";
  copy->Play();
  EXPECT_EQ(copy->particleCount(), 20) << "a later Play adds a burst";
}

TEST_F(ParticleSystemTest, SubEmittersBurstWithTheirParent) {
  auto* parent = CreateObject("splat")->AddComponent<ParticleSystem>();  // plays on its first frame
  parent->count = 5;
  parent->lifetime = {5, 5};
  // The sub-emitters keep playOnAwake as well, so counts of exactly 7 and 9 also show that none
  // bursts once for its parent and again for itself.
  for (int count : {7, 9}) {
    auto* sub = CreateObject("chips", &parent->gameObject())->AddComponent<ParticleSystem>();
    sub->count = count;
    sub->lifetime = {5, 5};
    parent->AddSubEmitter(sub);
  }
  Frames(1);
  EXPECT_EQ(parent->particleCount(), 5);
  EXPECT_EQ(parent->subEmitter(0)->particleCount(), 7);
  EXPECT_EQ(parent->subEmitter(1)->particleCount(), 9);
  // An index past the last sub-emitter gives null.
  EXPECT_EQ(parent->subEmitter(2), nullptr);
}

TEST_F(ParticleSystemTest, StopActionDestroysTheObjectOnceEveryParticleIsGone) {
  auto* parent = AddSystem("splat");
  parent->count = 5;
  parent->lifetime = {0.2f, 0.2f};
  parent->stopAction = ParticleStopAction::Destroy;
  auto* sub = AddSystem("chips", &parent->gameObject());
  sub->count = 5;
  sub->lifetime = {0.5f, 0.5f};
  parent->AddSubEmitter(sub);
  // The Ref turns false once the object is destroyed, so it can be tested where a plain pointer
  // would dangle.
  Ref<Object> obj(&parent->gameObject());
  Seconds(0.3);
  EXPECT_TRUE(obj) << "not yet played: nothing to finish";
  parent->Play();
  // The parent's own particles ended at 0.2 seconds, while the sub-emitter's last until 0.5.
  Seconds(0.3);
  EXPECT_TRUE(obj) << "the sub-emitter's particles still live";
  // Now 0.55 seconds after Play, past the longest life.
  Seconds(0.25);
  EXPECT_FALSE(obj) << "removed after the last particle";
}

TEST_F(ParticleSystemTest, EmissionFollowsDirectionSpreadAndGravity) {
  auto* ps = AddSystem("jet");
  // The object's turn adds to the emission direction: 90 + 0 degrees at speed 2 gives the velocity
  // (0, 2).
  ps->gameObject().localRotation = 90;
  ps->count = 20;
  ps->lifetime = {5, 5};
  ps->startSpeed = {2, 2};
  ps->directionDegrees = 0;  // along the object's x axis, which is turned to point up
  ps->spreadDegrees = 0;
  ps->Play();
  for (const auto& p : ps->particles()) {
    EXPECT_NEAR(p.velocity.x, 0, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 2, 1e-4f);
  }
  // Drops the first burst, so that the particle read below comes from the new settings.
  ps->Clear();
  ps->gravity = {0, -10};
  ps->startSpeed = {0, 0};
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 20) << "a cleared system plays again at once";
  // Each step adds gravity to the velocity first and then moves the particle, so the fall is 10 /
  // 3600 * (1 + 2 + ... + 60) = 10 / 3600 * 1830, about 5.083.
  Seconds(1);
  // Semi-implicit Euler over 60 steps falls a little further than 5.
  EXPECT_NEAR(ps->particles().front().position.y, -5.08f, 0.01f);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameBurst) {
  auto burst = [&] {
    // Both calls start from the same seed; without it the second burst would go on from where the
    // first left the random sequence.
    Random::InitState(99);
    auto* ps = AddSystem("b");
    ps->count = 8;
    ps->startSpeed = {1, 3};
    ps->startRotation = {0, 360};
    ps->Play();
    Frames(3);
    std::vector<float> values;
    // Three values for each of 8 particles make the 24 expected below. They are compared exactly,
    // since equal draws and equal steps must give equal floats.
    for (const auto& p : ps->particles()) values.insert(values.end(), {p.position.x, p.position.y, p.rotation});
    DestroyImmediate(&ps->gameObject());
    return values;
  };
  const auto first = burst();
  EXPECT_EQ(first.size(), 24u);
  EXPECT_EQ(first, burst());
}

// Two copies of one template share the material; a texture swap shows on both.
TEST_F(ParticleSystemTest, SharedMaterialTextureSwapChangesEverySystem) {
  CreateObject("cam")->AddComponent<Camera>();
  auto material = std::make_shared<ParticleMaterial>();
  material->mainTexture = "Sprites/red";
  // The pointer is captured by value, so every copy made from the template holds the same material
  // object and not a duplicate.
  Prefab splat("Splat", [material](Object& o) {
    auto* ps = o.AddComponent<ParticleSystem>();
    ps->material = material;
    ps->count = 1;
    // Long enough for the same particles to be alive in both pictures, so a change of colour can
    // only come from the material.
    ps->lifetime = {10, 10};
    ps->startSpeed = {0, 0};
    ps->startSize = ps->endSize = {1, 1};
  });
  Instantiate(splat, Vec3{-1, 0, 0}, 0);
  Instantiate(splat, Vec3{1, 0, 0}, 0);
  auto shot = Shot("red");
  // At 80 points a unit the copies at x -1 and 1 are centred on 225 - 80 = 145 and 225 + 80 = 305.
  EXPECT_EQ(PixelAt(shot.get(), 145, 400), kRed);
  EXPECT_EQ(PixelAt(shot.get(), 305, 400), kRed);
  material->mainTexture = "Sprites/blue";
  shot = Shot("blue");
  EXPECT_EQ(PixelAt(shot.get(), 145, 400), kBlue) << "first copy";
  EXPECT_EQ(PixelAt(shot.get(), 305, 400), kBlue) << "second copy";
}

TEST_F(ParticleSystemTest, ColourAndSizeChangeOverLife) {
  // Over black, the shown brightness equals the particle's opacity, which makes the fade readable
  // from one pixel.
  CreateObject("cam")->AddComponent<Camera>()->backgroundColor = Color::Black();
  auto* ps = AddSystem("fade");
  ps->count = 1;
  ps->lifetime = {1, 1};
  ps->startSpeed = {0, 0};
  ps->startSize = {2, 2};
  ps->endSize = {0, 0};
  ps->startColor = Color::Hex(0xffffff);
  ps->endColor = Color::Hex(0xffffff, 0);
  ps->Play();
  // This is 29 frames, one short of half the life; the picture taken next is the one expected to
  // show the half-way state.
  Seconds(0.5 - 1.0 / 60);
  auto shot = Shot();  // half-way: 1 unit wide (80 points), half transparent
  const auto centre = PixelAt(shot.get(), 225, 400);
  // White at half opacity over black is about 128 in each channel; the tolerance of 4 allows for
  // rounding.
  EXPECT_TRUE(centre.Near({128, 128, 128, 255}, 4)) << "expected half white, got " << centre;
  // The quad now reaches 40 points from its centre, so 45 is outside it. At its starting size of 2
  // units it would reach 80 and cover this pixel.
  EXPECT_EQ(PixelAt(shot.get(), 225 + 45, 400), (testing_support::Rgba{0, 0, 0, 255})) << "outside the shrunk quad";
}

}  // namespace

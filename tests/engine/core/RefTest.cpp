#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

struct Counter : Component {
  int value = 0;
};

using RefTest = testing_support::EngineTest;

TEST_F(RefTest, AHandleReadsEmptyOnceItsObjectIsDestroyed) {
  Object* obj = CreateObject("held");
  Ref<Object> object(obj);
  Ref<Counter> counter(obj->AddComponent<Counter>());
  ASSERT_TRUE(object && counter);
  counter->value = 3;
  EXPECT_EQ(counter->value, 3);
  DestroyImmediate(obj);
  EXPECT_FALSE(object);
  EXPECT_FALSE(counter);
  EXPECT_EQ(counter.get(), nullptr);
}

#ifndef NDEBUG
TEST_F(RefTest, UsingAnEmptyHandleStopsADebugBuild) {
  Object* obj = CreateObject("gone");
  Ref<Counter> counter(obj->AddComponent<Counter>());
  Ref<Object> object(obj);
  DestroyImmediate(obj);
  Frames(1);  // the memory is reclaimed
  EXPECT_DEATH((void)counter->value, "Ref used while empty");
  EXPECT_DEATH((void)object->name, "Ref used while empty");
  EXPECT_DEATH((void)Ref<Counter>()->value, "Ref used while empty");
}
#else
// A release build goes on with an inert stand-in that belongs to no world.
TEST_F(RefTest, UsingAnEmptyHandleReachesAnInertStandIn) {
  Object* obj = CreateObject("gone");
  Ref<Counter> counter(obj->AddComponent<Counter>());
  Ref<Object> object(obj);
  DestroyImmediate(obj);
  Frames(1);
  EXPECT_EQ(object->name, "(destroyed)");
  EXPECT_EQ(object->world(), nullptr);
  counter->value = 5;  // kept by the stand-in every empty Ref<Counter> shares; nothing live is touched
  EXPECT_EQ(counter->gameObject().name, "(destroyed)");
  EXPECT_EQ(world().ObjectCount(), 0u);
}
#endif

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"

namespace engine {
namespace {

struct Owner {
  Lifetime life;
  const Lifetime& LifetimeToken() const { return life; }
};

// Every way a subscription ends: its connection goes or is reset (also when the event went
// first), its owner is destroyed, or it is removed by id.
TEST(EventTest, SubscriptionsEndThemselves) {
  int connected = 0, owned = 0, byId = 0;
  auto event = std::make_unique<Event<int>>();
  std::optional<Event<int>::Connection> connection = event->Connect([&](int v) { connected += v; });
  auto owner = std::make_unique<Owner>();
  event->AddListener(owner.get(), [&](int v) { owned += v; });
  const int id = event->AddListener([&](int v) { byId += v; });

  event->Invoke(1);
  EXPECT_EQ(connected + owned + byId, 3);

  connection.reset();
  owner.reset();
  event->RemoveListener(id);
  event->Invoke(10);
  EXPECT_EQ(connected, 1) << "the connection went";
  EXPECT_EQ(owned, 1) << "the owner went";
  EXPECT_EQ(byId, 1) << "removed by id";
  EXPECT_EQ(event->ListenerCount(), 0u);

  auto outlives = event->Connect([&](int) { ++connected; });
  EXPECT_TRUE(outlives.connected());
  event.reset();
  EXPECT_FALSE(outlives.connected());
  outlives.reset();  // the event went first: nothing to remove, nothing touched
}

TEST(EventTest, AMovedConnectionKeepsItsListenerAndACopiedEventItsListeners) {
  int calls = 0;
  Event<> event;
  Event<>::Connection moved;
  {
    Event<>::Connection first = event.Connect([&] { ++calls; });
    moved = std::move(first);
    EXPECT_FALSE(first.connected());  // NOLINT(bugprone-use-after-move): a moved-from connection is empty
  }
  Event<> copy = event;
  event.Invoke();
  copy.Invoke();
  EXPECT_EQ(calls, 2);
  moved.reset();
  event.Invoke();
  copy.Invoke();
  EXPECT_EQ(calls, 3) << "the copy keeps its own listener; the connection ends the original's";
}

// A listener may change the list while it runs: its own connection ended, a later listener
// removed, one added, another's owner destroyed. The call goes on over the list it began with
// (less the listeners whose owners are gone by their turn); the changes hold from the next call.
TEST(EventTest, ChangesMadeDuringACallHoldFromTheNextCall) {
  Event<> event;
  std::string order;
  auto owner = std::make_unique<Owner>();
  Event<>::Connection self;
  int laterId = 0;
  self = event.Connect([&] {
    order += 'a';
    self.reset();
    event.RemoveListener(laterId);
    event.AddListener([&] { order += 'n'; });
    owner.reset();
  });
  event.AddListener(owner.get(), [&] { order += 'o'; });
  laterId = event.AddListener([&] { order += 'l'; });
  event.Invoke();
  EXPECT_EQ(order, "al") << "the first call: the removed listener still runs, the owned one's owner is gone";
  EXPECT_EQ(event.ListenerCount(), 1u) << "only the added listener is left";
  order.clear();
  event.Invoke();
  EXPECT_EQ(order, "n");
}

}  // namespace
}  // namespace engine

/*
 * Queues touching collider pairs while Box2D steps and hands them over afterwards: BeginContact
 * fills _pairs, Take empties it.
 */
#include "engine/physics/detail/ContactBuffer.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "engine/physics/Collider2D.h"

namespace engine {

namespace {

Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

}  // namespace

void ContactBuffer::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  // Fixtures that carry no collider are not reported.
  if (!a || !b) return;
  // Continuous collision can report a pair again within the same step; it began once.
  const bool seen = std::any_of(_pairs.begin(), _pairs.end(),
                                [&](const ContactPair& p) { return (p.a == a && p.b == b) || (p.a == b && p.b == a); });
  if (seen) return;
  _pairs.push_back({a, b, fa->IsSensor() || fb->IsSensor()});
}

std::vector<ContactPair> ContactBuffer::Take() {
  std::vector<ContactPair> out;
  // Swapping leaves the queue empty for the next step while the caller walks its own list.
  out.swap(_pairs);
  return out;
}

}  // namespace engine

// Shared by the tween tests: readable vectors in failure messages and the frame a callback ran.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace engine {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace engine

namespace testing_support {

inline ::testing::AssertionResult Near(engine::Vec3 got, engine::Vec3 expected, float tolerance = 1e-4f) {
  const engine::Vec3 d = got - expected;
  if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << ::testing::PrintToString(expected) << ", got "
                                       << ::testing::PrintToString(got);
}

// A stand-in for a sprite's opacity.
class Alpha : public engine::Component {
 public:
  float value = 1;
};

// Frame numbers at which a callback ran.
struct FrameLog {
  std::vector<uint64_t> frames;
  auto Recorder() {
    return [this] { frames.push_back(engine::Time::frameCount()); };
  }
};

}  // namespace testing_support

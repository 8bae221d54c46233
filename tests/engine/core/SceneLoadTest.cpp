// A scene built in parts: the parts run in order after the builder, and the load's listeners
// only once the last is built, whether the load runs them in one go or one a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

TEST(SceneLoadTest, LaterPartsAreBuiltInOrderBeforeTheLoadCountsAsDone) {
  struct Mode {
    const char* name;
    bool inPasses;
    std::string afterLoad;  // what is built when ApplyPendingLoad returns
    int passes;             // BuildNextPart calls that leave more to do
  } modes[] = {
      {"in one go", false, "b123L", 0},
      {"one part a pass", true, "b", 2},
  };
  for (const Mode& mode : modes) {
    Runtime runtime;
    std::string built;
    SceneManager::RegisterScene("Parts", 0, [&built] {
      built += "b";
      SceneManager::BuildLater([&built] {
        built += "1";
        SceneManager::BuildLater([&built] { built += "3"; });  // queued behind part 2
      });
      SceneManager::BuildLater([&built] { built += "2"; });
    });
    auto listening = SceneManager::sceneLoaded().Connect([&built](const std::string&) { built += "L"; });
    SceneManager::LoadScene("Parts");
    if (mode.inPasses) SceneManager::BuildInPasses();
    EXPECT_TRUE(SceneManager::ApplyPendingLoad()) << mode.name;
    EXPECT_EQ(built, mode.afterLoad) << mode.name;
    int passes = 0;
    while (SceneManager::BuildNextPart()) ++passes;
    EXPECT_EQ(passes, mode.passes) << mode.name;
    EXPECT_EQ(built, "b123L") << mode.name;
    EXPECT_FALSE(SceneManager::BuildNextPart()) << mode.name << ": nothing is left once the load is done";

    // Passes are for one load only: the next builds whole at once.
    built.clear();
    SceneManager::LoadScene("Parts");
    EXPECT_TRUE(SceneManager::ApplyPendingLoad()) << mode.name;
    EXPECT_EQ(built, "b123L") << mode.name;
  }
}

}  // namespace
}  // namespace engine

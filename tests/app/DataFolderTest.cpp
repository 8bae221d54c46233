/*
 * Checks how the program picks the folder it reads its data from, first in two steps and then end
 * to end. DataCandidates turns the --data value, the executable's folder and the source tree into
 * an ordered list of paths; FindDataFolder takes the first one that holds what the game needs, or
 * gives an error text. Both are called directly on folders built in a SplinterRun's directory,
 * while the last test starts the real binary from two layouts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/DataFolder.h"
#include "engine/core/SourceDir.h"
#include "tests/app/SplinterRun.h"
#include "tests/support/SplinterBinary.h"

namespace fs = std::filesystem;

namespace {

TEST(DataFolderTest, LooksBesideTheInstallThenInTheSourceTreeOnlyFromABuildFolder) {
  app_test::SplinterRun run;
  const fs::path build = run.dir / "build", installed = run.dir / "usr" / "bin";
  fs::create_directories(build);
  fs::create_directories(installed);
  // CMakeCache.txt marks the build folder; installed gets none, so its list leaves the source tree
  // out.
  std::ofstream(build / "CMakeCache.txt") << "#\n";
  const fs::path source = "/src/splinter";
  using Paths = std::vector<fs::path>;
  EXPECT_EQ(app::DataCandidates("", installed, source), (Paths{run.dir / "usr" / "share" / "splinter"}))
      << "installed: the source tree is not looked at";
  EXPECT_EQ(app::DataCandidates("", build, source), (Paths{run.dir / "share" / "splinter", source}))
      << "in a build folder the source tree comes after the install layout";
  EXPECT_EQ(app::DataCandidates("/my/data", build, source), (Paths{"/my/data"})) << "--data alone";
}

TEST(DataFolderTest, TheFirstFolderWithReadableDataWinsAndAMissOnesNamesEvery) {
  app_test::SplinterRun run;
  const fs::path empty = run.dir / "empty", noArt = run.dir / "noart", good = run.dir / "good";
  for (const fs::path& root : {empty, noArt, good}) fs::create_directories(root);
  // Each folder gets one step further than the one before: gone is never made, empty lacks
  // data/config.json, noArt has that but no assets/, and good has both.
  for (const fs::path& root : {noArt, good}) {
    fs::create_directories(root / "data");
    std::ofstream(root / "data" / "config.json") << "{}";
  }
  fs::create_directories(good / "assets");
  std::string error;
  EXPECT_EQ(app::FindDataFolder({run.dir / "gone", empty, noArt, good}, error), good);
  EXPECT_EQ(app::FindDataFolder({run.dir / "gone", empty, noArt}, error), std::nullopt);
  for (const std::string& said : {(run.dir / "gone").string() + " (no such folder)",
                                  empty.string() + " (no data/config.json)", noArt.string() + " (no assets/ folder)"})
    EXPECT_NE(error.find(said), std::string::npos) << "expected \"" << said << "\" in: " << error;
}

// The real binary, copied out of its build folder: alone it names where it looked and stops; in
// the installed layout it plays.
TEST(DataFolderTest, ACopiedBinaryFindsItsDataOnlyInTheInstalledLayout) {
  app_test::SplinterRun run;
  const fs::path bin = run.dir / "prefix" / "bin", share = run.dir / "prefix" / "share" / "splinter";
  fs::create_directories(bin);
  fs::copy_file(SplinterBinary(), bin / "splinter");
  const std::string args =
      " --headless --frames 2 --profile " + (run.dir / "p").string() + " --cache '' 2>" + (run.dir / "err").string();
  const auto exitCode = [&] {
    // system() returns a wait status, not the exit code; an abnormal end becomes -1, which equals
    // neither 2 nor 0.
    const int status = std::system(((bin / "splinter").string() + args).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // This run has to come before share is created below, since its absence is what the message must
  // name.
  EXPECT_EQ(exitCode(), 2);
  const std::string err = app_test::SplinterRun::Read(run.dir / "err");
  EXPECT_NE(err.find(share.lexically_normal().string() + " (no such folder)"), std::string::npos) << err;
  fs::create_directories(share);
  fs::create_directory_symlink(fs::path(engine::SourceDir()) / "data", share / "data");
  fs::create_directory_symlink(fs::path(engine::SourceDir()) / "assets", share / "assets");
  EXPECT_EQ(exitCode(), 0) << app_test::SplinterRun::Read(run.dir / "err");
}

}  // namespace

// Bad design data is refused with one DataError naming the file, the entry and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/SourceDir.h"
#include "game/core/DataError.h"
#include "game/core/GameSettings.h"
#include "game/level/LevelData.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path SourceDir() { return engine::SourceDir(); }

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which then fails
// in the JSON parse.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own scratch directory and turns a loader's DataError into text, so that
// tests can compare messages. The directory is made before the test body and removed after it.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's files.
    dir = fs::temp_directory_path() / ("splinter-data-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended early may have left under the same name.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The message of the DataError `load` raises, or "no error".
  template <class Load>
  static std::string ErrorOf(Load load) {
    // Only DataError is caught. Any other exception leaves this function and fails the test, so a
    // loader that leaks a JSON or filesystem error is noticed.
    try {
      load();
    } catch (const game::DataError& e) {
      return e.what();
    }
    return "no error";
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. Writing the same name again replaces the earlier content. The
  // name matters, because error messages start with it.
  fs::path WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  fs::path dir;
};

// One change to the good level data and the message it must cause. The value is a json so that a
// row can also put in a wrong type, a null or a whole list.
struct Edit {
  const char* pointer;  // where in levels.json
  json value;
  const char* expected;  // part of the message: the entry and field, and what is wrong
};

TEST_F(DataFileTest, BadLevelValuesAreRefusedNamingEntryAndField) {
  // Starting from the real data means that the single edit is the only reason a load can fail.
  const json good = json::parse(ReadText(SourceDir() / "data" / "levels.json"));
  // The large totalKnife values catch a check made after narrowing: 4294967297 is 2^32 + 1 and
  // -4294967295 is -2^32 + 1, so both become 1 in 32 bits and would pass as within 1 to 30. The
  // value 1e300 does not fit a float, while 1e38 does and must still be refused by the range.
  // "Sprites/../../x" starts inside assets/ but its second ".." climbs out. The single rotation
  // entry with z 0 is well formed, yet the log would never turn.
  const Edit edits[] = {
      {"/circlePrefabs/0", 5, "circlePrefabs[0]: must be an object"},
      {"/circlePrefabs/0/name", 5, "circlePrefabs[0]: \"name\" must be a non-empty text"},
      {"/circlePrefabs/0/name", nullptr, "circlePrefabs[0]: \"name\" must be a non-empty text"},
      {"/circlePrefabs/3/totalKnife", 4294967297ULL, "circlePrefabs[3]: \"totalKnife\" must lie between 1 and 30"},
      {"/circlePrefabs/3/totalKnife", -4294967295LL, "\"totalKnife\" must lie between 1 and 30"},
      {"/circlePrefabs/3/totalKnife", 18446744073709551615ULL, "\"totalKnife\" must lie between 1 and 30"},
      {"/circlePrefabs/3/totalKnife", 5.5, "\"totalKnife\" must be a whole number"},
      {"/circlePrefabs/0/RandomRotation/0/curve", "light:1junk", "\"curve\" must name a curve"},
      {"/circlePrefabs/0/RandomRotation/0/curve", "light:", "\"curve\" must name a curve"},
      {"/circlePrefabs/0/RandomRotation/0/curve", "light:-1", "\"curve\" must name a curve"},
      {"/circlePrefabs/0/RandomRotation/0/curve", 3, "RandomRotation[0]: \"curve\" must be a non-empty text"},
      {"/circlePrefabs/0/RandomRotation/0/time", 1e300, "\"time\" must lie between"},
      {"/circlePrefabs/0/RandomRotation/0/z", -1e38, "\"z\" must lie between"},
      {"/circlePrefabs/0/RandomRotation/0", "x", "RandomRotation[0]: must be an object"},
      {"/circlePrefabs/0/RandomLevels/0/applePosibility", 1.5, "\"applePosibility\" must lie between 0 and 1"},
      {"/circlePrefabs/0/RandomLevels/0/AppleAngles", json::array({"a"}), "\"AppleAngles[0]\" must be a number"},
      {"/circlePrefabs/0/RandomLevels/0/AppleAngles", json(std::vector<int>(13, 0)), "\"AppleAngles\" holds more"},
      {"/circlePrefabs/0/RandomLevels", 7, "\"RandomLevels\" must be a list"},
      {"/curves/light/0/keys/0/2", 1e38, "curves.light[0]: \"keys[0] inTangent\" must lie between"},
      {"/curves/light/0/keys/1/3", -1e38, "\"keys[1] outTangent\" must lie between"},
      {"/curves/normal/1/keys/0/1", 1e20, "\"keys[0] value\" must lie between"},
      {"/curves/normal/1/keys/0", json::array({0, 0}), "\"keys[0]\" must be [time, value"},
      {"/curves/light", 5, "curves: \"light\" must be a list"},
      {"/circleWidthByScreen", "wide", "\"circleWidthByScreen\" must be a number"},
      {"/backgrounds/0", "/any/where", "backgrounds[0]: \"picture\" must stay inside assets/"},
      {"/backgrounds/0", "Sprites/../../x", "must stay inside assets/"},
      {"/backgrounds/0", std::string(300, 'a'), "\"picture\" is longer than"},
      {"/circlePrefabs/0/picture", std::string(250, 'a') + "/x", "circlePrefabs[0]: \"picture\" is longer than"},
      {"/circlePrefabs/0/picture", "Sprites/0/1\n", "\"picture\" may hold"},
      {"/circlePrefabs/0/picture", "Sprites/0/nothing", "names a picture that is not in assets/"},
      {"/BossPrefabs/0/Bossname", 5, "BossPrefabs[0]: \"Bossname\" must be a non-empty text"},
      {"/BossPrefabs/0/picture", nullptr, "BossPrefabs[0]: \"picture\" must be a picture path"},
      {"/BossPrefabs", json::object(), "\"BossPrefabs\" must be a list"},
      {"/circlePrefabs/0/RandomRotation", json::array(), "\"RandomRotation\" needs at least 1 entries"},
      {"/circlePrefabs/1/RandomRotation", json::parse(R"([{"time": 1, "z": 0, "curve": "light:0"}])"),
       "circlePrefabs[1]: \"RandomRotation\" never turns the log"},
      {"/curves/light/0/keys", json::parse("[[0, 0, 0, 0]]"), "curves.light[0]: \"keys\" needs at least 2 entries"},
      {"/circlePrefabs/2/totalKnif", 5, "does not know (misspelt?): \"circlePrefabs[2].totalKnif\""},
      {"/curves/normal/0/nmae", "x", "\"curves.normal[0].nmae\""},
      {"/circlePrefabs/0/RandomLevels/1/apple", 1, "\"circlePrefabs[0].RandomLevels[1].apple\""},
  };
  for (const Edit& edit : edits) {
    // A fresh copy for each row keeps one edit from hiding or causing the error of the next.
    json bad = good;
    // Indexing by pointer adds a member that is absent, so the misspelt keys, such as totalKnif,
    // land beside the correct ones and test the unknown-key check rather than a missing field.
    bad[json::json_pointer(edit.pointer)] = edit.value;
    const fs::path file = WriteFile("levels.json", bad.dump());
    // Only the JSON comes from the scratch directory. The pictures are looked up in the real
    // assets, so the untouched picture paths still resolve.
    const std::string error = ErrorOf([&] { game::LevelData::Load(file, SourceDir() / "assets"); });
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the file name, while the expected part may stand anywhere.
    EXPECT_TRUE(error.rfind("levels.json: ", 0) == 0 && error.find(edit.expected) != std::string::npos)
        << edit.pointer << " = " << edit.value.dump().substr(0, 60) << "\n  expected: " << edit.expected
        << "\n  got: " << error;
  }
  // The good data still loads.
  EXPECT_EQ(ErrorOf([&] { game::LevelData::Load(SourceDir() / "data" / "levels.json", SourceDir() / "assets"); }),
            "no error");
}

TEST_F(DataFileTest, UnreadableFilesAreRefused) {
  // A directory with a file's name exists but has no content to read, which is a different failure
  // from the absent file below.
  fs::create_directories(dir / "folder.json");
  const std::string text = ReadText(SourceDir() / "data" / "levels.json");
  // The number 6e400 is too large for a double. The JSON library reports that as an out-of-range
  // error, not a parse error, and the loader must describe both the same way. The text "[1, 2]" is
  // valid JSON of the wrong shape, and the half file stops before its outer object is closed.
  const std::pair<std::string, const char*> files[] = {
      {"6e400", "is not valid JSON"},
      {"{\"circleWidthByScreen\": 1e400}", "is not valid JSON"},
      {"", "is not valid JSON"},
      {"[1, 2]", "must be an object"},
      {text.substr(0, text.size() / 2), "is not valid JSON"},
  };
  for (const auto& [content, expected] : files) {
    const fs::path file = WriteFile("levels.json", content);
    const std::string error = ErrorOf([&] { game::LevelData::Load(file, SourceDir() / "assets"); });
    EXPECT_NE(error.find(expected), std::string::npos) << content.substr(0, 40) << "\n  got: " << error;
  }
  // Both loaders must name the file they could not read. The reason is left open, so only the name
  // and the colon are compared.
  for (const fs::path& file : {dir / "folder.json", dir / "absent.json"}) {
    EXPECT_NE(
        ErrorOf([&] { game::LevelData::Load(file, SourceDir() / "assets"); }).find(file.filename().string() + ": "),
        std::string::npos);
    EXPECT_NE(ErrorOf([&] { game::GameSettings::Load(file); }).find(file.filename().string() + ": "),
              std::string::npos);
  }
}

TEST_F(DataFileTest, BadSettingsAreRefused) {
  // 4294967296 is 2^32, which becomes 0 in 32 bits and would then pass as a count between 0 and
  // 99. The unknown keys are expected in sorted order with "ad_units.baner" first, although the
  // file lists it last.
  const std::pair<const char*, const char*> files[] = {
      {R"({"lives_count": 1e400})", "config.json: is not valid JSON"},
      {R"({"lives_count": 4294967296})", "config.json: \"lives_count\" must lie between 0 and 99"},
      {R"({"lives_count": -1})", "\"lives_count\" must lie between 0 and 99"},
      {R"({"lives_count": "3"})", "\"lives_count\" must be a whole number"},
      {R"({"store_host": 5})", "\"store_host\" must be a non-empty text"},
      {R"({"application_id": null})", "\"application_id\" must be a non-empty text"},
      {R"({"store_host": "http://x"})", "\"store_host\" must start with https://"},
      {R"(7)", "config.json: must be an object"},
      {R"({"knife_unlock_price": 0})", "\"knife_unlock_price\" must lie between 1 and 1000000"},
      {R"({"knife_unlock_random_price": 2.5})", "\"knife_unlock_random_price\" must be a whole number"},
      // Every unknown key is named at once, nested ones with their path.
      {R"({"knife_unlok_price": 10, "lives_count": 2, "ad_units": {"baner": "x"}})",
       "config.json: holds keys the game does not know (misspelt?): \"ad_units.baner\", \"knife_unlok_price\""},
  };
  for (const auto& [content, expected] : files) {
    const fs::path file = WriteFile("config.json", content);
    const std::string error = ErrorOf([&] { game::GameSettings::Load(file); });
    EXPECT_NE(error.find(expected), std::string::npos) << content << "\n  got: " << error;
  }
  // A file with a single key loads, so the other settings are optional.
  EXPECT_EQ(game::GameSettings::Load(WriteFile("config.json", R"({"lives_count": 3})")).livesCount, 3);
  const auto prices = game::GameSettings::Load(WriteFile("config.json", R"({"knife_unlock_price": 300})"));
  EXPECT_EQ(prices.knifeUnlockPrice, 300);
  EXPECT_EQ(prices.knifeUnlockRandomPrice, 250) << "an absent price keeps its default";
}

}  // namespace

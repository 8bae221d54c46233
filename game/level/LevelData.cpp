/*
 * Turns the parsed level file into the records the play scene draws from, stopping at the first
 * value that breaks a rule. From checks the key names first, then reads the sizes and backgrounds,
 * the curve sets, the logs and the bosses, and ends with the wood skin pictures. The curves have
 * to be read before the logs, because each rotation step names its curve by set and position and
 * receives a copy of it. Reader joins the file's checked getters with the picture checks, and the
 * helpers report their failures through it.
 */
#include "game/level/LevelData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

#include "game/core/DataFile.h"

namespace game {

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// A picture name may only reach files below assets/.
constexpr size_t kMaxPicturePath = 200;

// Sane bounds for what the log's turns read: curve values are fractions of a step (with some
// overshoot), tangents their slopes.
constexpr double kMaxCurveValue = 3;
constexpr double kMaxCurveTangent = 20;

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes outside ASCII.
bool PictureNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '.' || c == ' ';
}

// Holds the file by reference, so a Reader must not outlive the DataFile it was made from.
struct Reader {
  const DataFile& data;
  fs::path assets;

  [[noreturn]] void Fail(const std::string& entry, const std::string& field, const std::string& problem) const {
    data.Fail(entry, field, problem);
  }
  float Number(const json& obj, const std::string& entry, const char* name, double lo, double hi) const {
    return static_cast<float>(data.Number(obj, entry, name, lo, hi));
  }
  // Returns the path as written, without an extension. The emptiness test has to come first,
  // because front() below needs at least one character.
  std::string Picture(const json& v, const std::string& entry, const char* name) const {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(entry, name, "must be a picture path");
    std::string path = v.get<std::string>();
    if (path.size() > kMaxPicturePath)
      Fail(entry, name, "is longer than " + std::to_string(kMaxPicturePath) + " characters");
    // Two dots are refused anywhere in the path, so "Sprites/a..b" fails as well as "../a".
    if (path.front() == '/' || path.find("..") != std::string::npos) Fail(entry, name, "must stay inside assets/");
    if (!std::all_of(path.begin(), path.end(), PictureNameChar))
      Fail(entry, name, "may hold letters, digits, spaces and / _ - . only: " + json(path).dump());
    // The text rules above still hold when there is no folder to look in.
    if (assets.empty()) return path;
    // With an error code the file test answers false instead of throwing, so a folder that cannot
    // be read ends in the message below, which names the entry.
    std::error_code ec;
    const bool found =
        fs::is_regular_file(assets / (path + ".svg"), ec) || fs::is_regular_file(assets / (path + ".png"), ec);
    if (!found) Fail(entry, name, "names a picture that is not in assets/: " + path);
    return path;
  }
  std::string PictureField(const json& obj, const std::string& entry, const char* name) const {
    return Picture(data.Field(obj, entry, name), entry, name);
  }
};

engine::Curve ReadCurve(const Reader& r, const json& c, const std::string& entry) {
  // One key holds the value still: a step on it would never turn the log.
  const json& keys = r.data.Array(c, entry, "keys", 2, 64);
  std::vector<engine::Keyframe> frames;
  // Below the lowest allowed time, so a first key at 0 passes the rising test.
  float last = -1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const json& k = keys[i];
    const std::string field = "keys[" + std::to_string(i) + "]";
    if (!k.is_array() || k.size() != 4) r.Fail(entry, field, "must be [time, value, inTangent, outTangent]");
    engine::Keyframe f{
        static_cast<float>(r.data.NumberValue(k[0], entry, field + " time", 0, 1)),
        static_cast<float>(r.data.NumberValue(k[1], entry, field + " value", -kMaxCurveValue, kMaxCurveValue)),
        static_cast<float>(r.data.NumberValue(k[2], entry, field + " inTangent", -kMaxCurveTangent, kMaxCurveTangent)),
        static_cast<float>(
            r.data.NumberValue(k[3], entry, field + " outTangent", -kMaxCurveTangent, kMaxCurveTangent))};
    // Compared after narrowing to float: two times that differ only beyond float precision count
    // as equal and are refused. Keys at 0, 0.5 and 0.5 fail at keys[2].
    if (f.time <= last) r.Fail(entry, field, "times must rise within 0..1");
    last = f.time;
    frames.push_back(f);
  }
  return engine::Curve(std::move(frames));
}

// "light:N" or "normal:N", N a decimal index into that set; anything else is refused.
const engine::Curve* CurveNamed(const LevelData& d, const std::string& ref) {
  // For "light:2" the colon is at 5, the kind is "light" and the digits start at 6. The result
  // points into the level data's own vector, so it holds only until that vector grows or goes
  // away; ReadLog copies the curve at once.
  const auto colon = ref.find(':');
  if (colon == std::string::npos) return nullptr;
  const std::string kind = ref.substr(0, colon);
  const auto* set = kind == "light" ? &d.LightCurves : kind == "normal" ? &d.Curves : nullptr;
  size_t index = 0;
  const char* first = ref.data() + colon + 1;
  const char* last = ref.data() + ref.size();
  const auto [end, ec] = std::from_chars(first, last, index);
  // Comparing `end` with `last` refuses trailing text such as "light:2x", and `first == last`
  // refuses "light:". With three curves in the set, index 2 is the highest accepted.
  if (!set || first == last || ec != std::errc() || end != last || index >= set->size()) return nullptr;
  return &(*set)[index];
}

// Appends to the lists in `log`, so it expects a fresh record, and `d` must already hold both
// curve sets.
void ReadLog(const Reader& r, const json& obj, const std::string& entry, const LevelData& d, LogRecord& log) {
  const DataFile& f = r.data;
  if (!obj.is_object()) r.Fail(entry, "", "must be an object");
  // The name is optional; a log without one is called by its place in the file, such as
  // "circlePrefabs[3]".
  log.name = obj.contains("name") ? f.Text(obj, entry, "name") : entry;
  log.picture = r.PictureField(obj, entry, "picture");
  log.totalKnife = f.Integer(obj, entry, "totalKnife", 1, 30);
  const json& levels = f.Array(obj, entry, "RandomLevels", 1, 100);
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string e = entry + ".RandomLevels[" + std::to_string(i) + "]";
    LevelVariation v;
    v.applePosibility = r.Number(levels[i], e, "applePosibility", 0, 1);
    // Both lists go through the same checks, each with its own limit; the limits apply to each
    // list by itself, not to their sum.
    for (auto [name, angles, most] : {std::tuple{"AppleAngles", &v.AppleAngles, size_t{12}},
                                      std::tuple{"KnifeAngles", &v.KnifeAngles, size_t{11}}}) {
      const json& list = f.Array(levels[i], e, name, 0);
      if (list.size() > most)
        r.Fail(e, name,
               "holds more than " + std::to_string(most) + " angles: the rim has 12 slots and thrown knives need one");
      for (size_t a = 0; a < list.size(); ++a)
        f.NumberValue(list[a], e, std::string(name) + "[" + std::to_string(a) + "]", -360, 360);
      // The angles are checked for range but their values are dropped: [10, 200, 310] is kept as
      // three zeros, which carry the count.
      angles->assign(list.size(), 0.0f);
    }
    log.RandomLevels.push_back(std::move(v));
  }
  const json& steps = f.Array(obj, entry, "RandomRotation", 1, 100);
  bool turns = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string e = entry + ".RandomRotation[" + std::to_string(i) + "]";
    RotationVariation v;
    v.time = r.Number(steps[i], e, "time", 0.05, 30);
    v.z = r.Number(steps[i], e, "z", -720, 720);
    const std::string ref = f.Text(steps[i], e, "curve");
    const engine::Curve* curve = CurveNamed(d, ref);
    // Fail does not return, so the pointer is not null when it is copied below.
    if (!curve) r.Fail(e, "curve", "must name a curve as light:N or normal:N, got \"" + ref + "\"");
    v.curve = *curve;
    // One step with a z other than 0 is enough; the others may hold the log still.
    turns = turns || v.z != 0;
    log.RandomRotation.push_back(std::move(v));
  }
  // A log that never turns leaves the thrown knives one slot: the stage cannot be won.
  if (!turns) r.Fail(entry, "RandomRotation", "never turns the log: every step's z is 0");
}

}  // namespace

// Made on the first call with the default sizes and empty lists. The reference is writable, so
// loaded data can be assigned to it.
LevelData& LevelData::Current() {
  static LevelData data;
  return data;
}

// The temporary DataFile lives until From returns, and the result keeps copies only, so nothing
// refers to the file afterwards.
LevelData LevelData::Load(const std::filesystem::path& file, const std::filesystem::path& assetsDir) {
  return From(DataFile(file), assetsDir);
}

LevelData LevelData::From(const DataFile& f, const std::filesystem::path& assetsDir) {
  const Reader r{f, assetsDir};
  const json& j = f.root();
  // Each row gives a place in the file and the keys it may hold, with [] standing for the elements
  // of a list. A new field has to be listed here as well as read below. The check catches a
  // misspelled optional key, such as a log's "name", which would otherwise just fall back to its
  // default. A curve's "name" is accepted but not read.
  f.RefuseUnknownKeys({
      {"", {"circleWidthByScreen", "knifeHeightByScreen", "backgrounds", "curves", "circlePrefabs", "BossPrefabs"}},
      {"curves", {"light", "normal"}},
      {"curves.light[]", {"name", "keys"}},
      {"curves.normal[]", {"name", "keys"}},
      {"circlePrefabs[]", {"name", "picture", "totalKnife", "RandomLevels", "RandomRotation"}},
      {"circlePrefabs[].RandomLevels[]", {"applePosibility", "AppleAngles", "KnifeAngles"}},
      {"circlePrefabs[].RandomRotation[]", {"time", "z", "curve"}},
      {"BossPrefabs[]", {"Bossname", "picture"}},
  });
  LevelData d;
  d.circleWidthByScreen = r.Number(j, "", "circleWidthByScreen", 0.05, 1.0);
  d.knifeHeightByScreen = r.Number(j, "", "knifeHeightByScreen", 0.02, 0.5);
  const json& bgs = f.Array(j, "", "backgrounds", 1, 100);
  for (size_t i = 0; i < bgs.size(); ++i)
    d.backgrounds.push_back(r.Picture(bgs[i], "backgrounds[" + std::to_string(i) + "]", "picture"));

  const json& curves = f.Field(j, "", "curves");
  // Fills the two sets that "light:N" and "normal:N" refer to. N is the position in the file's
  // list, so reordering the curves changes what the logs' steps refer to.
  for (auto [kind, target] : {std::pair{"light", &d.LightCurves}, std::pair{"normal", &d.Curves}}) {
    const json& list = f.Array(curves, "curves", kind, 1, 100);
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string entry = std::string("curves.") + kind + "[" + std::to_string(i) + "]";
      target->push_back(f.Guard(entry, [&] { return ReadCurve(r, list[i], entry); }));
    }
  }

  const json& logs = f.Array(j, "", "circlePrefabs", kMinTemplates, 1000);
  for (size_t k = 0; k < logs.size(); ++k) {
    const std::string entry = "circlePrefabs[" + std::to_string(k) + "]";
    // A new record for each entry, since ReadLog adds to its lists rather than replacing them.
    LogRecord log;
    f.Guard(entry, [&] { ReadLog(r, logs[k], entry, d, log); });
    d.circlePrefabs.push_back(std::move(log));
  }

  const json& bosses = f.Array(j, "", "BossPrefabs", 1, 100);
  for (size_t b = 0; b < bosses.size(); ++b) {
    const std::string entry = "BossPrefabs[" + std::to_string(b) + "]";
    BossRecord boss;
    boss.Bossname = f.Text(bosses[b], entry, "Bossname");
    if (boss.Bossname.size() > 64) r.Fail(entry, "Bossname", "is longer than 64 characters");
    // The name becomes a folder in the picture paths below, so separators and dots are kept out of
    // it.
    for (char ch : boss.Bossname)
      if (!std::isalnum(static_cast<unsigned char>(ch))) r.Fail(entry, "Bossname", "may hold letters and digits only");
    boss.picture = r.PictureField(bosses[b], entry, "picture");
    // Called for the check alone; the returned paths are dropped. A boss named "Lemon" needs
    // Sprites/Boses/Lemon/2, /3 and /4 besides its own picture.
    for (const char* part : {"/2", "/3", "/4"})
      r.Picture(json("Sprites/Boses/" + boss.Bossname + part), entry, "picture");
    d.BossPrefabs.push_back(std::move(boss));
  }
  // The wood skins that ordinary logs draw from.
  for (int n = 0; n < kSkinCount; ++n)
    for (int part = 1; part <= 4; ++part)
      r.Picture(json("Sprites/" + std::to_string(n) + "/" + std::to_string(part)), "skins", "picture");
  return d;
}

}  // namespace game

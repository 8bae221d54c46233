#include "game/level/LevelData.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "game/core/DataError.h"

namespace game {

using nlohmann::json;

namespace {

struct Reader {
  std::string file;
  std::filesystem::path assets;

  [[noreturn]] void Fail(const std::string& entry, const std::string& field, const std::string& problem) const {
    throw DataError(file, entry, field, problem);
  }
  const json& Field(const json& obj, const std::string& entry, const char* name) const {
    if (!obj.is_object()) Fail(entry, "", "must be an object");
    if (!obj.contains(name)) Fail(entry, name, "is missing");
    return obj[name];
  }
  float Number(const json& obj, const std::string& entry, const char* name, float lo, float hi) const {
    const json& v = Field(obj, entry, name);
    if (!v.is_number()) Fail(entry, name, "must be a number");
    const float f = v.get<float>();
    if (f < lo || f > hi) Fail(entry, name, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    return f;
  }
  int Integer(const json& obj, const std::string& entry, const char* name, int lo, int hi) const {
    const json& v = Field(obj, entry, name);
    if (!v.is_number_integer()) Fail(entry, name, "must be a whole number");
    const int i = v.get<int>();
    if (i < lo || i > hi) Fail(entry, name, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    return i;
  }
  std::string Picture(const json& obj, const std::string& entry, const char* name) const {
    const json& v = Field(obj, entry, name);
    if (!v.is_string() || v.get<std::string>().empty()) Fail(entry, name, "must be a picture path");
    const std::string path = v.get<std::string>();
    if (path.find("..") != std::string::npos) Fail(entry, name, "must stay inside assets/");
    if (!assets.empty() && !std::filesystem::exists(assets / (path + ".svg")) &&
        !std::filesystem::exists(assets / (path + ".png")))
      Fail(entry, name, "names a picture that is not in assets/: " + path);
    return path;
  }
  const json& Array(const json& obj, const std::string& entry, const char* name, size_t minSize) const {
    const json& v = Field(obj, entry, name);
    if (!v.is_array()) Fail(entry, name, "must be a list");
    if (v.size() < minSize) Fail(entry, name, "needs at least " + std::to_string(minSize) + " entries");
    return v;
  }
};

engine::Curve ReadCurve(const Reader& r, const json& c, const std::string& entry) {
  const json& keys = r.Array(c, entry, "keys", 1);
  std::vector<engine::Keyframe> frames;
  float last = -1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const json& k = keys[i];
    if (!k.is_array() || k.size() != 4 || !k[0].is_number() || !k[1].is_number() || !k[2].is_number() ||
        !k[3].is_number())
      r.Fail(entry, "keys", "entry " + std::to_string(i) + " must be [time, value, inTangent, outTangent]");
    engine::Keyframe f{k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()};
    if (f.time <= last || f.time < 0 || f.time > 1) r.Fail(entry, "keys", "times must rise within 0..1");
    last = f.time;
    frames.push_back(f);
  }
  return engine::Curve(std::move(frames));
}

}  // namespace

LevelData& LevelData::Current() {
  static LevelData data;
  return data;
}

LevelData LevelData::Load(const std::filesystem::path& file, const std::filesystem::path& assetsDir) {
  Reader r{file.filename().string(), assetsDir};
  std::ifstream in(file);
  if (!in) r.Fail("", "", "cannot be read");
  json j;
  try {
    j = json::parse(in);
  } catch (const json::parse_error& e) {
    r.Fail("", "", std::string("is not valid JSON: ") + e.what());
  }
  LevelData d;
  d.circleWidthByScreen = r.Number(j, "", "circleWidthByScreen", 0.05f, 1.0f);
  d.knifeHeightByScreen = r.Number(j, "", "knifeHeightByScreen", 0.02f, 0.5f);
  const json& bgs = r.Array(j, "", "backgrounds", 1);
  for (size_t i = 0; i < bgs.size(); ++i)
    d.backgrounds.push_back(r.Picture(json{{"picture", bgs[i]}}, "backgrounds[" + std::to_string(i) + "]", "picture"));

  // Curves are referred to by "light:N" or "normal:N".
  const json& curves = r.Field(j, "", "curves");
  for (auto [kind, target] : {std::pair{"light", &d.LightCurves}, std::pair{"normal", &d.Curves}}) {
    const json& list = r.Array(curves, "curves", kind, 1);
    for (size_t i = 0; i < list.size(); ++i)
      target->push_back(ReadCurve(r, list[i], std::string("curves.") + kind + "[" + std::to_string(i) + "]"));
  }
  auto curveByName = [&](const std::string& ref, const std::string& entry) {
    const auto colon = ref.find(':');
    const std::string kind = ref.substr(0, colon);
    const auto* set = kind == "light" ? &d.LightCurves : kind == "normal" ? &d.Curves : nullptr;
    int index = -1;
    try {
      if (colon != std::string::npos) index = std::stoi(ref.substr(colon + 1));
    } catch (...) {
    }
    if (!set || index < 0 || index >= static_cast<int>(set->size()))
      r.Fail(entry, "curve", "must name a curve as light:N or normal:N, got \"" + ref + "\"");
    return (*set)[static_cast<size_t>(index)];
  };

  const json& logs = r.Array(j, "", "circlePrefabs", kMinTemplates);
  for (size_t k = 0; k < logs.size(); ++k) {
    const std::string entry = "circlePrefabs[" + std::to_string(k) + "]";
    LogRecord log;
    log.name = logs[k].value("name", entry);
    log.picture = r.Picture(logs[k], entry, "picture");
    log.totalKnife = r.Integer(logs[k], entry, "totalKnife", 1, 30);
    const json& levels = r.Array(logs[k], entry, "RandomLevels", 1);
    for (size_t i = 0; i < levels.size(); ++i) {
      const std::string e = entry + ".RandomLevels[" + std::to_string(i) + "]";
      LevelVariation v;
      v.applePosibility = r.Number(levels[i], e, "applePosibility", 0.0f, 1.0f);
      v.AppleAngles.assign(r.Array(levels[i], e, "AppleAngles", 0).size(), 0.0f);
      v.KnifeAngles.assign(r.Array(levels[i], e, "KnifeAngles", 0).size(), 0.0f);
      if (v.KnifeAngles.size() > 11) r.Fail(e, "KnifeAngles", "leaves no free slot for thrown knives");
      log.RandomLevels.push_back(std::move(v));
    }
    const json& steps = r.Array(logs[k], entry, "RandomRotation", 0);
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string e = entry + ".RandomRotation[" + std::to_string(i) + "]";
      RotationVariation v;
      v.time = r.Number(steps[i], e, "time", 0.05f, 30.0f);
      v.z = r.Number(steps[i], e, "z", -720.0f, 720.0f);
      const json& c = r.Field(steps[i], e, "curve");
      if (!c.is_string()) r.Fail(e, "curve", "must name a curve");
      v.curve = curveByName(c.get<std::string>(), e);
      log.RandomRotation.push_back(std::move(v));
    }
    d.circlePrefabs.push_back(std::move(log));
  }

  const json& bosses = r.Array(j, "", "BossPrefabs", 1);
  for (size_t b = 0; b < bosses.size(); ++b) {
    const std::string entry = "BossPrefabs[" + std::to_string(b) + "]";
    BossRecord boss;
    const json& name = r.Field(bosses[b], entry, "Bossname");
    if (!name.is_string() || name.get<std::string>().empty()) r.Fail(entry, "Bossname", "must be a name");
    boss.Bossname = name.get<std::string>();
    for (char ch : boss.Bossname)
      if (!std::isalnum(static_cast<unsigned char>(ch))) r.Fail(entry, "Bossname", "may hold letters and digits only");
    boss.picture = r.Picture(bosses[b], entry, "picture");
    for (const char* part : {"/2", "/3", "/4"})
      r.Picture(json{{"picture", "Sprites/Boses/" + boss.Bossname + part}}, entry, "picture");
    d.BossPrefabs.push_back(std::move(boss));
  }
  // The wood skins that ordinary logs draw from.
  for (int n = 0; n < kSkinCount; ++n)
    for (int part = 1; part <= 4; ++part)
      r.Picture(json{{"picture", "Sprites/" + std::to_string(n) + "/" + std::to_string(part)}}, "skins", "picture");
  return d;
}

}  // namespace game

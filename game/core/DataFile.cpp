#include "game/core/DataFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/CacheFile.h"

namespace game {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);  // as a stream writes it
  return text;
}

// One step from the file's root to a value: a key, or an index into a list.
struct Step {
  const std::string* key;
  size_t index;
};

// The steps as the message shows them: "levels[3].knives".
std::string Joined(const std::vector<Step>& steps) {
  std::string at;
  for (const Step& step : steps) {
    if (!step.key) {
      at.append("[").append(std::to_string(step.index)).append("]");
    } else {
      at.append(at.empty() ? "" : ".").append(*step.key);
    }
  }
  return at;
}

// Adds the keys below `v` that `known` does not list; `pattern` is where `v` sits with list
// indices left out, `steps` the way to it (joined only for a key to report).
void FindUnknownKeys(const json& v, const std::string& pattern, std::vector<Step>& steps,
                     const DataFile::KnownKeys& known, std::vector<std::string>& unknown) {
  if (v.is_array()) {
    const std::string inner = pattern + "[]";
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_structured()) continue;  // a number or a text holds no keys
      steps.push_back({nullptr, i});
      FindUnknownKeys(v[i], inner, steps, known, unknown);
      steps.pop_back();
    }
    return;
  }
  if (!v.is_object()) return;
  const auto keys = known.find(pattern);
  if (keys == known.end()) return;
  for (const auto& [key, child] : v.items()) {
    steps.push_back({&key, 0});
    if (keys->second.count(key) == 0) {
      unknown.push_back(json(Joined(steps)).dump());
    } else {
      FindUnknownKeys(child, pattern.empty() ? key : pattern + "." + key, steps, known, unknown);
    }
    steps.pop_back();
  }
}

}  // namespace

void DataFile::RefuseUnknownKeys(const KnownKeys& known) const {
  std::vector<std::string> unknown;
  std::vector<Step> steps;
  FindUnknownKeys(_root, "", steps, known, unknown);
  if (unknown.empty()) return;
  std::string list;
  for (const std::string& key : unknown) list += (list.empty() ? "" : ", ") + key;
  Fail("", "", "holds keys the game does not know (misspelt?): " + list);
}

DataFile::DataFile(const fs::path& file) : _name(file.filename().string()) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) Fail("", "", ec ? "cannot be read: " + ec.message() : "is not a file");
  std::string text;
  if (!engine::ReadFileWhole(file, text)) Fail("", "", "cannot be read");
  try {
    _root = json::parse(text);
  } catch (const json::exception& e) {
    // Syntax errors and numbers too large for a double ("6e400") both land here.
    Fail("", "", std::string("is not valid JSON: ") + e.what());
  }
}

void DataFile::Fail(const std::string& entry, const std::string& field, const std::string& problem) const {
  throw DataError(_name, entry, field, problem);
}

const json& DataFile::Field(const json& obj, const std::string& entry, const std::string& field) const {
  if (!obj.is_object()) Fail(entry, "", "must be an object");
  const auto it = obj.find(field);
  if (it == obj.end()) Fail(entry, field, "is missing");
  return *it;
}

double DataFile::NumberValue(const json& v, const std::string& entry, const std::string& field, double lo,
                             double hi) const {
  if (!v.is_number()) Fail(entry, field, "must be a number");
  const double d = v.get<double>();
  // The finite test is needed besides the bounds, because NaN compares false with both and would
  // pass. The bounds themselves are allowed values.
  if (!std::isfinite(d) || d < lo || d > hi)
    Fail(entry, field, "must lie between " + Shown(lo) + " and " + Shown(hi) + ", got " + v.dump());
  return d;
}

double DataFile::Number(const json& obj, const std::string& entry, const std::string& field, double lo,
                        double hi) const {
  return NumberValue(Field(obj, entry, field), entry, field, lo, hi);
}

int DataFile::Integer(const json& obj, const std::string& entry, const std::string& field, int lo, int hi) const {
  const json& v = Field(obj, entry, field);
  // The parser stores 3.0 as a floating-point number, so it is refused here while 3 is accepted.
  if (!v.is_number_integer()) Fail(entry, field, "must be a whole number");
  // Compared as 64-bit values before narrowing, so 4294967297 is refused rather than read as 1.
  const bool unsignedFits = !v.is_number_unsigned() || v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
  // An unsigned value above INT64_MAX would turn negative when converted: 18446744073709551615
  // would become -1 and could pass a range that includes it. The 0 is only a filler, since
  // unsignedFits already fails the range test.
  const int64_t value = unsignedFits ? v.get<int64_t>() : 0;
  const bool inRange = unsignedFits && value >= lo && value <= hi;
  if (!inRange)
    Fail(entry, field, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi) + ", got " + v.dump());
  return static_cast<int>(value);
}

std::string DataFile::Text(const json& obj, const std::string& entry, const std::string& field) const {
  const json& v = Field(obj, entry, field);
  // The type is tested first because get_ref throws the JSON library's own exception on a value
  // that is not a string.
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(entry, field, "must be a non-empty text");
  return v.get<std::string>();
}

const json& DataFile::Array(const json& obj, const std::string& entry, const std::string& field, size_t minSize,
                            size_t maxSize) const {
  const json& v = Field(obj, entry, field);
  if (!v.is_array()) Fail(entry, field, "must be a list");
  // Both limits are inclusive, and a minSize of 0 accepts an empty list.
  if (v.size() < minSize) Fail(entry, field, "needs at least " + std::to_string(minSize) + " entries");
  if (v.size() > maxSize) Fail(entry, field, "holds more than " + std::to_string(maxSize) + " entries");
  return v;
}

}  // namespace game

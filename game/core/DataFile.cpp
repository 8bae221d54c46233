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

// Adds the keys below `v` that `known` does not list; `pattern` is where `v` sits with list
// indices left out, `path` the same with them.
void FindUnknownKeys(const json& v, const std::string& pattern, const std::string& path,
                     const DataFile::KnownKeys& known, std::vector<std::string>& unknown) {
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i)
      FindUnknownKeys(v[i], pattern + "[]", path + "[" + std::to_string(i) + "]", known, unknown);
    return;
  }
  const auto keys = known.find(pattern);
  if (!v.is_object() || keys == known.end()) return;
  for (const auto& [key, child] : v.items()) {
    const std::string at = path.empty() ? key : path + "." + key;
    if (keys->second.count(key) == 0) {
      unknown.push_back(json(at).dump());
    } else {
      FindUnknownKeys(child, pattern.empty() ? key : pattern + "." + key, at, known, unknown);
    }
  }
}

}  // namespace

void DataFile::RefuseUnknownKeys(const KnownKeys& known) const {
  std::vector<std::string> unknown;
  FindUnknownKeys(_root, "", "", known, unknown);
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
  if (!v.is_number_integer()) Fail(entry, field, "must be a whole number");
  // Compared as 64-bit values before narrowing, so 4294967297 is refused rather than read as 1.
  const bool unsignedFits = !v.is_number_unsigned() || v.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
  const int64_t value = unsignedFits ? v.get<int64_t>() : 0;
  const bool inRange = unsignedFits && value >= lo && value <= hi;
  if (!inRange)
    Fail(entry, field, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi) + ", got " + v.dump());
  return static_cast<int>(value);
}

std::string DataFile::Text(const json& obj, const std::string& entry, const std::string& field) const {
  const json& v = Field(obj, entry, field);
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(entry, field, "must be a non-empty text");
  return v.get<std::string>();
}

const json& DataFile::Array(const json& obj, const std::string& entry, const std::string& field, size_t minSize,
                            size_t maxSize) const {
  const json& v = Field(obj, entry, field);
  if (!v.is_array()) Fail(entry, field, "must be a list");
  if (v.size() < minSize) Fail(entry, field, "needs at least " + std::to_string(minSize) + " entries");
  if (v.size() > maxSize) Fail(entry, field, "holds more than " + std::to_string(maxSize) + " entries");
  return v;
}

}  // namespace game

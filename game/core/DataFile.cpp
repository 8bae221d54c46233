/*
 * Loads a JSON file once, in the constructor, and serves checked values from it. The readers that
 * take an object go through Field, which refuses non-objects and missing keys, then test type and
 * range; Fail turns a fault into a DataError carrying the file's name. Field and Array return
 * references into the JSON passed to them, so that JSON must outlive their use.
 */
#include "game/core/DataFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

namespace game {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string Shown(double v) {
  // A stream prints a bound of 0.5 as "0.5" in messages, where std::to_string would give
  // "0.500000".
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

DataFile::DataFile(const fs::path& file) : _name(file.filename().string()) {
  std::error_code ec;
  // The error_code overload reports a bad path through ec instead of throwing a filesystem_error,
  // which would escape as something other than a DataError.
  if (!fs::is_regular_file(file, ec)) Fail("", "", ec ? "cannot be read: " + ec.message() : "is not a file");
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open leaves the stream bad and the text empty; without this test it would be reported
  // as invalid JSON.
  if (!in.good() && !in.eof()) Fail("", "", "cannot be read");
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

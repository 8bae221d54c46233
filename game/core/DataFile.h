// Typed, range-checked reading of a design-data JSON file. Every fault, whatever its kind
// (I/O, JSON syntax, a number that does not fit, a wrong type, a bad path), ends as one
// DataError naming the file, the entry and the field.
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/core/DataError.h"

namespace game {

class DataFile {
 public:
  // Reads and parses `file`; throws DataError when it is not a readable JSON file.
  explicit DataFile(const std::filesystem::path& file);

  const nlohmann::json& root() const { return _root; }
  const std::string& name() const { return _name; }

  // The keys each object may hold, by where it sits: "" for the root, "ad_units",
  // "circlePrefabs[].RandomRotation[]" for the elements of lists.
  using KnownKeys = std::map<std::string, std::set<std::string>>;
  // Throws one DataError naming every key of the file not in `known` (a misspelt key would
  // otherwise be skipped and its field read as its default).
  void RefuseUnknownKeys(const KnownKeys& known) const;

  [[noreturn]] void Fail(const std::string& entry, const std::string& field, const std::string& problem) const;

  // `obj` must be an object holding `field`.
  const nlohmann::json& Field(const nlohmann::json& obj, const std::string& entry, const std::string& field) const;
  // A finite number within [lo, hi].
  double Number(const nlohmann::json& obj, const std::string& entry, const std::string& field, double lo,
                double hi) const;
  // A whole number within [lo, hi]; 4294967297 is refused, not wrapped.
  int Integer(const nlohmann::json& obj, const std::string& entry, const std::string& field, int lo, int hi) const;
  // Non-empty text.
  std::string Text(const nlohmann::json& obj, const std::string& entry, const std::string& field) const;
  // A list of at least `minSize` and at most `maxSize` entries.
  const nlohmann::json& Array(const nlohmann::json& obj, const std::string& entry, const std::string& field,
                              size_t minSize, size_t maxSize = SIZE_MAX) const;
  // Checks a value already taken out of its object (a list element, say).
  double NumberValue(const nlohmann::json& v, const std::string& entry, const std::string& field, double lo,
                     double hi) const;

  // Runs `read`, turning any fault it raises other than a DataError into one naming `entry`.
  template <class Read>
  auto Guard(const std::string& entry, Read&& read) const {
    try {
      return read();
    } catch (const DataError&) {
      throw;
    } catch (const std::exception& e) {
      Fail(entry, "", std::string("cannot be read: ") + e.what());
    }
  }

 private:
  std::string _name;
  nlohmann::json _root;
};

}  // namespace game

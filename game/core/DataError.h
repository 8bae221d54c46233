// A fault in the design data: names the file, the entry and the field.
#pragma once
#include <stdexcept>
#include <string>

namespace game {

class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& entry, const std::string& field, const std::string& problem)
      : std::runtime_error(file + ": " + (entry.empty() ? "" : entry + ": ") +
                           (field.empty() ? "" : "\"" + field + "\" ") + problem) {}
};

}  // namespace game

// Stand-ins for the two analytics services: each appends one JSON line per event, with a
// timestamp, to a file in the profile folder. A write failure is logged once and never stops
// the game.
#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "sdk/analytics/Analytics.h"

namespace sdk {

class ServiceThread;

// One JSON object per line; "time" (UTC, ISO 8601 with milliseconds, from the game's wall clock)
// comes first.
class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::filesystem::path path) : _path(std::move(path)) {}
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;
  // Appends one line; a file that is a symbolic link is never written through.
  void Append(nlohmann::ordered_json fields);
  const std::filesystem::path& path() const { return _path; }
  bool failed() const { return _failed; }

 private:
  std::filesystem::path _path;
  int _fd = -1;
  bool _failed = false;
};

// analytics-design.jsonl: {"time", "kind": "design", "name", "value"?} and
// {"time", "kind": "ad", "action", "adType", "network", "placement"}.
class FileDesignAnalytics final : public DesignAnalytics {
 public:
  explicit FileDesignAnalytics(const std::filesystem::path& profileFolder);
  void Initialize() override;
  void NewDesignEvent(const std::string& name, std::optional<float> value) override;
  void NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                  const std::string& placement) override;

 private:
  JsonLinesFile _file;
  bool _initialized = false;
};

// analytics-events.jsonl: {"time", "name", "parameters": {name: value}}. The readiness check
// answers `ready` (or a failure) on the service's thread after `readyAfterSeconds`.
class FileEventAnalytics final : public EventAnalytics {
 public:
  static constexpr double kDefaultReadySeconds = 0.3;
  FileEventAnalytics(const std::filesystem::path& profileFolder, bool ready,
                     double readyAfterSeconds = kDefaultReadySeconds);
  ~FileEventAnalytics() override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::string& parameter, int value) override;
  void CheckReady(ReadyCallback done) override;
  const ServiceThread& thread() const { return *_thread; }

 private:
  JsonLinesFile _file;
  bool _ready;
  double _readyAfterSeconds;
  std::unique_ptr<ServiceThread> _thread;
};

}  // namespace sdk

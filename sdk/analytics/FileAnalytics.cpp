/*
 * Writes analytics events as JSON lines and answers the readiness check after a delay. The two
 * services build their fields and pass them to a JsonLinesFile, which adds the time, opens its
 * file at the first event and stops for good after a failed write. The readiness answer takes a
 * separate path through a ServiceThread and does not touch the file.
 */
#include "sdk/analytics/FileAnalytics.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "engine/core/WallClock.h"
#include "sdk/core/ServiceThread.h"

namespace sdk {

namespace {

std::string IsoTime(engine::DateTime t) {
  const double seconds = engine::WallClock::ToUnixSeconds(t);
  // Rounding down rather than towards zero keeps the fraction positive before 1970: -0.25 gives
  // whole = -1 and 750 ms.
  const auto whole = static_cast<std::time_t>(std::floor(seconds));
  // A fraction of 0.9996 rounds to 1000, which would print four digits, so it is held at 999.
  const int millis = std::min(999, static_cast<int>(std::lround((seconds - static_cast<double>(whole)) * 1000)));
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return buf;
}

}  // namespace

void JsonLinesFile::Append(nlohmann::ordered_json fields) {
  if (_failed) return;
  // The ordered type keeps insertion order, so the time stays in front of the caller's fields.
  nlohmann::ordered_json line{{"time", IsoTime(engine::WallClock::Now())}};
  for (auto& [key, value] : fields.items()) line[key] = value;
  // Append mode keeps the lines of earlier runs. If the open fails, _fd stays negative, the loop
  // below is skipped and the length test reports the failure.
  if (_fd < 0) _fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  const std::string text = line.dump() + '\n';
  size_t written = 0;
  // A write may take part of the text or be interrupted by a signal, so it goes on from where it
  // stopped until the line is complete or a real error comes.
  while (_fd >= 0 && written < text.size()) {
    const ssize_t n = ::write(_fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  if (written < text.size()) {
    _failed = true;
    spdlog::error("analytics: cannot write {} ({}); events of this service are no longer kept", _path.string(),
                  std::strerror(errno));
  }
}

JsonLinesFile::~JsonLinesFile() {
  if (_fd >= 0) ::close(_fd);
}

FileDesignAnalytics::FileDesignAnalytics(const std::filesystem::path& profileFolder)
    : _file(profileFolder / "analytics-design.jsonl") {}

void FileDesignAnalytics::Initialize() {
  if (_initialized) return;
  _initialized = true;
  spdlog::debug("analytics: design events go to {}", _file.path().string());
}

void FileDesignAnalytics::NewDesignEvent(const std::string& name, std::optional<float> value) {
  nlohmann::ordered_json fields{{"kind", "design"}, {"name", name}};
  if (value) fields["value"] = *value;
  _file.Append(std::move(fields));
}

void FileDesignAnalytics::NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                                     const std::string& placement) {
  _file.Append(
      {{"kind", "ad"}, {"action", action}, {"adType", adType}, {"network", network}, {"placement", placement}});
}

FileEventAnalytics::FileEventAnalytics(const std::filesystem::path& profileFolder, bool ready, double readyAfterSeconds)
    : _file(profileFolder / "analytics-events.jsonl"),
      _ready(ready),
      _readyAfterSeconds(readyAfterSeconds),
      _thread(std::make_unique<ServiceThread>("analytics-events")) {}

// Defined here because the header only forward-declares ServiceThread, and unique_ptr needs the
// complete type to delete it.
FileEventAnalytics::~FileEventAnalytics() = default;

void FileEventAnalytics::LogEvent(const std::string& name) {
  // The empty object gives lines without a parameter the same shape as those with one.
  _file.Append({{"name", name}, {"parameters", nlohmann::ordered_json::object()}});
}

void FileEventAnalytics::LogEvent(const std::string& name, const std::string& parameter, int value) {
  _file.Append({{"name", name}, {"parameters", {{parameter, value}}}});
}

void FileEventAnalytics::CheckReady(ReadyCallback done) {
  // Copied so that the scheduled work holds no pointer to this object.
  const bool ready = _ready;
  _thread->After(_readyAfterSeconds, [ready, done = std::move(done)] {
    if (done) done(ready, ready ? "Available" : "UnavailableOther");
  });
}

}  // namespace sdk

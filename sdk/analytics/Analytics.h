// The two analytics services the game reports to, behind interfaces a real SDK can implement.
// Nothing here knows the game. Until a real service (or its stand-in) is installed, both write
// their events to the log at info level.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

// The first service: design events and ad events. Called on the main thread.
class DesignAnalytics {
 public:
  virtual ~DesignAnalytics() = default;
  virtual void NewDesignEvent(const std::string& name, std::optional<float> value) = 0;
  virtual void NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                          const std::string& placement) = 0;
};

// The second service: named events with at most one named integer parameter, and an asynchronous
// readiness check. Events are called on the main thread.
class EventAnalytics {
 public:
  using ReadyCallback = std::function<void(bool ready, const std::string& status)>;
  virtual ~EventAnalytics() = default;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::string& parameter, int value) = 0;
  // Calls `done` once, on the service's own thread (never on the caller's).
  virtual void CheckReady(ReadyCallback done) = 0;
};

// The services in use, process-wide.
class Analytics {
 public:
  static DesignAnalytics& Design();
  static EventAnalytics& Events();
  // Replaces either service; null puts the log sink back.
  static void Install(std::unique_ptr<DesignAnalytics> design, std::unique_ptr<EventAnalytics> events);
};

}  // namespace sdk

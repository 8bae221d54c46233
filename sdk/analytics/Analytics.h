// The two analytics services the game reports to, behind interfaces a real SDK can implement.
// Nothing here knows the game. Until a real service (or its stand-in, FileAnalytics.h) is
// installed, both write their events to the log at info level.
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
  // Before the first event; a service that needs no set-up ignores it.
  virtual void Initialize() {}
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

// The services in use, process-wide. Design() and Events() count what passes through them.
class Analytics {
 public:
  static DesignAnalytics& Design();
  static EventAnalytics& Events();
  // Replaces either service (null puts the log sink back) and starts the counts afresh.
  static void Install(std::unique_ptr<DesignAnalytics> design, std::unique_ptr<EventAnalytics> events);

  struct Counts {
    int design = 0;  // design and ad events
    int events = 0;  // named events
  };
  // Events sent since the last Install (main thread).
  static Counts Sent();
};

}  // namespace sdk

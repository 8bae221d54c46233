/*
 * Gives the game one fixed front per analytics service and passes each call on to whichever
 * service is installed. The fronts hold no state: they look up the slot on every call and add to a
 * shared count before forwarding an event. Log sinks fill the slots from first use until Install
 * replaces them. The slots and counts have no lock, so events and Install belong on the main
 * thread.
 */
#include "sdk/analytics/Analytics.h"

#include <spdlog/spdlog.h>

#include "sdk/core/ServiceThread.h"

namespace sdk {

namespace {

class LogDesign final : public DesignAnalytics {
 public:
  void NewDesignEvent(const std::string& name, std::optional<float> value) override {
    if (value) {
      spdlog::info("analytics design: \"{}\" {}", name, *value);
    } else {
      spdlog::info("analytics design: \"{}\"", name);
    }
  }
  void NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                  const std::string& placement) override {
    spdlog::info("analytics ad: {} {} {} \"{}\"", action, adType, network, placement);
  }
};

class LogEvents final : public EventAnalytics {
 public:
  void LogEvent(const std::string& name) override { spdlog::info("analytics event: \"{}\"", name); }
  void LogEvent(const std::string& name, const std::string& parameter, int value) override {
    spdlog::info("analytics event: \"{}\" {}={}", name, parameter, value);
  }
  // The log sink is always ready; it answers from a thread of its own like a real service.
  void CheckReady(ReadyCallback done) override {
    // The thread starts with the first check, so a sink that is only logged to never has one. The
    // delay of 0 still means the next tick of the service clock, not an answer inside this call.
    if (!_thread) _thread = std::make_unique<ServiceThread>("analytics-log");
    _thread->After(0, [done = std::move(done)] { done(true, "log sink"); });
  }

 private:
  std::unique_ptr<ServiceThread> _thread;
};

// Returned by reference so that Install can swap the owner in place. Being a local static, the
// slot is filled on first use whatever the order of static initialisation.
std::unique_ptr<DesignAnalytics>& DesignSlot() {
  static std::unique_ptr<DesignAnalytics> slot = std::make_unique<LogDesign>();
  return slot;
}

std::unique_ptr<EventAnalytics>& EventSlot() {
  static std::unique_ptr<EventAnalytics> slot = std::make_unique<LogEvents>();
  return slot;
}

Analytics::Counts& SentCounts() {
  static Analytics::Counts counts;
  return counts;
}

// Forward to the installed services, counting on the way.
class CountingDesign final : public DesignAnalytics {
 public:
  void Initialize() override { DesignSlot()->Initialize(); }
  void NewDesignEvent(const std::string& name, std::optional<float> value) override {
    ++SentCounts().design;
    DesignSlot()->NewDesignEvent(name, value);
  }
  void NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                  const std::string& placement) override {
    // Ad events add to the design count, as both go to the same service. Initialize and CheckReady
    // are passed on uncounted.
    ++SentCounts().design;
    DesignSlot()->NewAdEvent(action, adType, network, placement);
  }
};

class CountingEvents final : public EventAnalytics {
 public:
  void LogEvent(const std::string& name) override {
    ++SentCounts().events;
    EventSlot()->LogEvent(name);
  }
  void LogEvent(const std::string& name, const std::string& parameter, int value) override {
    ++SentCounts().events;
    EventSlot()->LogEvent(name, parameter, value);
  }
  void CheckReady(ReadyCallback done) override { EventSlot()->CheckReady(std::move(done)); }
};

}  // namespace

// A reference kept by a caller stays good across Install, because only what stands behind the
// front changes.
DesignAnalytics& Analytics::Design() {
  static CountingDesign front;
  return front;
}

EventAnalytics& Analytics::Events() {
  static CountingEvents front;
  return front;
}

void Analytics::Install(std::unique_ptr<DesignAnalytics> design, std::unique_ptr<EventAnalytics> events) {
  // The old services are destroyed before the slots are refilled. In between the slots are null,
  // so a service must not send events from its destructor.
  DesignSlot().reset();
  EventSlot().reset();
  DesignSlot() = design ? std::move(design) : std::make_unique<LogDesign>();
  EventSlot() = events ? std::move(events) : std::make_unique<LogEvents>();
  SentCounts() = {};
}

Analytics::Counts Analytics::Sent() { return SentCounts(); }

}  // namespace sdk

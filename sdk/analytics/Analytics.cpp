#include "sdk/analytics/Analytics.h"

#include <spdlog/spdlog.h>

#include "engine/platform/BackgroundTask.h"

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
    engine::BackgroundTask::Detach([done = std::move(done)] { done(true, "log sink"); });
  }
};

std::unique_ptr<DesignAnalytics>& DesignSlot() {
  static std::unique_ptr<DesignAnalytics> slot = std::make_unique<LogDesign>();
  return slot;
}

std::unique_ptr<EventAnalytics>& EventSlot() {
  static std::unique_ptr<EventAnalytics> slot = std::make_unique<LogEvents>();
  return slot;
}

}  // namespace

DesignAnalytics& Analytics::Design() { return *DesignSlot(); }
EventAnalytics& Analytics::Events() { return *EventSlot(); }

void Analytics::Install(std::unique_ptr<DesignAnalytics> design, std::unique_ptr<EventAnalytics> events) {
  DesignSlot() = design ? std::move(design) : std::make_unique<LogDesign>();
  EventSlot() = events ? std::move(events) : std::make_unique<LogEvents>();
}

}  // namespace sdk

// Analytics services that keep what they are sent, for tests.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/analytics/Analytics.h"

namespace testing_support {

// Shared by both recorders, which hold references to it, so it must outlive their installation.
// Tests read it directly, in the order the calls came.
struct AnalyticsLog {
  std::vector<std::string> design;  // "name=value" or "ad:action/type/network/placement"
  std::vector<std::string> events;  // "name" or "name:parameter=value"
  bool failEvents = false;          // the second service throws on every event
};

class RecordingDesign final : public sdk::DesignAnalytics {
 public:
  explicit RecordingDesign(AnalyticsLog& log) : _log(log) {}
  void NewDesignEvent(const std::string& name, std::optional<float> value) override {
    // Tests whether a value was given, not whether it is nonzero: 0 is logged as "name=0.000000"
    // and only a missing value leaves the bare name. std::to_string writes six decimals, so 1.5
    // becomes "1.500000".
    _log.design.push_back(value ? name + "=" + std::to_string(*value) : name);
  }
  void NewAdEvent(const std::string& action, const std::string& adType, const std::string& network,
                  const std::string& placement) override {
    _log.design.push_back("ad:" + action + "/" + adType + "/" + network + "/" + placement);
  }

 private:
  AnalyticsLog& _log;
};

class RecordingEvents final : public sdk::EventAnalytics {
 public:
  explicit RecordingEvents(AnalyticsLog& log) : _log(log) {}
  void LogEvent(const std::string& name) override { Add(name); }
  void LogEvent(const std::string& name, const std::string& parameter, int value) override {
    Add(name + ":" + parameter + "=" + std::to_string(value));
  }
  // Answers at once, inside the call, so the caller's callback runs before CheckReady returns.
  void CheckReady(ReadyCallback done) override { done(true, "recording"); }

 private:
  void Add(std::string entry) {
    // Throws before storing, so a failed event leaves no entry.
    if (_log.failEvents) throw std::runtime_error("analytics service fault");
    _log.events.push_back(std::move(entry));
  }
  AnalyticsLog& _log;
};

// Nothing here removes the recorders again; the caller has to replace them before log goes away.
inline void InstallRecorders(AnalyticsLog& log) {
  sdk::Analytics::Install(std::make_unique<RecordingDesign>(log), std::make_unique<RecordingEvents>(log));
}

}  // namespace testing_support

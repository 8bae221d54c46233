// Both analytics services replaced by recorders for the life of the object; the log sinks come
// back when it goes.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics/Analytics.h"

namespace testing_support {

class RecordingAnalytics {
 public:
  struct Event {
    std::string name;
    std::optional<float> value;  // design events
    std::string parameter;       // named events
    std::optional<int> intValue;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> design;
  std::vector<Event> named;

  RecordingAnalytics() { sdk::Analytics::Install(std::make_unique<Design>(design), std::make_unique<Events>(named)); }
  ~RecordingAnalytics() { sdk::Analytics::Install(nullptr, nullptr); }
  RecordingAnalytics(const RecordingAnalytics&) = delete;
  RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

 private:
  struct Design : sdk::DesignAnalytics {
    explicit Design(std::vector<Event>& sink) : out(sink) {}
    void NewDesignEvent(const std::string& name, std::optional<float> value) override {
      out.push_back({name, value, "", {}});
    }
    void NewAdEvent(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    std::vector<Event>& out;
  };
  struct Events : sdk::EventAnalytics {
    explicit Events(std::vector<Event>& sink) : out(sink) {}
    void LogEvent(const std::string& name) override { out.push_back({name, {}, "", {}}); }
    void LogEvent(const std::string& name, const std::string& parameter, int value) override {
      out.push_back({name, {}, parameter, value});
    }
    void CheckReady(ReadyCallback) override {}  // never answers: the game stays with its defaults
    std::vector<Event>& out;
  };
};

}  // namespace testing_support

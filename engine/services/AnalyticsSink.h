#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

// One event as the analytics service receives it.
struct AnalyticsEvent {
  enum class Type { Design, Progression };
  Type type = Type::Design;
  std::string id;
  std::optional<float> value;                           // design events only
  ProgressionStatus status = ProgressionStatus::Start;  // progression events only

  bool operator==(const AnalyticsEvent&) const = default;
};

// The event as one JSON object on one line (no newline):
// {"type":"design","id":"...","value":1.0} or {"type":"progression","status":"start","id":"..."}.
std::string ToJsonLine(const AnalyticsEvent& event);

// Where analytics events go.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Write(const AnalyticsEvent& event) = 0;
  // Makes everything written so far durable.
  virtual void Flush() {}
};

// Keeps the events in memory for tests to read.
class MemoryAnalyticsSink : public AnalyticsSink {
 public:
  void Write(const AnalyticsEvent& event) override { events.push_back(event); }
  void Flush() override { ++flushes; }

  std::vector<AnalyticsEvent> events;
  int flushes = 0;
};

// Drops every event: for a data folder that is not to be written, where the save store has
// already told the player that nothing will be kept.
class DiscardingAnalyticsSink : public AnalyticsSink {
 public:
  void Write(const AnalyticsEvent&) override {}
};

// Appends events as JSON lines to `analytics.jsonl` in the data folder. Lines are held in
// memory until Flush (and on destruction).
class FileAnalyticsSink : public AnalyticsSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit FileAnalyticsSink(const std::string& dataDir);
  ~FileAnalyticsSink() override;
  void Write(const AnalyticsEvent& event) override;
  void Flush() override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string pending_;
  bool reportedError_ = false;
};

}  // namespace engine

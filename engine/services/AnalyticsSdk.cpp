/*
 * Wraps each call in an event record and passes it to the sink at once, whether or not Initialize
 * has run.
 */
#include "engine/services/AnalyticsSdk.h"

#include <string>

namespace engine {

// A null sink is replaced by an in-memory one, so the methods can use sink_ unchecked.
AnalyticsSdk::AnalyticsSdk(std::unique_ptr<AnalyticsSink> sink)
    : sink_(sink ? std::move(sink) : std::make_unique<MemoryAnalyticsSink>()) {}

void AnalyticsSdk::DesignEvent(std::string_view id) {
  sink_->Write({AnalyticsEvent::Type::Design, std::string(id), std::nullopt, ProgressionStatus::Start});
}

void AnalyticsSdk::DesignEvent(std::string_view id, float value) {
  sink_->Write({AnalyticsEvent::Type::Design, std::string(id), value, ProgressionStatus::Start});
}

void AnalyticsSdk::ProgressionEvent(ProgressionStatus status, std::string_view id) {
  sink_->Write({AnalyticsEvent::Type::Progression, std::string(id), std::nullopt, status});
}

}  // namespace engine

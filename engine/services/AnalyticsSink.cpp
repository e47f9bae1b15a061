#include "engine/services/AnalyticsSink.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/NumberFormat.h"

namespace engine {

namespace {

const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "start";
}

}  // namespace

std::string ToJsonLine(const AnalyticsEvent& event) {
  nlohmann::ordered_json j;  // key order is part of the line format
  if (event.type == AnalyticsEvent::Type::Design) {
    j["type"] = "design";
    j["id"] = event.id;
    // Through the float's shortest text, so 0.1f is written 0.1 rather than its double widening.
    if (event.value) j["value"] = std::strtod(FormatDecimal(*event.value).c_str(), nullptr);
  } else {
    j["type"] = "progression";
    j["status"] = StatusName(event.status);
    j["id"] = event.id;
  }
  // Ids are game text: replace invalid UTF-8 rather than throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

FileAnalyticsSink::FileAnalyticsSink(const std::string& dataDir)
    : path_((std::filesystem::path(dataDir) / kFileName).string()) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) LogError("analytics: cannot create data folder '" + dataDir + "': " + ec.message());
}

FileAnalyticsSink::~FileAnalyticsSink() { Flush(); }

void FileAnalyticsSink::Write(const AnalyticsEvent& event) {
  pending_ += ToJsonLine(event);
  pending_ += '\n';
}

void FileAnalyticsSink::Flush() {
  if (pending_.empty()) return;
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << pending_;
  out.flush();
  if (!out) {
    // Kept in memory: the next flush tries again.
    if (!reportedError_) LogError("analytics: cannot write " + path_);
    reportedError_ = true;
    return;
  }
  pending_.clear();
  reportedError_ = false;
}

}  // namespace engine

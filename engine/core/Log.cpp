/*
 * Sends each log line through Write to an in-memory capture and, when set, to a run log and
 * stderr. All functions share the one LogState, so settings and captured lines outlast any single
 * world. The run log is only borrowed: its owner must release it before it dies.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/RunLog.h"

namespace engine {
namespace {
struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
  RunLog* runLog = nullptr;
};
// Built on first use, so logging also works during static initialisation.
LogState& State() {
  static LogState state;
  return state;
}
void Write(LogLevel level, std::string_view text) {
  auto& s = State();
  s.lines.push_back({level, std::string(text)});
  // The capture is for tests and diagnostics; keep it bounded on long runs.
  if (s.lines.size() > 100000) s.lines.erase(s.lines.begin(), s.lines.begin() + 50000);
  if (s.runLog) {
    const char* name = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    s.runLog->Add("log", {{"level", name}, {"text", text}});
  }
  if (s.echo && level >= s.echoLevel) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
}
}  // namespace

void Log(std::string_view text) { Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }

namespace log {
const std::vector<LogLine>& Lines() { return State().lines; }
void Clear() { State().lines.clear(); }
void SetEcho(bool toStderr) { State().echo = toStderr; }
void SetEchoLevel(LogLevel minimum) { State().echoLevel = minimum; }
void SetRunLog(RunLog* runLog) { State().runLog = runLog; }
void ReleaseRunLog(const RunLog* runLog) {
  if (State().runLog == runLog) State().runLog = nullptr;
}
bool Contains(std::string_view fragment, LogLevel level) { return Count(fragment, level) > 0; }
// Counts matching lines, not occurrences, and only at exactly this level.
size_t Count(std::string_view fragment, LogLevel level) {
  size_t n = 0;
  for (const auto& l : State().lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}
}  // namespace log
}  // namespace engine

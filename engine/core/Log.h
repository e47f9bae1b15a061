#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Engine log: every line goes to stderr (unless muted) and to an in-memory capture tests read.
class RunLog;

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

namespace log {
const std::vector<LogLine>& Lines();
void Clear();
void SetEcho(bool toStderr);  // tests mute stderr; the capture always records
// Lines below `minimum` are captured but not printed (the command line keeps info lines quiet).
void SetEchoLevel(LogLevel minimum);
// Lines are also recorded in the run log of the newest world (tests build several in turn).
void SetRunLog(RunLog* runLog);
void ReleaseRunLog(const RunLog* runLog);  // no-op unless it is the current one
bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info);
size_t Count(std::string_view fragment, LogLevel level);
}  // namespace log

}  // namespace engine

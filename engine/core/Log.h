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
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

namespace log {
const std::vector<LogLine>& Lines();
void Clear();
void SetEcho(bool toStderr);  // tests mute stderr; the capture always records
bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info);
size_t Count(std::string_view fragment, LogLevel level);
}  // namespace log

}  // namespace engine

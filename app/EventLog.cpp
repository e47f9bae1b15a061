#include "app/EventLog.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

namespace {
std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
}  // namespace

bool WriteEventLog(const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) return false;
  for (const auto& line : engine::log::Lines()) {
    const char* level = line.level == engine::LogLevel::Error ? "error"
                        : line.level == engine::LogLevel::Warning ? "warning" : "info";
    out << "{\"level\":\"" << level << "\",\"text\":\"" << Escape(line.text) << "\"}\n";
  }
  return static_cast<bool>(out);
}

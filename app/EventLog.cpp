/*
 * Passes run-log records to a file and to observers as they happen. Observers are called even if
 * no file is open.
 */
#include "app/EventLog.h"

#include "engine/core/RunLog.h"

bool EventLogFile::Open(const std::string& path) {
  out_.open(path, std::ios::trunc);
  return static_cast<bool>(out_);
}

void EventLogFile::Attach(engine::RunLog& log) {
  log.SetKeep(false);
  // The sink holds `this`, so this object must stay in place while the log can write.
  log.SetSink([this](const engine::RunLog::Record& r) {
    if (out_.is_open()) out_ << r.ToJson() << '\n';
    for (const auto& see : observers_) see(r);
  });
}

void EventLogFile::Observe(std::function<void(const engine::RunLog::Record&)> see) {
  observers_.push_back(std::move(see));
}

bool EventLogFile::Close() {
  if (!out_.is_open()) return true;
  out_.flush();
  const bool ok = static_cast<bool>(out_);
  out_.close();
  return ok;
}

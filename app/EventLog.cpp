/*
 * Streams run-log records to a file, one JSON line each.
 */
#include "app/EventLog.h"

#include "engine/core/RunLog.h"

bool EventLogFile::Open(const std::string& path) {
  out_.open(path, std::ios::trunc);
  return static_cast<bool>(out_);
}

void EventLogFile::Attach(engine::RunLog& log) {
  log.SetKeep(false);
  // The sink holds this object's address, so it must outlive the log's use of it.
  log.SetSink([this](const engine::RunLog::Record& r) { out_ << r.ToJson() << '\n'; });
}

bool EventLogFile::Close() {
  out_.flush();
  // Read after the flush, so buffered output that fails counts.
  const bool ok = static_cast<bool>(out_);
  out_.close();
  return ok;
}

/*
 * Queues run-log records as they are made and works through them in order after the frame, when
 * the world can be measured as that frame left it. A stop record opens a measure, later records
 * feed it, and the next scene, level or stop record closes it and writes its line. Close comes
 * last, because the final stop may have no later record to end it.
 */
#include "app/StagingLog.h"

#include <nlohmann/json.hpp>

bool StagingLog::Open(const std::string& path) {
  out_.open(path, std::ios::trunc);
  return static_cast<bool>(out_);
}

void StagingLog::See(const engine::RunLog::Record& record) {
  if (record.kind == "scene" || record.kind == "level" || record.kind == "stop" || stop_.open())
    pending_.push_back(record);
}

void StagingLog::AfterFrame(engine::World& world) {
  for (const engine::RunLog::Record& r : pending_) {
    if (r.kind == "scene") {
      // Closed before scene_ changes, so the line carries the scene the stop was played in.
      CloseStop();
      scene_ = r.Str("name");
    } else if (r.kind == "level") {
      CloseStop();
    } else if (r.kind == "stop") {
      CloseStop();
      stop_.Open(world, static_cast<int>(r.Int("stop")));
    } else {
      stop_.Observe(r);
    }
  }
  pending_.clear();
}

void StagingLog::CloseStop() {
  if (!stop_.open()) return;
  stop_.Close();
  out_ << Line(scene_, stop_) << '\n';
}

bool StagingLog::Close() {
  CloseStop();
  out_.flush();
  // Read after the flush, so a failure to write buffered lines counts too.
  const bool ok = static_cast<bool>(out_);
  out_.close();
  return ok;
}

std::string StagingLog::Line(const std::string& scene, const staging::StopStaging& stop) {
  using nlohmann::json;
  const engine::Vec3 c = stop.camera();
  // The area stays null unless the stop has one; CheckStop tells the two apart by testing for an
  // array.
  json line = {{"scene", scene}, {"stop", stop.stop()}, {"camera", {c.x, c.y, c.z}}, {"area", nullptr}};
  if (stop.area()) {
    const engine::Rect& r = stop.area()->rect;
    line["area"] = {r.min.x, r.min.y, r.max.x, r.max.y};
  }
  json acted = json::array();
  for (const staging::Staged& s : stop.ActedOn())
    acted.push_back({{"name", s.name},
                     {"point", {s.point.x, s.point.y, s.point.z}},
                     {"canvas", {s.canvas.x, s.canvas.y}},
                     {"inFront", s.inFront},
                     {"inSafeArea", s.inSafeArea},
                     {"hiddenBy", s.hiddenBy}});
  line["actedOn"] = std::move(acted);
  return line.dump();
}

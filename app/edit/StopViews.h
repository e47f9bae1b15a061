// What the player sees at each stop of one level: the main camera and the staging safe area at the
// frame the stop's buttons appear, from a headless play of the right answers (a child process).
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

struct StopViewsRequest {
  std::string executable;  // this program
  std::filesystem::path contentDir;
  int scene = 0;            // the level's index in the build
  int timeLimitMs = 20000;  // the play is killed past this
};

// {"scene", "canvas": [w, h], "stops": [{"stop", "frame", "camera": {"position", "viewProjection"},
// "characters": [{"name", "kind", "position"}], "area": [minX, minY, maxX, maxY] or null,
// "actedOn": what the right answer acts on, as staging measured it}]}; false with the reason in
// `error`.
bool StopViews(const StopViewsRequest& request, nlohmann::ordered_json& out, std::string& error);

// The same from the three files a run wrote (its run log, trace and staging lines).
bool StopViewsFromRun(const std::filesystem::path& events, const std::filesystem::path& trace,
                      const std::filesystem::path& staging, nlohmann::ordered_json& out, std::string& error);

/*
 * Swaps a running session to freshly read content. The new content is opened and checked in full
 * before anything of the session changes, so a failed reload only fills the report.
 */
#include "app/ContentReload.h"

#include "app/Session.h"
#include "game/rules/ContentRules.h"

bool ContentReload::Reload(std::string& report) {
  engine::World& world = *session_.world;
  const std::string dir = session_.content->dir();
  std::vector<std::string> errors;
  auto fresh = engine::Content::Open(dir, session_.types, errors);
  if (fresh && errors.empty()) errors = ValidateContent(*fresh);
  if (!fresh || !errors.empty()) {
    report = "reload failed, the running scene goes on:";
    for (const auto& e : errors) report += "\n" + e;
    return false;
  }
  const int scene = world.ActiveSceneIndex();
  retired_.push_back(std::move(session_.content));
  session_.content = std::move(fresh);
  // Install must come before LoadScene, so that the restarted scene is built from the fresh
  // content.
  session_.content->Install(world);
  world.LoadScene(scene);
  report = "reloaded " + dir + ", scene " + std::to_string(scene) + " restarts";
  return true;
}

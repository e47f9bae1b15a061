// Fixture: a build of [empty boot scene, the kit's level, the kit's level again, ...].
#pragma once
#include <gtest/gtest.h>

#include "tests/game/level/LevelKit.h"
#include "tests/game/level/LevelWorld.h"

namespace leveltest {

class LevelTest : public ::testing::Test {
 protected:
  // Builds a build list of `scenes` scenes (index 0 empty, the others the kit's level) and
  // loads scene `start`.
  void Load(int scenes = 3, int start = 1) {
    InstallFakes();
    kit.InstallTemplates(*lw.world);
    std::vector<LevelWorld::Builder> builders(static_cast<size_t>(scenes));
    for (int k = 1; k < scenes; ++k) builders[static_cast<size_t>(k)] = [this](engine::World& w) { g = &kit.Build(w); };
    lw.SetScenes(builders);
    ASSERT_TRUE(lw.world->LoadSceneNow(start).empty());
    lw.Step();  // set-up runs before the first frame
  }
  float& Scale() { return lw.world->time().timeScale; }
  std::vector<int> Tomas() const {
    std::vector<int> out;
    for (const auto& b : g->optionButtons()) out.push_back(b.record ? b.record->idToma : -1);
    return out;
  }

  LevelWorld lw;
  LevelKit kit;
  Gameplay* g = nullptr;
};

}  // namespace leveltest

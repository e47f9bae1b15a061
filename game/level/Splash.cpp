#include "game/level/Splash.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/PublisherSdk.h"
#include "game/core/SceneContract.h"
#include "game/level/GameCtrl.h"

void Splash::Describe(engine::TypeBuilder<Splash>& t) { t.Op("OnInitializedTavik", &Splash::OnInitializedTavik); }

void Splash::Start() {
  auto* sdk = world().GetSubsystem<engine::PublisherSdk>();
  if (!sdk) {
    // Nothing to wait for in a world without the publisher's SDK (tools, some tests).
    engine::LogWarning("Splash: no publisher SDK in this world; booting at once");
    OnInitializedTavik();
    return;
  }
  if (sdk->IsInitialized()) {
    OnInitializedTavik();
    return;
  }
  subscription_ = sdk->initialized.Subscribe([self = engine::Ref<Splash>(this)] {
    if (self) self->OnInitializedTavik();
  });
}

void Splash::OnDisable() {
  if (auto* sdk = world().GetSubsystem<engine::PublisherSdk>()) sdk->initialized.Unsubscribe(subscription_);
  subscription_ = 0;
}

void Splash::OnInitializedTavik() { StartRoutine(Boot()); }

engine::Routine Splash::Boot() {
  if (auto* analytics = world().GetSubsystem<engine::AnalyticsSdk>())
    analytics->DesignEvent(contract::analytics::GameLaunched);
  if (!GameCtrl::Instance) {
    engine::LogError("Splash: no progress holder (GameCtrl) in the boot scene; nothing to open");
    co_return;
  }
  GameCtrl::Instance->InitGameData();
  co_await engine::WaitSeconds(kBootWait);
  if (!GameCtrl::Instance) co_return;
  int scene = GameCtrl::Instance->latestSceneIDPlayed;
  // A stored index this build does not have (older or newer content) would leave the player on
  // the boot screen for good, and 0 would boot again: open the first level instead.
  if (scene <= contract::scene::Boot || scene >= world().SceneCount()) {
    engine::LogWarning("Splash: stored scene " + std::to_string(scene) + " is not a level of this build (" +
                       std::to_string(world().SceneCount()) + " scenes); opening scene 1");
    scene = contract::scene::FirstLevel;
  }
  world().LoadScene(scene);
}

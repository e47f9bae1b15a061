#include "game/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/core/Eventos.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerInstancer.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"
#include "game/level/MusicManager.h"
#include "game/level/Rewards.h"
#include "game/level/Splash.h"
#include "game/powers/GrapController.h"
#include "game/powers/HammerController.h"
#include "game/powers/HeadExplosive.h"
#include "game/powers/LaserController.h"
#include "game/powers/Lifetime.h"
#include "game/powers/PunchController.h"
#include "game/powers/ShieldController.h"
#include "game/powers/SuperPunchController.h"

void RegisterGameTypes(engine::TypeRegistry& types) {
  // core
  types.RegisterAsset<Eventos>(Eventos::kKind, Eventos::kFolder, Eventos::kAuthoringLabel);
  // level
  types.Register<GameCtrl>("GameCtrl");
  types.Register<Gameplay>("Gameplay");
  types.Register<MusicManager>("MusicManager");
  types.Register<Rewards>("Rewards");
  types.Register<Splash>("Splash");
  // hero
  types.Register<PlayerController>("PlayerController");
  types.Register<PowerInstancer>("PowerInstancer");
  // powers
  types.Register<PunchController>("PunchController");
  types.Register<SuperPunchController>("SuperPunchController");
  types.Register<HeadExplosive>("HeadExplosive");
  types.Register<LaserController>("LaserController");
  types.Register<ShieldController>("ShieldController");
  types.Register<HammerController>("HammerController");
  types.Register<GrapController>("GrapController");
  types.Register<Lifetime>("Lifetime");
}

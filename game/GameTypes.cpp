/*
 * Fills the engine's type registry with the names that authored content can use: first the tags,
 * then two data asset classes, then the behaviours, grouped by the folder each class lives in.
 * RegisterGameTypes is the one entry; it keeps no state of its own and only writes to the registry
 * passed in. Each registration ties a C++ class to a text name, and that text is the link between
 * content and code.
 */
#include "game/GameTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/analytics/GAStats.h"
#include "game/characters/EmojiController.h"
#include "game/characters/EnemyController.h"
#include "game/characters/EnemyHulkController.h"
#include "game/characters/InocentController.h"
#include "game/core/DeathTimer.h"
#include "game/core/Eventos.h"
#include "game/core/FeelSettings.h"
#include "game/core/HitFlash.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerInstancer.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"
#include "game/level/MusicManager.h"
#include "game/level/Rewards.h"
#include "game/level/Splash.h"
#include "game/level/UICashText.h"
#include "game/level/WinFanfare.h"
#include "game/level/WinPanel.h"
#include "game/powers/BulletController.h"
#include "game/powers/GrapController.h"
#include "game/powers/HammerController.h"
#include "game/powers/HeadExplosive.h"
#include "game/powers/LaserController.h"
#include "game/powers/Lifetime.h"
#include "game/powers/ProjectileMover.h"
#include "game/powers/PunchController.h"
#include "game/powers/ShieldController.h"
#include "game/powers/SuperPunchController.h"
#include "game/presentation/AudioPlay.h"
#include "game/presentation/BillboardFX.h"
#include "game/presentation/ButtonClick.h"
#include "game/presentation/EventsListener.h"
#include "game/presentation/EventsManager.h"
#include "game/presentation/FeedbackCtrl.h"
#include "game/presentation/GizmosSphere.h"
#include "game/presentation/HandTutorial.h"
#include "game/presentation/SoundPass.h"
#include "game/presentation/TextAnim.h"
#include "game/presentation/Vcam.h"
#include "game/props/BricksController.h"
#include "game/props/ContainerController.h"
#include "game/props/DeadPropTrigger.h"
#include "game/props/Demolish.h"
#include "game/props/PropController.h"

// The list is kept by hand: a new behaviour needs its include above and its own Register line
// here, or the registry does not know it by name. The call has to come before any content that
// uses these names is resolved.
void RegisterGameTypes(engine::TypeRegistry& types) {
  // Tags come from the contract's own list, so a tag added to kAll is registered without a change
  // here.
  for (contract::Name tag : contract::tag::kAll) types.AddTag(std::string(tag));
  // core
  types.RegisterAsset<Eventos>(Eventos::kKind, Eventos::kFolder, Eventos::kAuthoringLabel);
  // An asset takes its kind, folder and authoring label from constants of the class itself, so
  // those are changed in the class and not here. The behaviours below give only a name, spelled
  // out as text.
  types.RegisterAsset<FeelSettings>(FeelSettings::kKind, FeelSettings::kFolder, FeelSettings::kAuthoringLabel);
  // The text does not follow the C++ identifier: renaming a class leaves its string as it is, and
  // changing the string cuts off content that still uses the old one.
  types.Register<HitFlash>("HitFlash");
  types.Register<DeathTimer>("DeathTimer");
  // level
  types.Register<GameCtrl>("GameCtrl");
  types.Register<Gameplay>("Gameplay");
  types.Register<MusicManager>("MusicManager");
  types.Register<Rewards>("Rewards");
  types.Register<Splash>("Splash");
  types.Register<UICashText>("UICashText");
  types.Register<WinPanel>("WinPanel");
  types.Register<WinFanfare>("WinFanfare");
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
  types.Register<ProjectileMover>("ProjectileMover");
  types.Register<BulletController>("BulletController");
  // characters
  types.Register<EmojiController>("EmojiController");
  types.Register<EnemyController>("EnemyController");
  // A class of its own, so it has its own entry; the Hulk kind of EnemyController is only a value
  // of that class's type field and needs none.
  types.Register<EnemyHulkController>("EnemyHulkController");
  types.Register<InocentController>("InocentController");
  // props
  types.Register<PropController>("PropController");
  types.Register<BricksController>("BricksController");
  types.Register<ContainerController>("ContainerController");
  types.Register<DeadPropTrigger>("DeadPropTrigger");
  types.Register<Demolish>("Demolish");
  // presentation
  types.Register<AudioPlay>("AudioPlay");
  types.Register<BillboardFX>("BillboardFX");
  types.Register<ButtonClick>("ButtonClick");
  types.Register<EventsListener>("EventsListener");
  types.Register<EventsManager>("EventsManager");
  types.Register<FeedbackCtrl>("FeedbackCtrl");
  types.Register<GizmosSphere>("GizmosSphere");
  types.Register<HandTutorial>("HandTutorial");
  types.Register<SoundPass>("SoundPass");
  types.Register<TextAnim>("TextAnim");
  types.Register<Vcam>("Vcam");
  // analytics
  types.Register<GAStats>("GAStats");
}

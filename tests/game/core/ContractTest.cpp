// The strings through which level data and behaviours meet, letter for letter, and the
// operations level data calls by name on each behaviour that exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/core/ClipName.h"
#include "game/core/SceneContract.h"

namespace {

// Each row sets a contract constant beside the same string typed out by hand. Because the second
// string is not taken from the constant, a change to the constant shows up as a mismatch here
// instead of moving both sides together.
struct Spelling {
  // A view owns no characters, so what it points at must outlive the table. Constants with static
  // lifetime satisfy that; a view of a temporary string would dangle by the time the loop reads
  // it.
  std::string_view constant;
  const char* written;
};

}  // namespace

// The constants are checked by value, row by row. A constant that has no row in the table is not
// compared with anything, so adding one to the contract means adding a row here as well.
TEST(SceneContract, EveryStringIsSpelledAsLevelDataWritesIt) {
  namespace c = contract;
  // Odd spellings such as "Inmunity", "Inocent" and "ChangueSkin" are the contract itself, and
  // tidying one side alone breaks the match. Case counts too: tag::Jump is "Jump" while
  // state::Jump and stateTag::Jump are "jump". Two constants may share a string, as EnemyRun and
  // Follow both do with "run_2", so the written strings cannot serve as unique keys.
  const Spelling table[] = {
      // tags
      {c::tag::Player, "Player"},
      {c::tag::Power, "Power"},
      {c::tag::Inmunity, "Inmunity"},
      {c::tag::Bullet, "Bullet"},
      {c::tag::DeadProp, "DeadProp"},
      {c::tag::Props, "Props"},
      {c::tag::Enemy, "Enemy"},
      {c::tag::EnemyHead, "EnemyHead"},
      {c::tag::Hulk, "Hulk"},
      {c::tag::Inocent, "Inocent"},
      {c::tag::Wall, "Wall"},
      {c::tag::Ground, "Ground"},
      {c::tag::Container, "Container"},
      {c::tag::TimeStop, "TimeStop"},
      {c::tag::Jump, "Jump"},
      {c::tag::Path, "Path"},
      {c::tag::PoleaPoint, "PoleaPoint"},
      {c::tag::GrapPoint, "GrapPoint"},
      // objects and resources by name
      {c::object::Tutorial1, "Tutorial 1"},
      {c::object::Tutorial2, "Tutorial 2"},
      {c::object::Void, "void"},
      {c::object::Color, "color"},
      {c::resource::Exclamations, "Exclamations"},
      {c::resource::UILeftTop, "UILeftTop"},
      // hero states
      {c::state::Run, "Run"},
      {c::state::HulkRun, "h_run"},
      {c::state::Jump, "jump"},
      {c::state::Land, "land"},
      {c::state::Land2, "land 2"},
      {c::state::Dance[0], "dance1"},
      {c::state::Dance[1], "dance2"},
      {c::state::Dance[2], "dance3"},
      {c::state::Dance[3], "dance4"},
      {c::state::Dance[4], "dance5"},
      {c::state::Dance[5], "dance6"},
      {c::state::Dance[6], "dance7"},
      {c::state::HulkAttacking, "hulkattacking"},
      // enemy, hostage and shade panel states
      {c::state::EnemyRun, "run_2"},
      {c::state::EnemyHulk, "enemyHulk"},
      {c::state::Shoot, "terrorist_shoot"},
      {c::state::Shoot2, "terrorist_shoot2"},
      {c::state::Roar, "roar"},
      {c::state::HulkBodyAttack, "h_attack"},
      {c::state::Yes, "yes"},
      {c::state::Follow, "run_2"},
      {c::state::Reacting, "reacting"},
      {c::state::Cry, "cry"},
      {c::state::Sad, "sad"},
      {c::state::Open, "open"},
      {c::state::Close, "close"},
      // triggers and state tags
      {c::trigger::Punch, "punch"},
      {c::trigger::Pass, "pass"},
      {c::stateTag::Wait, "wait"},
      {c::stateTag::Jump, "jump"},
      {c::stateTag::Hulk, "hulk"},
      {c::stateTag::HulkAttack, "hulkattack"},
      // messages
      {c::message::Dead, "Dead"},
      {c::message::AutoDestroy, "AutoDestroy"},
      // operations level data calls by name
      {c::op::StartGame, "StartGame"},
      {c::op::Pause, "Pause"},
      {c::op::Options, "Options"},
      {c::op::EndTime, "EndTime"},
      {c::op::NextScene, "NextScene"},
      {c::op::FeedStart, "FeedStart"},
      {c::op::Restart, "Restart"},
      {c::op::EnemyAttack, "EnemyAttack"},
      {c::op::Punch, "Punch"},
      {c::op::SuperPunch, "SuperPunch"},
      {c::op::Laser, "Laser"},
      {c::op::Dust, "Dust"},
      {c::op::IdPathIncrement, "IdPathIncrement"},
      {c::op::Hulk, "Hulk"},
      {c::op::MassiveAttack, "MassiveAttack"},
      {c::op::HulkAttack, "HulkAttack"},
      {c::op::Hammer, "Hammer"},
      {c::op::HammerON, "HammerON"},
      {c::op::ShieldAttack, "ShieldAttack"},
      {c::op::Shield, "Shield"},
      {c::op::ShieldON, "ShieldON"},
      {c::op::MindControl, "MindControl"},
      {c::op::HeadBomb, "HeadBomb"},
      {c::op::HeadHide, "HeadHide"},
      {c::op::Grap, "Grap"},
      {c::op::Wing, "Wing"},
      {c::op::EnemyHulk, "EnemyHulk"},
      {c::op::EnemyHulkAttack, "EnemyHulkAttack"},
      {c::op::StopGame, "StopGame"},
      {c::op::ChangueSkin, "ChangueSkin"},
      {c::op::InstantiateWing, "InstantiateWing"},
      {c::op::DestroylstInocents, "DestroylstInocents"},
      {c::op::MoveNow, "MoveNow"},
      {c::op::PlayAnim, "PlayAnim"},
      {c::op::ShowThinking, "ShowThinking"},
      {c::op::Init, "Init"},
      {c::op::Assign, "Assign"},
      {c::op::WriteText, "WriteText"},
      {c::op::PlaySound, "PlaySound"},
      {c::op::AnimPlay, "AnimPlay"},
  };
  // Comparing a string_view with a C string compares characters and length, not pointers. EXPECT
  // lets the loop go on after a mismatch, so one run reports every wrong row, and the failure text
  // shows both strings.
  for (const Spelling& s : table) EXPECT_EQ(s.constant, s.written);
}

// Ties each numeric value of ClipName to one state name in three ways: through StateName, through
// the name in the enum entries and through the value in the same entry. Renaming, reordering or
// inserting a clip in the middle fails here, because the numbers after it shift.
TEST(SceneContract, ClipNameValuesNameTheStatesTheyPlay) {
  // The position in this array is the enum value: "nothing" is 0, "dance1" is 1, "laser" is 8 and
  // "hulkattack" is 21. The order therefore matters as much as the spelling, and a new clip
  // belongs at the place of its value.
  const char* names[] = {"nothing",  "dance1",  "dance2",       "dance3",      "dance4",      "dance5",
                         "dance6",   "dance7",  "laser",        "mindcontrol", "rocketpunch", "superpunch",
                         "shield",   "hammer",  "hulk",         "headbomb",    "ropearm",     "wings",
                         "noplease", "annoyed", "shieldattack", "hulkattack"};
  const auto entries = EnumEntries(ClipName{});
  // This has to stop the test when the counts differ, since the loop below indexes entries with
  // positions taken from names. With fewer than 22 entries it would read past their end.
  ASSERT_EQ(entries.size(), std::size(names));
  // The counter is a signed int because it is cast to the enum and compared with the entry's
  // value, then cast to size_t for indexing. For v = 8 the three checks expect StateName to give
  // "laser", entries[8].name to be "laser" and entries[8].value to be 8.
  for (int v = 0; v < static_cast<int>(std::size(names)); ++v) {
    EXPECT_EQ(StateName(static_cast<ClipName>(v)), names[v]) << "value " << v;
    EXPECT_EQ(std::string_view(entries[static_cast<size_t>(v)].name), names[v]) << "value " << v;
    EXPECT_EQ(entries[static_cast<size_t>(v)].value, v) << names[v];
  }
  // An enum variable can hold a number that no clip has. 22 is the first value past "hulkattack"
  // and -1 the one before "nothing"; both must give an empty name, so StateName needs a bounds
  // check at either end.
  EXPECT_EQ(StateName(static_cast<ClipName>(22)), "");
  EXPECT_EQ(StateName(static_cast<ClipName>(-1)), "");
}

// Operations are found by string at run time, so the compiler does not notice when one is renamed
// or left out of registration. This test looks each name up without calling it; what an operation
// does or which argument it takes is not covered here.
TEST(SceneContract, BehavioursAnswerTheOperationsLevelDataCalls) {
  // The registry is local and filled by the next call, so the result does not depend on what
  // another test registered before.
  engine::TypeRegistry types;
  RegisterGameTypes(types);
  // One type may have several rows. PowerInstancer has two, so that its nineteen unconditional
  // operations are checked even when the two that depend on EnemyController are passed over.
  struct Calls {
    const char* type;
    std::vector<const char*> ops;
    // Behaviours of the contract still being built: the row binds once this type is registered.
    const char* bindsWith;
  };
  // Names are looked up within one type, so the same operation can stand under several: "Dead" is
  // expected on PlayerController, EnemyController and InocentController, each with its own
  // registration.
  const Calls table[] = {
      {"Gameplay",
       {"StartGame", "Pause", "Options", "EndTime", "NextScene", "FeedStart", "Restart", "EnemyAttack"},
       nullptr},
      {"PowerInstancer",
       {"Punch", "SuperPunch", "Laser", "Dust", "IdPathIncrement", "Hulk", "MassiveAttack", "HulkAttack", "Hammer",
        "HammerON", "ShieldAttack", "Shield", "ShieldON", "EnemyAttack", "MindControl", "HeadBomb", "HeadHide", "Grap",
        "Wing"},
       nullptr},
      {"PowerInstancer", {"EnemyHulk", "EnemyHulkAttack"}, "EnemyController"},
      {"PlayerController", {"StopGame", "ChangueSkin", "InstantiateWing", "DestroylstInocents", "Dead"}, nullptr},
      {"EnemyController", {"MoveNow", "Dead"}, "EnemyController"},
      {"InocentController", {"PlayAnim", "Dead"}, "InocentController"},
      {"EmojiController", {"ShowThinking"}, "EmojiController"},
      {"Demolish", {"Init"}, "Demolish"},
      {"HandTutorial", {"Assign"}, "HandTutorial"},
      {"TextAnim", {"WriteText"}, "TextAnim"},
      {"SoundPass", {"PlaySound"}, "SoundPass"},
      {"Vcam", {"AnimPlay"}, "Vcam"},
  };
  for (const Calls& c : table) {
    // A null bindsWith makes the row unconditional. Otherwise the row is passed over without a
    // failure while the named type is absent. That type need not be the one being checked:
    // PowerInstancer's "EnemyHulk" waits for EnemyController.
    if (c.bindsWith && !types.Find(c.bindsWith)) continue;
    const engine::TypeInfo* type = types.Find(c.type);
    // A missing type ends the test here, because the next line dereferences the pointer. Rows
    // further down are then not examined until the type is registered.
    ASSERT_NE(type, nullptr) << c.type << " is not registered";
    // With EXPECT, all the missing operations of a type are listed in one run, each as type and
    // operation, for example Gameplay.Pause.
    for (const char* op : c.ops) EXPECT_NE(type->FindOp(op), nullptr) << c.type << "." << op;
  }
}

// Level data sets fields by these names; private state (a fetched body, counters) is not one
// of them. The order is the order the content schema and the inspector list them in.
TEST(SceneContract, AuthorableFieldsAreNamedAndOrderedAsLevelDataWritesThem) {
  engine::TypeRegistry types;
  RegisterGameTypes(types);
  // The names are std::string because the whole vector is compared later. With const char*
  // elements, vector equality would compare addresses and could fail on equal text.
  struct Fields {
    const char* type;
    std::vector<std::string> fields;
  };
  // An empty list is a demand of its own: ShieldController must be registered and must expose no
  // field at all, so exposing one there means editing its row. Similar names are not
  // interchangeable either: HeadExplosive has "explotionFX" while PropController has
  // "explosionFX".
  const Fields table[] = {
      {"Eventos",
       {"idEvento", "idToma", "correctChoise", "ButtonType", "main", "instances", "nombre", "clipName", "disabled",
        "dead", "secondsToDead", "secondsToNextAnim", "secondsResume", "enemyAttack", "propAttack", "stopGame"}},
      {"Gameplay", {"sombra",       "btns",        "progressBar", "btnPrefab",   "prgPrefab", "win",     "lose",
                    "countDown",    "startGame",   "stopGame",    "winGame",     "tutorial",  "idLevel", "totalEvents",
                    "seconds",      "lstEventos",  "level",       "lstProgress", "pass",      "nopass",  "enemyAttack",
                    "enemyWarning", "inocentDead", "propAttack",  "gameOver",    "feel"}},
      {"PlayerController",
       {"headBomb", "head",     "body",      "grap",       "punch",    "aim",     "superPunch", "laser",
        "hammer",   "shield",   "leftPunch", "rightPunch", "headHulk", "enemies", "vcam",       "skins",
        "dead",     "timeStop", "canRun",    "idPath",     "idGrap",   "path",    "speed",      "enemyDeleted",
        "hero",     "hulk",     "hulkFX",    "grapPoints", "line",     "anim",    "ragdoll",    "gp",
        "grapTime", "win",      "grappling", "hulkMode",   "h_attack"}},
      {"PowerInstancer",
       {"trail", "dust", "wing", "head_bomb", "mindControlFX", "hammer", "shield", "thunderFX", "hulkParticles"}},
      {"PunchController", {"target", "explotion", "turnSpeed", "rocketFlySpeed"}},
      {"SuperPunchController", {"target", "radius", "power", "seconds", "explotionFX"}},
      {"HeadExplosive", {"radius", "power", "explotionFX"}},
      {"LaserController", {"target", "point"}},
      {"ShieldController", {}},
      {"HammerController", {}},
      {"GrapController", {"destino"}},
      {"ProjectileMover",
       {"speed", "hitOffset", "UseFirePointRotation", "collisionOFF", "rotationOffset", "hit", "flash", "Detached"}},
      {"BulletController", {"destino", "point", "impact"}},
      {"Splash", {}},
      {"MusicManager", {}},
      {"GameCtrl", {"latestSceneIDPlayed", "cash", "levelCount"}},
      {"Rewards", {"totalEnemies", "totalInocents", "moneyPerInocent", "moneyPerEnemy", "percentToUnlock"}},
      {"WinPanel",
       {"win", "newWorld", "hostages", "enemies", "next", "btnUnlock", "iCount", "iMoney", "eCount", "eMoney"}},
      {"UICashText", {}},
      {"EnemyController", {"type",           "defaultAnimation",
                           "firePoint",      "target",
                           "moveToPosition", "confusedTarget",
                           "bullet",         "flash",
                           "hulkFX",         "hulkParticle",
                           "emotions",       "deadTrig",
                           "exclamation",    "runToPosition",
                           "hulkMode",       "hulkAttacker",
                           "hulk",           "normalEnemy",
                           "anim",           "ragdoll",
                           "once",           "onceEmotion",
                           "onceWarning",    "confused",
                           "dead",           "shoot",
                           "_emojis"}},
      {"EnemyHulkController", {}},
      {"InocentController",
       {"defaultAnimation", "helpme", "rope", "feedFX", "lstGratitude", "lstDead", "anim", "ragdoll", "dead", "save",
        "win", "canRun", "lose", "hero", "saveDistance", "speed", "_emojis"}},
      {"EmojiController", {"emojiContainer", "listEmojis", "emojiImage"}},
      {"PropController", {"explosive", "explosionFX", "seconds", "once"}},
      {"BricksController", {}},
      {"ContainerController", {"dust", "rb"}},
      {"DeadPropTrigger", {"deadProp"}},
      {"Demolish", {}},
      {"EventsManager", {}},
      {"EventsListener", {"prefabFeedback", "congratsChallenges"}},
      {"FeedbackCtrl", {"background", "textFeedback"}},
      {"TextAnim", {"text"}},
      {"HandTutorial", {"point", "cam", "child"}},
      {"ButtonClick", {"particles"}},
      {"Vcam", {}},
      {"BillboardFX", {}},
      {"GizmosSphere", {"color"}},
      {"AudioPlay", {"clips"}},
      {"SoundPass", {"pass", "lose"}},
      {"GAStats", {}},
  };
  for (const Fields& f : table) {
    const engine::TypeInfo* type = types.Find(f.type);
    ASSERT_NE(type, nullptr) << f.type << " is not registered";
    // Names are gathered in the order in which the type lists its fields and are not sorted, since
    // sorting would hide a changed order.
    std::vector<std::string> named;
    for (const engine::FieldInfo& field : type->fields) named.push_back(field.name);
    // Vector equality checks count, spelling and order at once. For ContainerController, {"dust",
    // "rb"} passes, while {"rb", "dust"}, a missing "rb" or an extra third name fails.
    EXPECT_EQ(named, f.fields) << f.type;
  }
}

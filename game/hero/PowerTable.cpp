/*
 * Holds the power operations as constant rows, each tying a name to an optional step on the model,
 * an optional step on the hero and the data of a spawn. Registration gives every row its own
 * FireRow instance, which passes the row to PowerInstancer::Fire; callers holding only a name go
 * through FindPowerRow. A model step that returns false ends its operation, so missing pieces stop
 * a power before the hero acts, and steps for the director or an enemy end there too.
 */
#include "game/hero/PowerTable.h"

#include <iterator>
#include <string>
#include <utility>

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "game/characters/EnemyController.h"
#include "game/core/Int32.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerInstancer.h"
#include "game/powers/Blast.h"
#include "game/powers/HammerController.h"
#include "game/powers/LaserController.h"
#include "game/powers/PunchController.h"
#include "game/powers/SuperPunchController.h"

using namespace engine;

namespace {
namespace op = contract::op;

constexpr float kDustSeconds = 1.0f;
constexpr float kTrailSeconds = 1.0f;
// Times both the wings and the trail of a wing traversal, so they disappear together.
constexpr float kWingSeconds = 1.5f;
constexpr float kHeldShieldSeconds = 2.0f;
constexpr float kStompDustLifetime = 5.0f;
constexpr Vec3 kStompDustAngles{-90, 0, 0};
constexpr float kMindControlFxLifetime = 2.0f;

// A held piece shown or hidden; false when it is missing, which stops the operation.
bool Show(const Ref<SceneObject>& piece, bool on) {
  // The Hammer row hides the thunder first: if that is missing, && leaves the held hammer as it is
  // and nothing is thrown.
  if (!piece) return false;
  piece->SetActive(on);
  return true;
}

// The head toggle; false when a missing head or bomb head stops it (the head may have changed
// by then), so the bomb throw stops there too.
bool ToggleHead(PowerInstancer& model) {
  PlayerController* hero = PlayerController::i.get();
  if (!hero || !hero->head) return false;
  // Read before the head changes, since both pieces follow from it: a visible head gives true, so
  // the head hides and the bomb head shows; the next call swaps them back.
  const bool showBomb = hero->head->activeSelf();
  hero->head->SetActive(!showBomb);
  if (!model.head_bomb) return false;
  model.head_bomb->SetActive(showBomb);
  return true;
}

// The result decides whether the hero's stomp follows.
bool StompDust(PowerInstancer& model) {
  return powers::SpawnEffect(model.world(), model.hulkParticles, model.transform().position(), kStompDustLifetime,
                             Euler(kStompDustAngles));
}

bool MindControlFx(PowerInstancer& model) {
  PlayerController* hero = PlayerController::i.get();
  // The effect is placed once, at the hero's head; without a head the row ends before any enemy is
  // confused.
  if (!hero || !hero->head) return false;
  return powers::SpawnEffect(model.world(), model.mindControlFX, hero->head->transform().position(),
                             kMindControlFxLifetime);
}

void SwitchForm(PlayerController& hero) {
  hero.SwitchHulk();
  // Logged after the switch, so `form` is the form just entered.
  hero.world().runLog().Add("power", {{"power", "hulk"}, {"form", hero.hulkMode ? "hulk" : "normal"}});
}

// Punch with the queue {A, B} faces A, marks and launches at A, then leaves {B}. Laser with A
// inactive and B active aims at B and leaves {A}. HeadBomb with `enemyDeleted` 2 and three entries
// drops two and throws; with only one entry it empties the queue and throws nothing. Entries are
// consumed only after a successful launch, except by DropN, which drops before the spawn.
constexpr PowerRow kRows[] = {
    {.operation = op::Punch,
     .spawns = &PlayerController::punch,
     .at = SpawnPoint::LeftFist,
     .aim = AimRule::FrontOfQueue,
     .queue = QueueRule::ConsumeFront,
     .haptic = HapticPulse::Light,
     .marker = &PlayerController::aim,
     .launch = &PunchController::Launch,
     .logName = "rocketpunch"},
    {.operation = op::SuperPunch,
     .spawns = &PlayerController::superPunch,
     .at = SpawnPoint::LeftFist,
     .aim = AimRule::Void,
     .haptic = HapticPulse::Medium,
     .launch = &SuperPunchController::Launch,
     .logName = "superpunch"},
    {.operation = op::Laser,
     .spawns = &PlayerController::laser,
     .at = SpawnPoint::LeftFist,
     .aim = AimRule::FirstActive,
     .queue = QueueRule::EraseFound,
     .haptic = HapticPulse::Light,
     .launch = &LaserController::Launch,
     .logName = "laser"},
    {.operation = op::Dust, .model = [](PowerInstancer& m) { return m.Active(m.dust, kDustSeconds); }},
    {.operation = op::IdPathIncrement, .hero = [](PlayerController& h) { h.idPath = WrapAdd(h.idPath, 1); }},
    {.operation = op::Hulk, .hero = &SwitchForm},
    {.operation = op::MassiveAttack, .model = &StompDust, .hero = [](PlayerController& h) { h.InstantiateAttack(); }},
    {.operation = op::HulkAttack, .hero = [](PlayerController& h) { h.InstantiateHulkAttack(); }},
    {.operation = op::Hammer,
     .model = [](PowerInstancer& m) { return Show(m.thunderFX, false) && Show(m.hammer, false); },
     .spawns = &PlayerController::hammer,
     .at = SpawnPoint::RightFist,
     .haptic = HapticPulse::Light,
     .launch = &HammerController::Launch,
     .logName = "hammer"},
    {.operation = op::HammerON,
     .model = [](PowerInstancer& m) { return Show(m.hammer, true) && Show(m.thunderFX, true); }},
    {.operation = op::ShieldAttack,
     .model = [](PowerInstancer& m) { return Show(m.shield, false); },
     .spawns = &PlayerController::shield,
     .at = SpawnPoint::LeftFist,
     .haptic = HapticPulse::Light,
     .logName = "shieldattack"},
    {.operation = op::Shield, .hero = [](PlayerController& h) { h.InstantiateInmunity(); }},
    {.operation = op::ShieldON, .model = [](PowerInstancer& m) { return m.Active(m.shield, kHeldShieldSeconds); }},
    {.operation = op::EnemyAttack,
     .model =
         [](PowerInstancer&) {
           // Works without a live hero, because Fire looks for one only after the model step.
           if (Links().DirectorAlive()) Links().director.enemyAttack();
           return false;  // the director's part only
         }},
    {.operation = op::MindControl,
     .model = &MindControlFx,
     .hero = [](PlayerController& h) { h.InstantiateMindControl(); }},
    {.operation = op::HeadBomb,
     .model = &ToggleHead,
     .spawns = &PlayerController::headBomb,
     .at = SpawnPoint::RightFist,
     .queue = QueueRule::DropN,
     .logName = "headbomb"},
    {.operation = op::HeadHide, .model = &ToggleHead},
    {.operation = op::Grap,
     .model = [](PowerInstancer& m) { return m.Active(m.trail, kTrailSeconds); },
     .hero = [](PlayerController& h) { h.InstantiateGrap(); }},
    {.operation = op::Wing,
     .model = [](PowerInstancer& m) { return m.Active(m.wing, kWingSeconds) && m.Active(m.trail, kWingSeconds); },
     .hero = [](PlayerController& h) { h.InstantiateWing(); }},
    // On a hulk enemy's model: the enemy above it, not the hero.
    {.operation = op::EnemyHulk,
     .model =
         [](PowerInstancer& m) {
           // Without an EnemyController above the model nothing happens.
           if (EnemyController* enemy = m.gameObject().GetComponentInParent<EnemyController>()) enemy->HulkMode();
           return false;
         }},
    {.operation = op::EnemyHulkAttack,
     .model =
         [](PowerInstancer& m) {
           if (EnemyController* enemy = m.gameObject().GetComponentInParent<EnemyController>())
             enemy->InstantiateHulkAttack();
           return false;
         }},
};

// The row index has to be part of the function's type because a registered operation is a plain
// member function: FireRow<0> runs the first row, Punch. The fold registers the rows in table
// order.
template <size_t... N>
void AddOps(TypeBuilder<PowerInstancer>& t, std::index_sequence<N...>) {
  (t.Op(std::string(kRows[N].operation), &PowerInstancer::FireRow<N>), ...);
}
}  // namespace

template <size_t N>
void PowerInstancer::FireRow() {
  Fire(kRows[N]);
}

std::span<const PowerRow> PowerTable() { return kRows; }

// Returns the first match, so operation names must be unique for later rows to be found by name.
// The pointer stays valid for the whole run because the table is static; an unknown name gives
// null, which the by-name Fire and SpawnPower treat as nothing to do.
const PowerRow* FindPowerRow(std::string_view operation) {
  for (const PowerRow& row : kRows)
    if (row.operation == operation) return &row;
  return nullptr;
}

// The indices come from the table's own size, so an added row is registered without a count to
// update.
void DescribePowerOps(TypeBuilder<PowerInstancer>& t) { AddOps(t, std::make_index_sequence<std::size(kRows)>{}); }

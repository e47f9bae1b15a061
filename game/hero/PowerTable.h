// The power table: one row per operation that timed animation events call on PowerInstancer.
// A row says what the model shows, hides or makes, then the hero's part: either a spawn that
// the row describes (template, spawn point, aim and queue rules) or a step of his own.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Haptics.h"

class PlayerController;
class PowerInstancer;

// Where the effect copy is made.
enum class SpawnPoint { None, LeftFist, RightFist };

// What the effect is aimed at. A queue rule first drops a gone first entry and turns the hero
// to the first one; an empty queue, or no "void", makes nothing and gives no pulse.
enum class AimRule {
  None,
  FrontOfQueue,  // the first entry of the target queue
  FirstActive,   // the first entry that exists and is active; with none the effect flies unaimed
  Void,          // the scene object named "void"
};

// What the spawn takes from the target queue.
enum class QueueRule {
  None,
  ConsumeFront,  // the first entry, once the effect is aimed
  EraseFound,    // the entry the effect is aimed at, once it is aimed
  DropN,         // the first `enemyDeleted` entries, before the effect is made; with fewer queued
                 // the queue empties and nothing is made
};

struct PowerRow {
  std::string_view operation = {};  // its by-name operation on PowerInstancer
  // The model's part; false stops the operation there.
  bool (*model)(PowerInstancer& model) = nullptr;
  // A hero step of its own, instead of the spawn below.
  void (*hero)(PlayerController& hero) = nullptr;
  // The spawn: a copy of the hero's template at the spawn point, without rotation.
  engine::Ref<engine::SceneObject> PlayerController::*spawns = nullptr;
  SpawnPoint at = SpawnPoint::None;
  AimRule aim = AimRule::None;
  QueueRule queue = QueueRule::None;
  std::optional<engine::HapticPulse> haptic = {};  // given once the aim is found, before the copy
  // A template placed on the target for 1 s once the copy exists; without it the spawn stops there.
  engine::Ref<engine::SceneObject> PlayerController::*marker = nullptr;
  // Hands the copy its target and spawn point; false stops before the power is logged and
  // before the queue gives up its entry.
  bool (*launch)(engine::SceneObject& copy, engine::Transform* target, engine::Transform& from) = nullptr;
  std::string_view logName = {};  // the run log's name of the spawned power
};

std::span<const PowerRow> PowerTable();
// The row of a PowerInstancer operation; null for a name that is none.
const PowerRow* FindPowerRow(std::string_view operation);
// Registers every row's operation on PowerInstancer, in table order.
void DescribePowerOps(engine::TypeBuilder<PowerInstancer>& t);

/*
 * Gathers the game's character kinds, worn powers, body marks, hit tint and power effects into one
 * engine::PainterTable, built anew on each call and returned by value.
 */
#include "game/view/GamePainters.h"

#include "game/view/CharacterKinds.h"
#include "game/view/HitMarks.h"
#include "game/view/PowerEffects.h"
#include "game/view/WornPowers.h"

engine::PainterTable GamePainters() {
  engine::PainterTable table;
  table.kinds.push_back(CharacterKindOf);
  table.dressers.push_back({WornPowerItems, PaintWornPowers});
  table.dressers.push_back({nullptr, PaintHulkGlow});
  table.dressers.push_back({nullptr, PaintDeathTimer});
  table.tint = HitTint;
  table.effects = PowerEffectLooks();
  table.director = "Gameplay";
  return table;
}

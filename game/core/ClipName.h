#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/TypeRegistry.h"

// Hero animation played by an option record; each value's name is the state it plays.
enum class ClipName : int32_t {
  nothing = 0,
  dance1 = 1,
  dance2 = 2,
  dance3 = 3,
  dance4 = 4,
  dance5 = 5,
  dance6 = 6,
  dance7 = 7,
  laser = 8,
  mindcontrol = 9,
  rocketpunch = 10,
  superpunch = 11,
  shield = 12,
  hammer = 13,
  hulk = 14,
  headbomb = 15,
  ropearm = 16,
  wings = 17,
  noplease = 18,
  annoyed = 19,
  shieldattack = 20,
  hulkattack = 21,
};

// Every value with its name, in value order (found by the field descriptors through ADL).
std::span<const engine::EnumEntry> EnumEntries(ClipName);
// The hero state the value plays; "" for a value outside the enumeration.
std::string_view StateName(ClipName clip);
// Values after which a hulk-form hero keeps that form.
bool KeepsHulkForm(ClipName clip);
// Values whose traversal, not the record, lets the hero run again.
bool StartsTraversal(ClipName clip);

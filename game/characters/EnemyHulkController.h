#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

// Marks a hulk enemy's parts for level data; it has no fields and does nothing itself.
class EnemyHulkController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<EnemyHulkController>& t) { (void)t; }
};

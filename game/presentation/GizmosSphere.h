#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

// An editor-only marker: a small solid sphere at its object, drawn by authoring views only.
class GizmosSphere : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<GizmosSphere>& t);

  engine::Color color;  // level data

  static constexpr float kRadius = 0.25f;

  struct Marker {
    engine::Vec3 centre;
    float radius;
    engine::Color color;
  };
  // What an authoring view draws; nothing in play reads it.
  Marker DebugMarker() const;
};

/*
 * Supplies the position, fixed radius and authored colour of a marker sphere, and leaves the
 * drawing to the caller.
 */
#include "game/presentation/GizmosSphere.h"

#include "engine/core/Transform.h"

void GizmosSphere::Describe(engine::TypeBuilder<GizmosSphere>& t) {
  t.Field("color", &GizmosSphere::color)
      .Doc("colour of the marker sphere drawn in the editor's view")
      .Example("\"#E53935\"");
}

GizmosSphere::Marker GizmosSphere::DebugMarker() const { return {transform().position(), kRadius, color}; }

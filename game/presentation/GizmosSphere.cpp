/*
 * Packs the object's current position, a fixed radius and the authored color into a marker on
 * request.
 */
#include "game/presentation/GizmosSphere.h"

#include "engine/core/Transform.h"

void GizmosSphere::Describe(engine::TypeBuilder<GizmosSphere>& t) { t.Field("color", &GizmosSphere::color); }

GizmosSphere::Marker GizmosSphere::DebugMarker() const { return {transform().position(), kRadius, color}; }

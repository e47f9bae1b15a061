#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Breaks its box object into a grid of dynamic box pieces that fly apart; the object itself
// is hidden at once and destroyed at the end of the frame. Pieces made without a template are
// named after the object: "Crate piece 1", "Crate piece 2", ...
class Fracture : public Component {
 public:
  int pieces = 2;                  // per axis, 1 to 8
  float force = 4;                 // speed given to each piece, away from the box's middle
  float upwardsModifier = 0.5f;    // lowers the push origin so pieces also rise
  float pieceLifetime = 0;         // seconds before a piece is removed; 0 keeps them
  Ref<SceneObject> pieceTemplate;  // optional look of a unit-cube piece, scaled to the piece

  static void Describe(TypeBuilder<Fracture>& t) {
    t.Field("pieces", &Fracture::pieces)
        .Doc("pieces along each axis when the box breaks, 1 to 8")
        .Range(1, 8)
        .Field("force", &Fracture::force)
        .Doc("speed given to each piece, away from the box's middle, units per second")
        .Field("upwardsModifier", &Fracture::upwardsModifier)
        .Doc("lowers the push origin so the pieces also rise, units")
        .Field("pieceLifetime", &Fracture::pieceLifetime)
        .Doc("seconds before a piece is removed; 0 keeps them")
        .Field("pieceTemplate", &Fracture::pieceTemplate)
        .Doc("optional look of a unit-cube piece, scaled to the piece")
        .Op("Demolish", &Fracture::Demolish);
  }

  // Replaces the object by its pieces; later calls do nothing.
  void Demolish();
  bool demolished() const { return demolished_; }
  const std::vector<Ref<SceneObject>>& madePieces() const { return made_; }

 private:
  bool demolished_ = false;
  std::vector<Ref<SceneObject>> made_;
};

}  // namespace engine

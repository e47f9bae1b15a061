#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/look/Pose.h"

namespace engine {

// How a kind of character looks: its size, build and colours.
struct FigureLook {
  float height = 1;  // times a standing height of 1.9 units
  float bulk = 1;    // widens torso and limbs
  Color skin{0.95f, 0.76f, 0.58f, 1};
  Color shirt{0.3f, 0.5f, 0.8f, 1};
  Color pants{0.2f, 0.22f, 0.3f, 1};
  Color shoes{0.12f, 0.1f, 0.1f, 1};
  Color hair{0.25f, 0.16f, 0.1f, 1};
  Color accent{0, 0, 0, 0};       // a cape when opaque
  bool gun = false;               // a pistol in the right hand
  bool mask = false;              // a band over the eyes
  bool suitFromMaterial = false;  // shirt and pants follow the model's material (skins)
  bool headless = false;          // something else sits where the head would be
};

// One primitive of a figure: a shape at `model` (no scale of its own beyond the owner's).
struct FigurePart {
  enum class Shape { Box, Sphere, Capsule, Cylinder };
  Shape shape = Shape::Box;
  glm::mat4 model{1};
  Vec3 size{1, 1, 1};  // box extents; sphere radius in x; capsule and cylinder radius in x, height in y
  Color color;
};

// Where the hands and head end up, for effects held or thrown from them.
struct FigureAnchors {
  Vec3 leftHand{0, 0, 0};
  Vec3 rightHand{0, 0, 0};
  Vec3 head{0, 0, 0};
};

// The parts of a figure standing at `root` (feet at its origin, facing its +z) in `pose`.
std::vector<FigurePart> BuildFigure(const glm::mat4& root, const Pose& pose, const FigureLook& look,
                                    FigureAnchors* anchors = nullptr);

}  // namespace engine

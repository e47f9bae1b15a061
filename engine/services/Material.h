#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// How a surface is drawn: a name authoring tools show, and its colour.
struct Material {
  std::string name;
  Color color;

  bool operator==(const Material&) const = default;
  static void Describe(TypeBuilder<Material>& b) {
    b.Field("name", &Material::name)
        .Doc("a name authoring tools show")
        .Field("color", &Material::color)
        .Doc("the surface colour");
  }
};

}  // namespace engine

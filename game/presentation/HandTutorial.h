#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Camera.h"

// The tutorial hand: an authored event puts it on one child element of a widget.
class HandTutorial : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<HandTutorial>& t);

  engine::Ref<engine::Transform> point;  // level data: the widget whose child the hand goes on
  engine::Ref<engine::Camera> cam;       // level data: gives the screen point that is logged
  int child = 0;                         // level data: index of the child of `point`

  // Logs the child and its screen point and moves the hand onto the child.
  void Assign();
};

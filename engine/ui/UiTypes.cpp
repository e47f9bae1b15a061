/*
 * Registers each UI component class under a string name, plus Sprite as an asset kept under
 * "sprites". The strings are written out apart from the classes, so renaming a class in C++ leaves
 * its registered name unchanged.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& types) {
  types.Register<Canvas>("Canvas");
  types.Register<RectTransform>("RectTransform");
  types.Register<Image>("Image");
  types.Register<Text>("Text");
  types.Register<Slider>("Slider");
  types.Register<Button>("Button");
  types.Register<PointerDownHandler>("PointerDownHandler");
  types.RegisterAsset<Sprite>("Sprite", "sprites", "Sprite");
}

}  // namespace engine

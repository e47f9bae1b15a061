#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

// A world with UI types registered and one 1080x1920 canvas.
struct UiFixture : ::testing::Test {
  engine::TypeRegistry types = [] {
    engine::TypeRegistry t;
    engine::RegisterUiTypes(t);
    return t;
  }();
  engine::World world{types};
  engine::UiInput& input = engine::UiInput::Of(world);
  engine::SceneObject& canvasObject = world.CreateObject("Canvas");
  engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
  std::vector<std::string> clicks;

  // An element whose bottom-left corner sits `offset` from its parent's bottom-left corner.
  engine::SceneObject& Element(engine::SceneObject& parent, std::string name, engine::Vec2 offset, engine::Vec2 size) {
    engine::SceneObject& o = world.CreateObject(std::move(name), &parent);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.anchor = rt.pivot = {0, 0};
    rt.anchoredPosition = offset;
    rt.size = size;
    return o;
  }
  // An element with a button that records its name in `clicks`.
  engine::Button& ButtonAt(engine::SceneObject& parent, std::string name, engine::Vec2 offset, engine::Vec2 size) {
    engine::SceneObject& o = Element(parent, name, offset, size);
    auto& b = o.AddComponent<engine::Button>();
    b.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // Presses and runs one frame; returns the names clicked by it.
  std::vector<std::string> Tap(engine::Vec2 p) {
    clicks.clear();
    input.Press(p);
    world.Step(1.0f / 60);
    return clicks;
  }
  std::string TopName(engine::Vec2 p) const {
    engine::SceneObject* o = input.TopmostAt(p);
    return o ? o->name() : "";
  }
};

}  // namespace uitest

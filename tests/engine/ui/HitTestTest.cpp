/*
 * Sends presses through a world with one 1080x1920 canvas and checks which object takes them. Tap
 * queues a point with UiInput, steps the world one frame and returns the names that listeners
 * pushed into clicks, while TopmostAt, ReceiverAt and ButtonAt answer for a point without a step.
 * Several tests use both routes, since a lookup and a delivered press must agree. Creation order
 * matters in the setups: among siblings on one canvas the later one lies on top.
 */
#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDown.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
struct HitTest : uitest::UiFixture {};
using Names = std::vector<std::string>;
}  // namespace

TEST_F(HitTest, LaterSiblingsAndDeeperChildrenAreOnTop) {
  // "back" covers (100,100)-(500,500) and "front" (300,300)-(700,700), so they overlap in
  // (300,300)-(500,500).
  Button& back = ButtonAt(canvasObject, "back", {100, 100}, {400, 400});
  ButtonAt(back.gameObject(), "child", {20, 20}, {100, 100});        // (120,120)-(220,220)
  ButtonAt(back.gameObject(), "under front", {220, 220}, {50, 50});  // under "front", drawn later
  ButtonAt(canvasObject, "front", {300, 300}, {400, 400});
  struct Case {
    Vec2 point;
    const char* want;  // "" for nothing
  };
  // (330,330) also lies in "under front", at (320,320)-(370,370), yet "front" wins: a child is
  // above its parent but not above its parent's later sibling. The corner (100,100) hits "back"
  // while (700,700) misses, because a rect owns its lower edges and not its upper ones.
  const Case cases[] = {
      {{150, 150}, "child"}, {{250, 250}, "back"}, {{330, 330}, "front"}, {{350, 350}, "front"},
      {{650, 650}, "front"}, {{50, 50}, ""},       {{700, 700}, ""},      {{100, 100}, "back"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TopName(c.point), c.want) << c.point.x << "," << c.point.y;
    // A miss gives "" from TopName but an empty list from Tap, so "" has to become no names rather
    // than one empty name.
    const Names want = *c.want ? Names{c.want} : Names{};
    EXPECT_EQ(Tap(c.point), want) << c.point.x << "," << c.point.y;
  }
}

TEST_F(HitTest, WhatCoversAButtonDecidesWhetherThePressGetsThrough) {
  struct Case {
    const char* what;
    bool imageOn, raycastTarget, imageEnabled;
    bool clicks;
  };
  const Case cases[] = {
      {"a raycast-target image blocks", true, true, true, false},
      {"an image that is no raycast target lets it through", true, false, true, true},
      {"a disabled image lets it through", true, true, false, true},
      {"a plain rect lets it through", false, false, false, true},
  };
  for (const Case& c : cases) {
    SceneObject& root = world.CreateObject(c.what, &canvasObject);
    ButtonAt(root, "button", {0, 0}, {200, 200});
    // Made after the button and as large as the canvas, so it lies over the button at the pressed
    // point.
    SceneObject& cover = Element(root, "cover", {0, 0}, {1080, 1920});
    if (c.imageOn) {
      auto& img = cover.AddComponent<Image>();
      img.raycastTarget = c.raycastTarget;
      img.SetEnabled(c.imageEnabled);
      img.color.a = 0;  // invisible still counts
    }
    EXPECT_EQ(Tap({50, 50}), c.clicks ? Names{"button"} : Names{}) << c.what;
    // Takes the case's button and cover away together, so the next case starts from a bare canvas.
    world.Destroy(root);
    world.Step(1.0f / 60);
  }
}

TEST_F(HitTest, LabelsOnAButtonPassThePressToIt) {
  Button& b = ButtonAt(canvasObject, "button", {0, 0}, {200, 100});
  SceneObject& label = Element(b.gameObject(), "label", {0, 0}, {200, 100});
  auto& text = label.AddComponent<Text>();
  EXPECT_EQ(TopName({10, 10}), "button");  // labels are no raycast target by default
  text.raycastTarget = true;
  EXPECT_EQ(TopName({10, 10}), "label");
  // The label is now the topmost hit, but nothing on it handles a press, so the search climbs to
  // its parent, the button.
  EXPECT_EQ(input.ReceiverAt({10, 10}), &b.gameObject());
  EXPECT_EQ(Tap({10, 10}), Names{"button"});
}

TEST_F(HitTest, ANonInteractableButtonSwallowsThePressButStillReportsIt) {
  // A player tapping a greyed-out option expects nothing at all, not the button beneath it.
  ButtonAt(canvasObject, "beneath", {0, 0}, {300, 300});
  Button& top = ButtonAt(canvasObject, "top", {0, 0}, {300, 300});
  auto& handler = top.gameObject().AddComponent<PointerDownHandler>();
  std::vector<SceneObject*> downs;
  handler.AddListener([&](const PointerEvent& e) {
    EXPECT_EQ(e.position, Vec2(20, 30));
    downs.push_back(e.hit);
  });
  top.interactable = false;
  // The lookup ignores interactable, so "top" still takes the press and "beneath" gets nothing;
  // the flag just stops the click.
  EXPECT_EQ(input.ButtonAt({20, 30}), &top);
  EXPECT_EQ(Tap({20, 30}), Names{});
  ASSERT_EQ(downs.size(), 1u);  // pointer-down still reaches it: press effects check the flag
  EXPECT_EQ(downs[0], &top.gameObject());
  top.interactable = true;
  EXPECT_EQ(Tap({20, 30}), Names{"top"});
  EXPECT_EQ(downs.size(), 2u);
}

TEST_F(HitTest, InactiveObjectsAndDisabledButtonsAreLeftOut) {
  ButtonAt(canvasObject, "beneath", {0, 0}, {300, 300});
  // The group has no rect of its own, so the button in it is laid out against the canvas and
  // covers "beneath" exactly.
  SceneObject& group = world.CreateObject("group", &canvasObject);
  Button& inGroup = ButtonAt(group, "in group", {0, 0}, {300, 300});
  EXPECT_EQ(Tap({10, 10}), Names{"in group"});
  // Deactivating the parent is enough to take the button out of the search, though the button
  // itself is left as it was.
  group.SetActive(false);
  EXPECT_EQ(Tap({10, 10}), Names{"beneath"});
  group.SetActive(true);
  // With its button disabled the object has nothing left that can be hit, so the press falls
  // through to "beneath".
  inGroup.SetEnabled(false);
  EXPECT_EQ(Tap({10, 10}), Names{"beneath"});
  inGroup.gameObject().AddComponent<Image>();  // its picture still covers what is beneath
  EXPECT_EQ(Tap({10, 10}), Names{});
}

TEST_F(HitTest, AButtonScaledToNothingCannotBeTapped) {
  Button& b = ButtonAt(canvasObject, "popping", {100, 100}, {200, 200});
  b.transform().SetLocalScale(Vec3(0));
  EXPECT_EQ(Tap({200, 200}), Names{});
  b.transform().SetLocalScale(Vec3(0.6f));  // about its bottom-left pivot: (100,100)-(220,220)
  EXPECT_EQ(Tap({200, 200}), Names{"popping"});
  // (250,250) is inside the full-size rect (100,100)-(300,300) but outside the scaled one.
  EXPECT_EQ(Tap({250, 250}), Names{});
}

// A pop grows a button about its centre from nothing: the point it grows from is no place to
// press while it has no area, whether its own scale or a parent's is zero; once it has some,
// only what it covers takes the press, not the size it will grow to.
TEST_F(HitTest, AButtonPoppingAboutItsCentreTakesOnlyPressesOnWhatItCovers) {
  SceneObject& panel = Element(canvasObject, "panel", {0, 0}, {1080, 1920});
  Button& b = ButtonAt(panel, "popping", {540, 960}, {300, 100});
  auto& rect = *b.gameObject().GetComponent<RectTransform>();
  // At full scale it covers (390,910)-(690,1010) and at a tenth (525,955)-(555,965), which is why
  // (600,960) hits the first and misses the second.
  rect.pivot = {0.5f, 0.5f};  // centred on (540,960)
  struct Case {
    const char* name;
    Vec3 scale, panelScale;
    Vec2 point;
    bool hits;
  };
  const Case cases[] = {
      {"scaled to nothing, at its centre", Vec3(0), Vec3(1), {540, 960}, false},
      {"its panel scaled to nothing", Vec3(1), Vec3(0), {0, 0}, false},
      {"its panel scaled to nothing, at the point it shrank to", Vec3(1), Vec3(0), {540, 960}, false},
      {"flat across", {0, 1, 1}, Vec3(1), {540, 960}, false},
      {"flat up and down", {1, 0, 1}, Vec3(1), {540, 960}, false},
      {"a tenth grown, at its centre", Vec3(0.1f), Vec3(1), {540, 960}, true},
      {"a tenth grown, inside its full size only", Vec3(0.1f), Vec3(1), {600, 960}, false},
      {"grown, at the same place", Vec3(1), Vec3(1), {600, 960}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both scales are set on each pass, so a zero from the case before does not carry over.
    b.transform().SetLocalScale(c.scale);
    panel.transform().SetLocalScale(c.panelScale);
    EXPECT_EQ(Tap(c.point), c.hits ? Names{"popping"} : Names{});
    EXPECT_EQ(input.ButtonAt(c.point), c.hits ? &b : nullptr);
  }
}

TEST_F(HitTest, CanvasesStackBySortOrderAndDisabledOnesAreSkipped) {
  ButtonAt(canvasObject, "first canvas", {0, 0}, {500, 500});
  SceneObject& second = world.CreateObject("Second");
  auto& secondCanvas = second.AddComponent<Canvas>();
  ButtonAt(second, "second canvas", {0, 0}, {500, 500});
  EXPECT_EQ(Tap({10, 10}), Names{"second canvas"});  // same order: made later, on top
  // A higher sort order outranks creation order, which decides between canvases of equal order.
  canvas.sortOrder = 1;
  EXPECT_EQ(Tap({10, 10}), Names{"first canvas"});
  canvas.SetEnabled(false);
  EXPECT_EQ(Tap({10, 10}), Names{"second canvas"});
  secondCanvas.SetEnabled(false);
  EXPECT_EQ(Tap({10, 10}), Names{});
}

TEST_F(HitTest, ANestedCanvasIsALayerOfItsOwn) {
  SceneObject& popup = world.CreateObject("popup", &canvasObject);
  auto& popupCanvas = popup.AddComponent<Canvas>();
  popupCanvas.sortOrder = 5;
  ButtonAt(popup, "in popup", {0, 0}, {100, 100});
  // By sibling order this button would cover the popup. The popup's own canvas takes it out of
  // that order: 5 puts it above the parent canvas's layer and -1 below it.
  ButtonAt(canvasObject, "later sibling", {0, 0}, {100, 100});
  EXPECT_EQ(Tap({10, 10}), Names{"in popup"});
  popupCanvas.sortOrder = -1;
  EXPECT_EQ(Tap({10, 10}), Names{"later sibling"});
  popup.SetActive(false);
  // The winning order is restored to show that it does not help an inactive canvas.
  popupCanvas.sortOrder = 5;
  EXPECT_EQ(Tap({10, 10}), Names{"later sibling"});
}

TEST_F(HitTest, PressesAreDeliveredInTheInputPhaseBeforeUpdate) {
  struct Watcher : Behaviour {
    std::vector<std::string>* clicks = nullptr;
    size_t seenInUpdate = 0;
    static void Describe(TypeBuilder<Watcher>&) {}
    void Update() override { seenInUpdate = clicks->size(); }
  };
  auto& w = world.CreateObject("watcher").AddComponent<Watcher>();
  // Must be set before the first step, because Update reads through the pointer.
  w.clicks = &clicks;
  ButtonAt(canvasObject, "b", {0, 0}, {100, 100});
  input.Press({10, 10});
  input.Press({20, 20});
  input.Press({500, 500});  // misses
  // Press just queues the point; nothing is hit-tested or clicked until the world steps.
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(input.pendingPresses(), 3u);
  world.Step(1.0f / 60);
  EXPECT_EQ(clicks, (Names{"b", "b"}));
  // Update ran in the same step and already saw both clicks, so delivery comes first.
  EXPECT_EQ(w.seenInUpdate, 2u);
  EXPECT_EQ(input.pendingPresses(), 0u);
  world.Step(1.0f / 60);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(HitTest, APressMadeDuringDeliveryWaitsForTheNextFrame) {
  Button& b = ButtonAt(canvasObject, "b", {0, 0}, {100, 100});
  // Runs after the fixture's own listener has pushed "b", so the size is 1 at the first click
  // after Tap clears the list.
  b.AddListener([&] {
    if (clicks.size() == 1) input.Press({10, 10});
  });
  // Had the new press been delivered within the same step, "b" would be listed twice.
  EXPECT_EQ(Tap({10, 10}), Names{"b"});
  EXPECT_EQ(input.pendingPresses(), 1u);
  // The step delivers the queued (10,10) and then the miss at (500,500). Tap had cleared the list,
  // so the listener sees size 1 and queues yet another press, which this test leaves pending.
  EXPECT_EQ(Tap({500, 500}), Names{"b"});  // the queued one
}

TEST_F(HitTest, PointerDownHandlersAreFoundUpTheTreeAndGetThePressFirst) {
  struct Effect : Behaviour, PointerDownReceiver {
    std::vector<std::string>* log = nullptr;
    static void Describe(TypeBuilder<Effect>&) {}
    void OnPointerDown(const PointerEvent& e) override { log->push_back("down on " + e.receiver->name()); }
  };
  Button& b = ButtonAt(canvasObject, "button", {0, 0}, {200, 200});
  // Logs into the same list as the button's listener, so one list shows the order of the two calls
  // and Tap clears both.
  b.gameObject().AddComponent<Effect>().log = &clicks;
  SceneObject& icon = Element(b.gameObject(), "icon", {50, 50}, {50, 50});
  icon.AddComponent<Image>();
  // The icon, at (50,50)-(100,100), is what gets hit; the press then climbs to the button's
  // object, where the receiver runs before the click.
  EXPECT_EQ(Tap({60, 60}), (Names{"down on button", "button"}));
  SceneObject& panel = Element(canvasObject, "panel", {500, 500}, {100, 100});
  panel.AddComponent<Effect>().log = &clicks;  // a receiver alone takes presses
  EXPECT_EQ(Tap({510, 510}), Names{"down on panel"});
}

/*
 * Checks the widgets themselves: value clamping, button clicks, calls of operations by name,
 * copying, alpha tweens and the type registry. A Receiver logs the operations called on it into
 * the fixture's clicks, the same list that code listeners write to, so one comparison covers both
 * what ran and in which order. Clicks come from Tap, which needs a button laid out on the canvas,
 * or from Click, which does not.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace engine;

namespace {
// Stands in for a game behaviour that level data binds a button to.
struct Receiver : Behaviour {
  // Has to be set before an operation is called, since each one writes through it. MakeReceiver
  // does so; a Receiver added by hand needs it set by the test.
  std::vector<std::string>* log = nullptr;
  void Choose(int option) { log->push_back(name() + " Choose " + std::to_string(option)); }
  void Say(const std::string& s) { log->push_back(name() + " Say " + s); }
  void Ping() { log->push_back(name() + " Ping"); }
  // Bindings and CallOp find an operation by these strings, so they must match the names used in
  // the tests.
  static void Describe(TypeBuilder<Receiver>& t) {
    t.Op("Choose", &Receiver::Choose).Op("Say", &Receiver::Say).Op("Ping", &Receiver::Ping);
  }
};

struct WidgetTest : uitest::UiFixture {
  // The base fixture and its registry are already built when this body runs, so the type is known
  // before a test adds a Receiver.
  WidgetTest() { types.Register<Receiver>("Receiver"); }
  Receiver& MakeReceiver(const std::string& name) {
    auto& r = world.CreateObject(name).AddComponent<Receiver>();
    r.log = &clicks;
    return r;
  }
  // Sets a described field the way the content loader does: straight into the member.
  template <class C, class V>
  void LoadField(C& component, const char* field, V v) {
    const FieldInfo* f = types.Find<C>()->FindField(field);
    // A failed ASSERT leaves just this function; the calling test carries on.
    ASSERT_NE(f, nullptr) << field;
    *static_cast<V*>(f->access(&component)) = v;
  }
};
}  // namespace

TEST_F(WidgetTest, SliderClampsOnEverySet) {
  struct Case {
    float min, max, set, want;
  };
  // With min 3 and max 1 the result is 3. NAN must end at min as well: a NAN that got through
  // would compare unequal to 0 and fail the case.
  const Case cases[] = {
      {0, 1, 0.5f, 0.5f}, {0, 1, -2, 0}, {0, 1, 7, 1}, {0, 4, 4, 4},
      {-5, 5, -6, -5},    {2, 2, 3, 2},  {3, 1, 2, 3},  // an empty range pins the value to min
      {0, 1, NAN, 0},
  };
  for (const Case& c : cases) {
    // A new slider for each case, so no range or value is left from the one before.
    auto& s = world.CreateObject("slider").AddComponent<Slider>();
    s.SetMinValue(c.min);
    s.SetMaxValue(c.max);
    s.SetValue(c.set);
    EXPECT_EQ(s.value(), c.want) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST_F(WidgetTest, SliderRangeChangesAndLoadedValuesStayClamped) {
  auto& s = world.CreateObject("countdown").AddComponent<Slider>();
  std::vector<float> changes;
  s.onValueChanged.Subscribe([&](float v) { changes.push_back(v); });
  s.SetMaxValue(4);
  s.SetValue(4);
  s.SetValue(4);  // unchanged: no event
  // Lowering the maximum below the value pulls the value from 4 to 3 and raises an event, just as
  // a set does.
  s.SetMaxValue(3);
  EXPECT_EQ(s.value(), 3);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
  s.SetValue(-1);
  // The 4 comes from the first SetValue(4), the 3 from the lowered maximum and the 0 from clamping
  // -1. Raising the maximum to 4 left the value alone and so raised nothing.
  EXPECT_EQ(changes, (std::vector<float>{4, 3, 0}));
  LoadField(s, "value", 9.0f);
  // 9 went straight into the member, yet it reads as 3, the current maximum.
  EXPECT_EQ(s.value(), 3);
  EXPECT_TRUE(CallOp(s, "SetValue", Arg(2)));  // an int argument from data fits
  EXPECT_EQ(s.value(), 2);
}

TEST_F(WidgetTest, ImageFillAmountStaysBetweenZeroAndOne) {
  auto& img = world.CreateObject("bar").AddComponent<Image>();
  EXPECT_EQ(img.fillAmount(), 1);
  for (auto [set, want] : {std::pair{0.25f, 0.25f}, {-0.15f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}}) {
    img.SetFillAmount(set);
    EXPECT_EQ(img.fillAmount(), want) << set;
  }
  // Bypasses SetFillAmount, so the clamp to 0 has to come from the getter.
  LoadField(img, "fillAmount", -0.15f);
  EXPECT_EQ(img.fillAmount(), 0);
  EXPECT_TRUE(CallOp(img, "SetFillAmount", Arg(0.5f)));
  EXPECT_EQ(img.fillAmount(), 0.5f);
}

TEST_F(WidgetTest, DataBindingsCallOperationsByNameThenCodeListenersRun) {
  Receiver& director = MakeReceiver("director");
  Receiver& other = MakeReceiver("other");
  auto& countdown = world.CreateObject("countdown").AddComponent<Slider>();
  Button& b = ButtonAt(canvasObject, "option", {0, 0}, {100, 100});  // its code listener logs "option"
  b.onClick = {{Ref<SceneObject>(&director.gameObject()), "Choose", Arg(3)},
               {Ref<SceneObject>(&other.gameObject()), "Say", Arg(std::string("hi"))},
               {Ref<SceneObject>(&countdown.gameObject()), "SetValue", Arg(0.25f)},
               {Ref<SceneObject>(&director.gameObject()), "Ping", Arg()}};
  b.AddListener([&] { clicks.push_back("second code listener"); });
  // Bindings run in list order, then code listeners in the order they were added. The slider's
  // binding logs nothing, so its effect is checked on the value instead.
  EXPECT_EQ(Tap({10, 10}), (std::vector<std::string>{"director Choose 3", "other Say hi", "director Ping", "option",
                                                     "second code listener"}));
  EXPECT_EQ(countdown.value(), 0.25f);
}

TEST_F(WidgetTest, BrokenBindingsAreReportedAndTheRestStillRun) {
  Receiver& gone = MakeReceiver("gone");
  Receiver& kept = MakeReceiver("kept");
  // Needs no rect or canvas, as the test calls Click directly instead of tapping.
  Button& b = world.CreateObject("b").AddComponent<Button>();
  b.onClick = {{Ref<SceneObject>(&gone.gameObject()), "Ping", Arg()},
               {Ref<SceneObject>(&kept.gameObject()), "Missing", Arg()},
               {Ref<SceneObject>(&kept.gameObject()), "", Arg()},
               {Ref<SceneObject>(&kept.gameObject()), "Ping", Arg()}};
  world.Destroy(gone.gameObject());
  // Lets the removal finish, so that the first binding points at an object that no longer exists
  // when the click comes.
  world.Step(1.0f / 60);
  // Drops earlier messages, so the ones found below come from the click.
  log::Clear();
  b.Click();
  EXPECT_EQ(clicks, (std::vector<std::string>{"kept Ping"}));
  // The number in the message is the binding's position in onClick, counted from 0.
  EXPECT_TRUE(log::Contains("button 'b' click binding 0 ('Ping'): its target is gone", LogLevel::Warning));
  EXPECT_TRUE(log::Contains("message 'Missing' to 'kept' has no receiver", LogLevel::Error));
  EXPECT_TRUE(log::Contains("click binding 2: no operation named", LogLevel::Warning));
}

TEST_F(WidgetTest, CodeListenersComeAndGoWhileBindingsStay) {
  Receiver& r = MakeReceiver("r");
  Button& b = world.CreateObject("b").AddComponent<Button>();
  b.onClick = {{Ref<SceneObject>(&r.gameObject()), "Ping", Arg()}};
  const auto token = b.AddListener([&] { clicks.push_back("one"); });
  b.AddListener([&] { clicks.push_back("two"); });
  // The token picks out one listener; "two" stays and still runs after the binding.
  b.RemoveListener(token);
  b.Click();
  EXPECT_EQ(clicks, (std::vector<std::string>{"r Ping", "two"}));
  clicks.clear();
  // Clears the listeners added from code, while the entries in onClick stay.
  b.RemoveAllListeners();
  b.interactable = false;  // a call from code clicks anyway; only taps check the flag
  EXPECT_TRUE(CallOp(b, "Click"));
  EXPECT_EQ(clicks, (std::vector<std::string>{"r Ping"}));
}

TEST_F(WidgetTest, CopiedButtonsKeepTheirBindingsPointedIntoTheCopy) {
  SceneObject& proto = world.CreateObject("proto");
  proto.AddComponent<Button>();
  Receiver& inner = world.CreateObject("inner", &proto).AddComponent<Receiver>();
  inner.log = &clicks;
  Receiver& outer = MakeReceiver("outer");
  // One target lies inside the object to be copied and one outside it, because the copy must treat
  // them differently.
  proto.GetComponent<Button>()->onClick = {{Ref<SceneObject>(&inner.gameObject()), "Choose", Arg(2)},
                                           {Ref<SceneObject>(&outer.gameObject()), "Ping", Arg()}};
  SceneObject& copy = world.Instantiate(proto);
  const auto& bindings = copy.GetComponent<Button>()->onClick;
  ASSERT_EQ(bindings.size(), 2u);
  // The inner target is swapped for its counterpart under the copy, while the outer one is still
  // the same object. Without the swap, clicking the copy would act on the prototype's child.
  EXPECT_EQ(bindings[0].target.get(), &copy.transform().GetChild(0)->gameObject());
  EXPECT_EQ(bindings[1].target.get(), &outer.gameObject());
  EXPECT_EQ(bindings[0].operation, "Choose");
  EXPECT_EQ(std::get<int>(bindings[0].argument), 2);
}

TEST_F(WidgetTest, TextAndOperationsByName) {
  auto& t = world.CreateObject("label").AddComponent<Text>();
  EXPECT_TRUE(CallOp(t, "SetText", Arg(std::string("+1,250"))));
  EXPECT_EQ(t.text, "+1,250");
  EXPECT_TRUE(CallOp(t, "SetAlpha", Arg(0.5f)));
  EXPECT_EQ(t.color.a, 0.5f);
}

TEST_F(WidgetTest, AlphaTweenFadesImagesAndTextsOfTheObject) {
  SceneObject& banner = world.CreateObject("banner", &canvasObject);
  auto& img = banner.AddComponent<Image>();
  auto& txt = banner.AddComponent<Text>();
  auto& childImg = world.CreateObject("child", &banner).AddComponent<Image>();
  img.color.a = 0.2f;
  txt.color.a = 0.2f;
  bool done = false;
  // At 60 steps a second the delay takes 6 steps and the fade 12, so it ends on step 18. The
  // checks fall after step 5, still in the delay, after step 17, just short of the end, and after
  // step 18.
  TweenAlpha(banner, 1, 0.2f).SetDelay(0.1f).OnComplete([&] { done = true; });
  for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);
  EXPECT_EQ(img.color.a, 0.2f);  // still waiting
  for (int i = 0; i < 12; ++i) world.Step(1.0f / 60);
  EXPECT_GT(img.color.a, 0.2f);
  EXPECT_LT(img.color.a, 1.0f);
  // Both started at 0.2 and follow the same tween, so they match midway too.
  EXPECT_EQ(txt.color.a, img.color.a);
  EXPECT_FALSE(done);
  world.Step(1.0f / 60);
  EXPECT_TRUE(done);
  EXPECT_EQ(img.color.a, 1.0f);
  EXPECT_EQ(txt.color.a, 1.0f);
  EXPECT_EQ(childImg.color.a, 1.0f);  // children are not the object's: untouched (started at 1)
  // The child already had the first fade's target value of 1, so a value of its own is needed to
  // show that the second fade leaves it alone.
  childImg.color.a = 0.4f;
  TweenAlpha(banner, 0, 0.1f);
  for (int i = 0; i < 6; ++i) world.Step(1.0f / 60);
  EXPECT_EQ(img.color.a, 0.0f);
  EXPECT_EQ(childImg.color.a, 0.4f);
}

TEST_F(WidgetTest, RegistryDescribesEveryWidgetAndTheSpriteAsset) {
  for (const char* name : {"Canvas", "RectTransform", "Image", "Text", "Slider", "Button", "PointerDownHandler"})
    EXPECT_NE(types.Find(name), nullptr) << name;
  const TypeInfo* sprite = types.Find("Sprite");
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->isAsset);
  EXPECT_EQ(sprite->assetFolder, "sprites");
  EXPECT_NE(sprite->FindField("color"), nullptr);
  EXPECT_NE(sprite->FindField("size"), nullptr);
  const FieldInfo* onClick = types.Find("Button")->FindField("onClick");
  ASSERT_NE(onClick, nullptr);
  // Stops the test here if the field is no list, before the element type is read below.
  ASSERT_EQ(onClick->type->kind, FieldKind::List);
  const StructInfo* binding = onClick->type->element->structInfo;
  ASSERT_NE(binding, nullptr);
  for (const char* f : {"target", "operation", "argument"}) {
    bool found = false;
    // Looks through the fields by name, so their order in the struct does not matter.
    for (const auto& field : binding->fields) found |= field.name == f;
    EXPECT_TRUE(found) << f;
  }
}

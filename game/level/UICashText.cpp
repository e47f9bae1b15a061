/*
 * Shows the cash held by the progress holder and, on demand, runs the number up to its current
 * value. Start stores the opening sum that SetMoney later counts from, so Start has to run before
 * the cash is raised.
 */
#include "game/level/UICashText.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/NumberFormat.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/level/GameCtrl.h"

void UICashText::Describe(engine::TypeBuilder<UICashText>& t) { t.Op("SetMoney", &UICashText::SetMoney); }

void UICashText::Start() {
  auto* label = gameObject().GetComponent<engine::Text>();
  if (!label || !GameCtrl::Instance) {
    engine::LogError("UICashText '" + gameObject().name() +
                     "': needs a text label on its object and a progress holder");
    return;
  }
  actual = GameCtrl::Instance->cash;
  label->text = engine::FormatDecimal(actual);
}

void UICashText::SetMoney() {
  engine::Ref<engine::Text> label = gameObject().GetComponent<engine::Text>();
  if (!label || !GameCtrl::Instance) return;
  // Tweened as progress, so large sums land on the exact total that a float could not hold.
  const double from = actual, to = GameCtrl::Instance->cash;
  // Progress k runs from 0 to 1: from 100 to 300, k = 0.5 shows 200. The captured reference is
  // tested each step because the label may be gone by then.
  engine::Tweens::Of(world()).Value(gameObject(), 0, 1, kCountSeconds, [label, from, to](float k) {
    if (label) label->text = engine::FormatN0(from + (to - from) * k);
  });
}

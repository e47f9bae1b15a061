/*
 * Plays the win screen as a timed sequence. Start scales the parts to zero, writes the lowered
 * unlock value to the store and launches Reveal, a routine that shows the parts one after another
 * with waits between them. LateUpdate runs beside it and drains the bar from un down to stored_
 * once Reveal has set revelation. Counts and amounts come from Rewards::i, and the level money
 * goes into GameCtrl::Instance.
 */
#include "game/level/WinPanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/NumberFormat.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Int32.h"
#include "game/core/SceneContract.h"
#include "game/level/GameCtrl.h"
#include "game/level/Rewards.h"
#include "game/level/UICashText.h"

void WinPanel::Describe(engine::TypeBuilder<WinPanel>& t) {
  // Every part takes a place in the reveal: none may be left out.
  t.Field("win", &WinPanel::win)
      .Doc("the win banner, popped in to 0.7 of its size")
      .Required()
      .Field("newWorld", &WinPanel::newWorld)
      .Doc("the next-world panel, popped in as the bar drains")
      .Required();
  t.Field("hostages", &WinPanel::hostages)
      .Doc("the hostage row; removed when the level has no hostages")
      .Required()
      .Field("enemies", &WinPanel::enemies)
      .Doc("the enemy row; removed when the level has no enemies")
      .Required();
  t.Field("next", &WinPanel::next)
      .Doc("the continue button, popped in last to 0.6 of its size")
      .Required()
      .Field("btnUnlock", &WinPanel::btnUnlock)
      .Doc("the button whose image's fill shows the unlock bar")
      .Required();
  t.Field("iCount", &WinPanel::iCount)
      .Doc("text of the number of hostages freed")
      .Required()
      .Field("iMoney", &WinPanel::iMoney)
      .Doc("text of the cash for hostages")
      .Required();
  t.Field("eCount", &WinPanel::eCount)
      .Doc("text of the number of enemies")
      .Required()
      .Field("eMoney", &WinPanel::eMoney)
      .Doc("text of the cash for enemies")
      .Required();
}

// Turns a reference into a live pointer, or logs which field failed and returns null, so that the
// caller can stop instead of dereferencing it.
template <class T>
T* WinPanel::Need(const engine::Ref<T>& ref, const char* field) {
  if (T* p = ref.get()) return p;
  engine::LogError("WinPanel '" + gameObject().name() + "': " + field + " is not set or is gone");
  return nullptr;
}

void WinPanel::ElasticFX(engine::SceneObject& g, float scale) {
  engine::Tweens& tweens = engine::Tweens::Of(g.world());
  tweens.Cancel(g);
  tweens.Scale(g, engine::Vec3(scale), kPopSeconds).SetEase(engine::Ease::OutElastic);
}

void WinPanel::SetBar(float fill) {
  if (!btnUnlock) return;
  if (auto* image = btnUnlock->GetComponent<engine::Image>()) image->SetFillAmount(fill);
}

void WinPanel::Start() {
  const std::pair<engine::Ref<engine::SceneObject>*, const char*> hidden[] = {
      {&next, "next"}, {&enemies, "enemies"}, {&hostages, "hostages"}, {&newWorld, "newWorld"}, {&win, "win"}};
  // A missing part ends Start here: parts before it in the list are already at zero scale, but the
  // store is not touched and no reveal starts.
  for (auto [ref, field] : hidden) {
    engine::SceneObject* o = Need(*ref, field);
    if (!o) return;
    o->transform().SetLocalScale(engine::Vec3(0));
  }
  auto* store = world().GetSubsystem<engine::KeyValueStore>();
  if (!store) {
    engine::LogError("WinPanel: no key-value store in this world");
    return;
  }
  un = store->GetFloat(contract::key::ChinaUnlock, 0);
  if (!Need(btnUnlock, "btnUnlock")) return;
  // The bar opens at the value from before the lowering, so there is something to drain: from 0.3
  // with percentToUnlock 0.1 it runs down to 0.2, which takes 0.1 / 0.05 = 2 seconds.
  SetBar(un);
  if (!Need(Rewards::i, "the rewards holder (Rewards)")) return;
  // Never clamped: past zero the value keeps falling, and the button stays unlocked.
  const float lowered = un - Rewards::i->percentToUnlock;
  store->SetFloat(contract::key::ChinaUnlock, lowered);
  // Nothing else writes it while the panel is up: read once, not every frame of the drain.
  stored_ = store->GetFloat(contract::key::ChinaUnlock, 0);
  if (stored_ <= 0)
    if (auto* button = btnUnlock->GetComponent<engine::Button>()) button->interactable = true;
  StartRoutine(Reveal());
}

void WinPanel::LateUpdate() {
  if (!revelation || un <= stored_) return;
  un -= kDrainPerSecond * world().time().deltaTime;
  SetBar(un);
}

// Tweens k from 0 to 1 and shows that share of the money: 250 reads as 125 at k = 0.5. The amount
// is a double because a float cannot hold every int above 16,777,216. The label is tested on each
// tick, since it may go while the tween runs.
void WinPanel::CountUp(engine::Text* label, int money) {
  engine::Ref<engine::Text> target = label;
  const double to = money;
  engine::Tweens::Of(world()).Value(gameObject(), 0, 1, kMoneyTween, [target, to](float k) {
    if (target) target->text = "+" + engine::FormatN0(to * k);
  });
}

bool WinPanel::PayRow(const engine::Ref<engine::Text>& money, const char* moneyField, int amount,
                      const engine::Ref<engine::SceneObject>& row, const char* rowField) {
  auto* label = Need(money, moneyField);
  if (!label) return false;
  CountUp(label, amount);
  if (!Need(row, rowField)) return false;
  ElasticFX(*row, 1);
  return true;
}

void WinPanel::CountCash() {
  cashCounted_ = true;
  if (auto* label = world().FindComponent<UICashText>()) label->SetMoney();
}

// With both rows present the banner pops at 0 s, the next-world panel at 0.5, hostages at 1.0,
// enemies and the cash count at 1.5, the button at 2.5. Objects can vanish during a wait, so
// references are tested again after it.
engine::Routine WinPanel::Reveal() {
  if (!Rewards::i) co_return;
  auto* inCount = Need(iCount, "iCount");
  if (!inCount) co_return;
  inCount->text = "+" + std::to_string(Rewards::i->totalInocents);
  auto* enCount = Need(eCount, "eCount");
  if (!enCount) co_return;
  enCount->text = "+" + std::to_string(Rewards::i->totalEnemies);
  if (!Need(win, "win")) co_return;
  ElasticFX(*win, kBannerScale);
  co_await engine::WaitSeconds(kStep);

  // Lets LateUpdate start draining. It is set before the newWorld check, so the bar drains even
  // without that panel.
  revelation = true;
  if (!Need(newWorld, "newWorld")) co_return;
  ElasticFX(*newWorld, 1);
  if (!Rewards::i || !Need(GameCtrl::Instance, "the progress holder (GameCtrl)")) co_return;
  // The whole sum is paid here at once; the rows below only display amounts, so a reveal cut short
  // later has still paid.
  GameCtrl::Instance->cash = WrapAdd(GameCtrl::Instance->cash, Rewards::i->LevelMoney());

  // A row with nothing to show is removed without a wait, which brings the later steps forward by
  // kStep.
  if (Rewards::i->totalInocents <= 0) {
    if (hostages) world().Destroy(*hostages);
  } else {
    co_await engine::WaitSeconds(kStep);
    if (!Rewards::i) co_return;
    if (!PayRow(iMoney, "iMoney", WrapMul(Rewards::i->totalInocents, Rewards::i->moneyPerInocent), hostages,
                "hostages"))
      co_return;
  }

  if (!Rewards::i) co_return;
  if (Rewards::i->totalEnemies <= 0) {
    if (enemies) world().Destroy(*enemies);
  } else {
    co_await engine::WaitSeconds(kStep);
    if (!Rewards::i) co_return;
    if (!PayRow(eMoney, "eMoney", WrapMul(Rewards::i->moneyPerEnemy, Rewards::i->totalEnemies), enemies, "enemies"))
      co_return;
  }
  CountCash();
  co_await engine::WaitSeconds(kCashWait);

  if (Need(next, "next")) ElasticFX(*next, kNextScale);
}

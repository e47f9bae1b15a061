/*
 * Celebrates on the win screen with a burst of confetti and coins that fly into the cash label.
 * Update polls the WinPanel on the same object and fires each effect once, guarded by its own
 * flag. Both effects build their pieces through NewPiece and keep them in lists, which the two
 * step methods age, move and empty every frame.
 */
#include "game/level/WinFanfare.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/level/UICashText.h"
#include "game/level/WinPanel.h"

using engine::Vec2;

namespace {
const engine::Color kConfettiColors[] = {{0.99f, 0.85f, 0.21f, 1}, {0.90f, 0.22f, 0.21f, 1}, {0.12f, 0.53f, 0.90f, 1},
                                         {0.26f, 0.63f, 0.28f, 1}, {0.93f, 0.25f, 0.48f, 1}, {1, 1, 1, 1},
                                         {0.49f, 0.12f, 0.64f, 1}, {0.98f, 0.55f, 0.0f, 1}};
constexpr float kGoldenAngle = 2.39996323f;
}  // namespace

void WinFanfare::Describe(engine::TypeBuilder<WinFanfare>& t) {
  t.Field("coin", &WinFanfare::coin)
      .Doc("the sprite of each coin that flies from a money row into the cash")
      .Field("title", &WinFanfare::title)
      .Doc("the banner's text, which says the campaign is complete on the build's last level");
  t.Field("campaignText", &WinFanfare::campaignText).Doc("the banner's words after the last level");
  t.Field("confettiPieces", &WinFanfare::confettiPieces)
      .Doc("confetti pieces burst when the banner lands")
      .Field("coinsPerRow", &WinFanfare::coinsPerRow)
      .Doc("coins flown from each money row while the cash counts");
}

void WinFanfare::Start() {
  const int scene = world().ActiveSceneIndex();
  // With 12 scenes only index 11 qualifies. The lower bound keeps scene 0 out even when it is the
  // only scene.
  campaignDone_ = scene >= 1 && scene == world().SceneCount() - 1;
  if (campaignDone_ && title) title->text = campaignText;
}

// Offset from this object's centre to the other's, used as anchoredPosition for the pieces
// parented here. Without a rect on either object it falls back to the centre.
Vec2 WinFanfare::LocalPoint(const engine::SceneObject& o) const {
  auto& input = engine::UiInput::Of(world());
  const auto* rect = o.GetComponent<engine::RectTransform>();
  const auto* own = gameObject().GetComponent<engine::RectTransform>();
  if (!rect || !own) return {0, 0};
  return input.ScreenRect(*rect).center() - input.ScreenRect(*own).center();
}

engine::SceneObject* WinFanfare::NewPiece(const char* name, Vec2 at, Vec2 size, engine::Color color,
                                          const engine::Ref<engine::Sprite>& sprite) {
  engine::SceneObject& o = world().CreateObject(name, &gameObject());
  auto& rect = o.AddComponent<engine::RectTransform>();
  rect.size = size;
  rect.anchoredPosition = at;
  auto& image = o.AddComponent<engine::Image>();
  image.color = color;
  // Pieces fly over the screen's buttons and must not catch their presses.
  image.raycastTarget = false;
  image.SetSprite(sprite);
  return &o;
}

// Pieces fan out over the upper half on a golden-angle spiral: dense, even and the same every run.
void WinFanfare::Burst(Vec2 at) {
  burst_ = true;
  for (int k = 0; k < confettiPieces; ++k) {
    const float angle = 0.35f + std::fmod(k * kGoldenAngle, 2.44f);  // 20 to 160 degrees
    // The fractional part spreads speeds from 700 up to just under 1200: k = 0 gives 700, k = 1
    // about 1009.
    const float speed = 700 + 500 * std::fmod(k * 0.618034f, 1.0f);
    const Vec2 size = k % 3 == 0 ? Vec2{46, 22} : (k % 3 == 1 ? Vec2{24, 40} : Vec2{30, 30});
    engine::SceneObject* o = NewPiece("Confetti", at, size, kConfettiColors[k % std::size(kConfettiColors)], {});
    Piece p;
    p.object = o;
    p.from = at;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // Lives vary between 75% and 100% of kConfettiSeconds, so the pieces do not all vanish
    // together.
    p.life = kConfettiSeconds * (0.75f + 0.25f * std::fmod(k * 0.381966f, 1.0f));
    confetti_.push_back(p);
  }
}

void WinFanfare::SendCoins(const WinPanel& panel) {
  // Set before the early return, so a level without a cash label or coin sprite is not searched
  // again every frame.
  coinsSent_ = true;
  const auto* cash = world().FindComponent<UICashText>();
  if (!cash || !coin) return;
  const Vec2 to = LocalPoint(cash->gameObject()) - Vec2{110, 0};  // onto the cash icon, left of the number
  int sent = 0;
  for (const engine::Ref<engine::Text>& money : {panel.iMoney, panel.eMoney}) {
    if (!money || !money->gameObject().activeInHierarchy()) continue;
    const Vec2 from = LocalPoint(money->gameObject());
    for (int k = 0; k < coinsPerRow; ++k, ++sent) {
      Piece p;
      p.object = NewPiece("Coin", from, {64, 64}, {1, 1, 1, 1}, coin);
      // Scatters the starts in a small grid: x is -40, 0 or 40 and y is -15 or 15 around the row's
      // centre.
      p.from = from + Vec2{(k % 3 - 1) * 40.0f, (k % 2) * 30.0f - 15};
      p.to = to;
      // The count runs on across both rows, so with 5 coins per row the second row's first coin
      // waits 5 staggers.
      p.age = -kCoinStagger * sent;  // waits its turn
      p.life = kCoinFlight;
      p.object->transform().SetLocalScale(engine::Vec3(0));
      coins_.push_back(p);
    }
  }
}

void WinFanfare::StepConfetti(float dt) {
  for (Piece& p : confetti_) {
    if (!p.object) continue;
    p.age += dt;
    p.velocity.y += kGravity * dt;
    // Raising to the power dt makes the drag independent of frame rate: 35% of the speed is left
    // after one second.
    p.velocity *= std::pow(0.35f, dt);  // air drag: the burst slows and flutters down
    auto* rect = p.object->GetComponent<engine::RectTransform>();
    if (rect) rect->anchoredPosition += p.velocity * dt;
    if (auto* image = p.object->GetComponent<engine::Image>())
      image->SetAlpha(std::clamp((p.life - p.age) / 0.4f, 0.0f, 1.0f));
    if (p.age >= p.life) world().Destroy(*p.object);
  }
  // Also drops pieces whose object was destroyed elsewhere, which the loop above skips.
  std::erase_if(confetti_, [](const Piece& p) { return !p.object || p.age >= p.life; });
}

void WinFanfare::StepCoins(float dt) {
  for (Piece& p : coins_) {
    if (!p.object) continue;
    p.age += dt;
    const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    // A negative age means the coin is still waiting; it stays at the zero scale it was created
    // with.
    if (p.age < 0) continue;
    // Up and over on a curve, faster as it nears the counter.
    const float e = k * k;
    // Control point of a quadratic curve, 260 above the midpoint. The path itself passes 130 above
    // the midpoint at e = 0.5.
    const Vec2 lift = (p.from + p.to) * 0.5f + Vec2{0, 260};
    const Vec2 at = (1 - e) * (1 - e) * p.from + 2 * (1 - e) * e * lift + e * e * p.to;
    if (auto* rect = p.object->GetComponent<engine::RectTransform>()) rect->anchoredPosition = at;
    // Grows to full size within an eighth of a second, then shrinks towards 60% on arrival.
    p.object->transform().SetLocalScale(engine::Vec3(std::min(1.0f, p.age * 8) * (1 - 0.4f * e)));
    if (k >= 1) world().Destroy(*p.object);
  }
  std::erase_if(coins_, [](const Piece& p) { return !p.object || p.age >= p.life; });
}

void WinFanfare::Update() {
  const float dt = world().time().deltaTime;
  const auto* panel = gameObject().GetComponent<WinPanel>();
  if (panel && !burst_ && panel->win) {
    const float scale = panel->win->transform().localScale().x;
    // The banner's own growing scale serves as the signal, so no call from the panel is needed.
    if (scale >= WinPanel::kBannerScale * kLanded) Burst(LocalPoint(*panel->win));
  }
  if (panel && !coinsSent_ && panel->cashCounted()) SendCoins(*panel);
  StepConfetti(dt);
  StepCoins(dt);
}

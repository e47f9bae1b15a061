// Contact-entered events: which collider pairs started touching in the last step, and who
// hears about it.
#include <algorithm>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kTouchDistance = 0;  // a new touch needs contact; an old one lasts while points remain

// A collider pair seen in one manifold (or one point of it, for compound bodies).
struct Seen {
  uint64_t key;
  const btPersistentManifold* manifold;
  int point;  // -1: every point of the manifold belongs to this pair
  float distance;
};

uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a; }

// One side of a pair as its listeners see it, captured before any callback runs.
struct SideInfo {
  Ref<Collider> collider;
  Ref<Rigidbody> body;
  Ref<SceneObject> object;      // the collider's object
  Ref<SceneObject> bodyObject;  // the body's object when it differs
  Vec3 velocity{0, 0, 0};
  std::vector<ContactPoint> contacts;  // as this side sees them
};

struct Event {
  bool collision;
  SideInfo side[2];
};

SideInfo Capture(const ColliderRecord& r) {
  SideInfo s;
  s.collider = Ref<Collider>(r.owner);
  s.object = Ref<SceneObject>(&r.owner->gameObject());
  if (r.body) {
    s.body = Ref<Rigidbody>(r.body->owner);
    s.velocity = r.body->preStepVelocity;
    if (&r.body->owner->gameObject() != &r.owner->gameObject()) s.bodyObject = Ref<SceneObject>(&r.body->owner->gameObject());
  }
  return s;
}

void AddContacts(Event& e, const Seen& seen, const ColliderRecord& low) {
  const btPersistentManifold& m = *seen.manifold;
  const int index0 = m.getContactPoint(seen.point < 0 ? 0 : seen.point).m_index0;
  const bool lowIsA = ColliderOf(m.getBody0(), seen.point < 0 ? 0 : index0) == &low;
  const int first = seen.point < 0 ? 0 : seen.point;
  const int last = seen.point < 0 ? m.getNumContacts() : seen.point + 1;
  for (int i = first; i < last; ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    const Vec3 n = FromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
    const ContactPoint onB{FromBt(p.m_positionWorldOnB), n, p.getDistance()};
    const ContactPoint onA{FromBt(p.m_positionWorldOnA), -n, p.getDistance()};
    e.side[0].contacts.push_back(lowIsA ? onB : onA);
    e.side[1].contacts.push_back(lowIsA ? onA : onB);
  }
}

bool Listening(const Ref<SceneObject>& o) { return o && !o->destroyed(); }

// A collider switched off by a callback of an earlier pair of this step no longer touches
// anything; both sides of one pair hear it, whatever the first side's callback switched off.
bool Live(const Event& e) {
  const SideInfo& a = e.side[0];
  const SideInfo& b = e.side[1];
  return a.collider && b.collider && a.collider->simulated() && b.collider->simulated();
}

void Deliver(World& world, const Event& e, int self) {
  const SideInfo& me = e.side[self];
  const SideInfo& other = e.side[1 - self];
  Collision c;
  if (e.collision) {
    c.gameObject = other.body ? Ref<SceneObject>(&other.body->gameObject()) : other.object;
    c.collider = other.collider;
    c.rigidbody = other.body;
    c.contacts = me.contacts;
    c.relativeVelocity = other.velocity - me.velocity;
  }
  for (const Ref<SceneObject>* target : {&me.object, &me.bodyObject}) {
    if (!Listening(*target)) continue;
    world.ForEachBehaviour(**target, [&](Behaviour& b) {
      if (!other.collider) return;
      if (e.collision) b.OnCollisionEnter(c);
      else b.OnTriggerEnter(*other.collider);
    });
  }
}

}  // namespace

void PhysicsWorld::Impl::RaiseContactEvents() {
  std::vector<Seen> seen;
  const int manifolds = dispatcher.getNumManifolds();
  seen.reserve(static_cast<size_t>(manifolds));
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const Proxy* p0 = ProxyOf(m->getBody0());
    const Proxy* p1 = ProxyOf(m->getBody1());
    if (!p0 || !p1) continue;
    const bool whole = !(p0->body && p0->body->compound) && !(p1->body && p1->body->compound);
    if (whole) {
      const ColliderRecord* a = ColliderOf(m->getBody0(), 0);
      const ColliderRecord* b = ColliderOf(m->getBody1(), 0);
      if (!a || !b) continue;
      float d = m->getContactPoint(0).getDistance();
      for (int j = 1; j < n; ++j) d = std::min(d, m->getContactPoint(j).getDistance());
      seen.push_back({PairKey(a->serial, b->serial), m, -1, d});
      continue;
    }
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      const ColliderRecord* a = ColliderOf(m->getBody0(), p.m_index0);
      const ColliderRecord* b = ColliderOf(m->getBody1(), p.m_index1);
      if (a && b) seen.push_back({PairKey(a->serial, b->serial), m, j, p.getDistance()});
    }
  }
  std::sort(seen.begin(), seen.end(), [](const Seen& x, const Seen& y) { return x.key < y.key; });

  // Merge with the pairs touching before this step; collect groups that start touching.
  std::vector<uint64_t> now;
  now.reserve(seen.size());
  std::vector<std::pair<size_t, size_t>> entered;
  size_t prev = 0;
  for (size_t i = 0; i < seen.size();) {
    size_t j = i;
    float d = seen[i].distance;
    while (++j < seen.size() && seen[j].key == seen[i].key) d = std::min(d, seen[j].distance);
    const uint64_t key = seen[i].key;
    while (prev < touching.size() && touching[prev] < key) ++prev;
    const bool was = prev < touching.size() && touching[prev] == key;
    if (was || d <= kTouchDistance) now.push_back(key);
    if (!was && d <= kTouchDistance) entered.emplace_back(i, j);
    i = j;
  }
  touching.swap(now);
  if (entered.empty()) return;

  std::vector<Event> events;
  events.reserve(entered.size());
  for (auto [i, j] : entered) {
    const btPersistentManifold& m = *seen[i].manifold;
    const int idx0 = seen[i].point < 0 ? 0 : m.getContactPoint(seen[i].point).m_index0;
    const int idx1 = seen[i].point < 0 ? 0 : m.getContactPoint(seen[i].point).m_index1;
    const ColliderRecord* a = ColliderOf(m.getBody0(), idx0);
    const ColliderRecord* b = ColliderOf(m.getBody1(), idx1);
    const ColliderRecord* low = a->serial < b->serial ? a : b;
    const ColliderRecord* high = low == a ? b : a;
    const bool dynamicSide = (low->body && !low->body->kinematic) || (high->body && !high->body->kinematic);
    const bool anyTrigger = low->key.trigger || high->key.trigger;
    if (!anyTrigger && !dynamicSide) continue;
    if (anyTrigger && !low->body && !high->body) continue;
    Event e{!anyTrigger, {Capture(*low), Capture(*high)}};
    if (e.collision)
      for (size_t k = i; k < j; ++k) AddContacts(e, seen[k], *low);
    events.push_back(std::move(e));
  }
  for (const Event& e : events) {
    if (!Live(e)) continue;
    Deliver(world, e, 0);
    Deliver(world, e, 1);
  }
}

}  // namespace engine

// Contact-entered events: which collider pairs started touching in the last step, and who
// hears about it.
#include "engine/physics/ContactEvents.h"

#include <algorithm>

#include "engine/core/LookAhead.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

uint64_t physics_detail::PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

namespace {

constexpr float kTouchDistance = 0;         // a new touch needs contact; an old one lasts while points remain
constexpr size_t kPairsAhead = kLookAhead;  // pair states asked for this far ahead of the one at hand

// A collider pair seen in one manifold (or one point of it, for compound bodies).
struct Seen {
  uint64_t key;
  const btPersistentManifold* manifold;
  int point;  // -1: every point of the manifold belongs to this pair
  float distance;
};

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
    if (r.body->velocityAt + 1 == r.world->steps) s.velocity = r.body->preStepVelocity;
    if (&r.body->owner->gameObject() != &r.owner->gameObject())
      s.bodyObject = Ref<SceneObject>(&r.body->owner->gameObject());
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

float NearestDistance(const btPersistentManifold& m) {
  float d = m.getContactPoint(0).getDistance();
  for (int j = 1; j < m.getNumContacts(); ++j) d = std::min(d, m.getContactPoint(j).getDistance());
  return d;
}

// The world both objects of a manifold belong to; null for objects that are not ours (query
// probes, or Bullet used directly beside the engine).
PhysicsWorld::Impl* WorldOf(const btPersistentManifold* m) {
  const Proxy* p0 = ProxyOf(m->getBody0());
  const Proxy* p1 = ProxyOf(m->getBody1());
  return p0 && p1 && p0->world == p1->world ? p0->world : nullptr;
}

void Started(btPersistentManifold* const& m) {
  if (PhysicsWorld::Impl* w = WorldOf(m)) w->contacts.ManifoldStarted(m);
}
void Ended(btPersistentManifold* const& m) {
  if (PhysicsWorld::Impl* w = WorldOf(m)) w->contacts.ManifoldEnded(m);
}

// Serials start at 1, so a manifold without a key reads 0 (Bullet makes each one with zeros).
void SetKeyOn(btPersistentManifold& m, uint64_t key) {
  m.m_companionIdA = static_cast<int>(static_cast<uint32_t>(key >> 32));
  m.m_companionIdB = static_cast<int>(static_cast<uint32_t>(key));
}
uint64_t KeyOn(const btPersistentManifold& m) {
  return (uint64_t{static_cast<uint32_t>(m.m_companionIdA)} << 32) | static_cast<uint32_t>(m.m_companionIdB);
}

bool Listening(const Ref<SceneObject>& o) { return o && !o->destroyed(); }

// A collider switched off by a callback of an earlier pair of this step no longer touches
// anything; both sides of one pair hear it, whatever the first side's callback switched off.
bool Live(const Event& e) {
  const SideInfo& a = e.side[0];
  const SideInfo& b = e.side[1];
  return a.collider && b.collider && a.collider->simulated() && b.collider->simulated();
}

// Each side's contact list is handed over to the one collision that side hears.
void Deliver(World& world, Event& e, int self) {
  SideInfo& me = e.side[self];
  const SideInfo& other = e.side[1 - self];
  Collision c;
  if (e.collision) {
    c.gameObject = other.body ? Ref<SceneObject>(&other.body->gameObject()) : other.object;
    c.collider = other.collider;
    c.rigidbody = other.body;
    c.contacts = std::move(me.contacts);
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

void physics_detail::InstallContactReports() {
  gContactStartedCallback = Started;
  gContactEndedCallback = Ended;
}

void Contacts::ManifoldStarted(btPersistentManifold* m) {
  const Proxy* p0 = ProxyOf(m->getBody0());
  const Proxy* p1 = ProxyOf(m->getBody1());
  if ((p0->body && p0->body->compound) || (p1->body && p1->body->compound)) {
    compoundManifolds.push_back(m);
    return;
  }
  const ColliderRecord* a = ColliderOf(m->getBody0(), 0);
  const ColliderRecord* b = ColliderOf(m->getBody1(), 0);
  if (!a || !b) return;
  const uint64_t key = PairKey(a->serial, b->serial);
  SetKeyOn(*m, key);
  manifoldChanges.push_back({key, m, ManifoldChange::Started});
}

void Contacts::ManifoldEnded(btPersistentManifold* m) {
  const uint64_t key = KeyOn(*m);
  if (!key) {
    if (const auto at = std::find(compoundManifolds.begin(), compoundManifolds.end(), m); at != compoundManifolds.end())
      compoundManifolds.erase(at);
    return;
  }
  SetKeyOn(*m, 0);
  // A collider leaving the simulation forgets its pairs: back, it starts touching afresh.
  const bool forgotten =
      forgetting && (static_cast<uint32_t>(key >> 32) == forgetting || static_cast<uint32_t>(key) == forgetting);
  manifoldChanges.push_back({key, m, forgotten ? ManifoldChange::Forgotten : ManifoldChange::Ended});
}

void Contacts::ApplyManifoldChanges() {
  WalkAhead(
      manifoldChanges,
      [this](const ManifoldChange& c) {
        if (c.kind == ManifoldChange::Started) {
          PairState& p = pairs[c.key];
          p.manifold = c.manifold;
          if (!p.queued) queued.push_back(c.key);
          p.queued = true;
          return;
        }
        const auto pair = pairs.find(c.key);
        if (pair == pairs.end()) return;
        if (c.kind == ManifoldChange::Forgotten) {
          pairs.erase(pair);
          return;
        }
        PairState& p = pair->second;
        if (p.manifold == c.manifold) p.manifold = nullptr;
        if (!p.queued) queued.push_back(c.key);
        p.queued = true;
      },
      Ahead{kPairsAhead, [this](const ManifoldChange& c) { FetchSlot(pairs, c.key); }});
  manifoldChanges.clear();
}

void Contacts::ForgetPairs(uint32_t serial) {
  std::erase_if(compoundTouching, [serial](uint64_t k) {
    return static_cast<uint32_t>(k >> 32) == serial || static_cast<uint32_t>(k) == serial;
  });
}

void Contacts::Raise(World& world, uint64_t steps) {
  // Single-shape pairs: only those whose manifold started or ended, and those with points
  // that were not yet in contact, can change.
  ApplyManifoldChanges();
  std::vector<Seen> entered;
  std::vector<uint64_t> waiting;
  auto look = [&](uint64_t key) {
    const auto at = pairs.find(key);
    if (at == pairs.end()) return;
    PairState& p = at->second;
    p.queued = false;
    if (p.lookedAt == steps) return;
    p.lookedAt = steps;
    if (!p.manifold) {
      pairs.erase(at);
      return;
    }
    if (p.touching) return;
    const float d = p.manifold->getNumContacts() ? NearestDistance(*p.manifold) : 1;
    if (d <= kTouchDistance) {
      p.touching = true;
      entered.push_back({key, p.manifold, -1, d});
    } else {
      waiting.push_back(key);
    }
  };
  const Ahead fetchPair{kPairsAhead, [this](uint64_t key) { FetchSlot(pairs, key); }};
  WalkAhead(queued, look, fetchPair);
  queued.clear();
  WalkAhead(candidates, look, fetchPair);
  candidates.swap(waiting);

  // Compound bodies: every point names its child colliders.
  std::vector<Seen> seen;
  for (const btPersistentManifold* m : compoundManifolds)
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      const ColliderRecord* a = ColliderOf(m->getBody0(), p.m_index0);
      const ColliderRecord* b = ColliderOf(m->getBody1(), p.m_index1);
      if (a && b) seen.push_back({PairKey(a->serial, b->serial), m, j, p.getDistance()});
    }
  std::stable_sort(seen.begin(), seen.end(), [](const Seen& x, const Seen& y) { return x.key < y.key; });
  // Merge with the child pairs touching before this step; collect groups that start touching.
  std::vector<uint64_t> now;
  now.reserve(seen.size());
  struct Group {
    uint64_t key;
    const Seen* first;
    const Seen* last;
  };
  std::vector<Group> groups;
  size_t prev = 0;
  for (size_t i = 0; i < seen.size();) {
    size_t j = i;
    float d = seen[i].distance;
    while (++j < seen.size() && seen[j].key == seen[i].key) d = std::min(d, seen[j].distance);
    const uint64_t key = seen[i].key;
    while (prev < compoundTouching.size() && compoundTouching[prev] < key) ++prev;
    const bool was = prev < compoundTouching.size() && compoundTouching[prev] == key;
    if (was || d <= kTouchDistance) now.push_back(key);
    if (!was && d <= kTouchDistance) groups.push_back({key, &seen[i], &seen[i] + (j - i)});
    i = j;
  }
  compoundTouching.swap(now);
  for (const Seen& e : entered) groups.push_back({e.key, &e, &e + 1});
  if (groups.empty()) return;
  std::sort(groups.begin(), groups.end(), [](const Group& x, const Group& y) { return x.key < y.key; });

  // Both colliders of each group, then the events; what each pass reads of a group (its
  // objects' proxies, then the colliders' owners) is asked for a few groups ahead.
  struct Sides {
    const Group* group;
    const ColliderRecord* a;
    const ColliderRecord* b;
  };
  std::vector<Sides> sides;
  sides.reserve(groups.size());
  WalkAhead(
      groups,
      [&](const Group& g) {
        const Seen& first = *g.first;
        const btPersistentManifold& m = *first.manifold;
        const int idx0 = first.point < 0 ? 0 : m.getContactPoint(first.point).m_index0;
        const int idx1 = first.point < 0 ? 0 : m.getContactPoint(first.point).m_index1;
        sides.push_back({&g, ColliderOf(m.getBody0(), idx0), ColliderOf(m.getBody1(), idx1)});
      },
      Ahead{kPairsAhead, [](const Group& g) {
              const btPersistentManifold& m = *g.first->manifold;
              FetchLine(m.getBody0()->getUserPointer());
              FetchLine(m.getBody1()->getUserPointer());
            }});
  std::vector<Event> events;
  events.reserve(groups.size());
  WalkAhead(
      sides,
      [&](const Sides& s) {
        const ColliderRecord* a = s.a;
        const ColliderRecord* b = s.b;
        if (!a || !b) return;
        const ColliderRecord* low = a->serial < b->serial ? a : b;
        const ColliderRecord* high = low == a ? b : a;
        const bool dynamicSide = (low->body && !low->body->kinematic) || (high->body && !high->body->kinematic);
        const bool anyTrigger = low->key.trigger || high->key.trigger;
        if (!anyTrigger && !dynamicSide) return;
        if (anyTrigger && !low->body && !high->body) return;
        Event e{!anyTrigger, {Capture(*low), Capture(*high)}};
        if (e.collision)
          for (const Seen* k = s.group->first; k != s.group->last; ++k) AddContacts(e, *k, *low);
        events.push_back(std::move(e));
      },
      Ahead{kPairsAhead, [](const Sides& s) {
              for (const ColliderRecord* r : {s.a, s.b}) {
                if (!r) continue;
                FetchLine(r->owner);
                if (r->body) FetchLine(r->body->owner);
              }
            }});
  for (Event& e : events) {
    if (!Live(e)) continue;
    Deliver(world, e, 0);
    Deliver(world, e, 1);
  }
}

}  // namespace engine

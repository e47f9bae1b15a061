/*
 * Runs the life of scene objects and their components, from creation through waking and enabling
 * to destruction, and finds them by name and tag. A new object is under construction until Awaken
 * opens its whole subtree and wakes the components. Destroy only queues; ProcessDestroyed later
 * runs the callbacks, then frees dead objects and tidies the indexes and behaviour lists in one
 * go. Callbacks may create, disable or destroy things at almost any step, so loops here work on
 * copies or indexes and test state again after each call.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/WorldInternal.h"

namespace engine {

World::World(const TypeRegistry& types, uint64_t seed) : types_(types), random_(seed) { log::SetRunLog(&runLog_); }

World::~World() {
  log::ReleaseRunLog(&runLog_);
  // Routines go while the objects still exist, so whatever a routine holds can still reach them as
  // it is torn down.
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  // Components unregister from subsystems in their callbacks, so objects go first.
  std::vector<Ref<SceneObject>> roots;
  // Only roots are needed, since DestroyNow takes the children along. They are collected as Refs
  // first because callbacks may change objects_ or destroy another root.
  for (auto& o : objects_)
    if (o->alive() && !o->transform().parent()) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (r) DestroyNow(*r);
  byName_.clear();
  byTag_.clear();
  objects_.clear();
  dead_.clear();
  templateStore_.clear();
  subsystems_.clear();
}

// ---------------------------------------------------------------- objects

SceneObject& World::NewObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *obj;
  // While this is set, AttachComponent wakes nothing and the Find functions skip the object.
  ref.constructing_ = true;
  ref.scene_ = activeScene_;
  // A child of a template is a template too: it goes in neither the object list nor the indexes,
  // so lookups cannot return it.
  if (parent && parent->isTemplate_) {
    ref.isTemplate_ = true;
    templateStore_.push_back(std::move(obj));
  } else {
    // Counting before use keeps 0 free; DestroyNow and Reindex take a nonzero order to mean the
    // object is in the object list.
    ref.order_ = ++objectsMade_;
    IndexAdd(byName_, ref.name_, ref);
    IndexAdd(byTag_, ref.tag_, ref);
    objects_.push_back(std::move(obj));
  }
  // Linked without Invalidate: a new transform starts out stale, so its pose is worked out under
  // this parent when first read.
  if (parent) {
    ref.transform_->parent_ = parent->transform_;
    parent->transform_->children_.push_back(ref.transform_);
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return ref;
}

SceneObject& World::NewTemplate(std::string name) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  obj->constructing_ = true;
  obj->isTemplate_ = true;
  templateStore_.push_back(std::move(obj));
  return *templateStore_.back();
}

// The object is awake on return, so components attached to it afterwards wake as they are
// attached.
SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  SceneObject& o = NewObject(std::move(name), parent);
  if (!o.isTemplate_) Awaken(o);
  return o;
}

// The type must describe a component class, as the cast from Object is unchecked.
Component& World::NewComponent(SceneObject& object, const TypeInfo& type) {
  std::unique_ptr<Object> made = type.create();
  auto* c = static_cast<Component*>(made.release());
  c->type_ = &type;  // known already: no lookup by C++ type for each component a loader makes
  return AttachComponent(object, std::unique_ptr<Component>(c));
}

// Owner, transform and type are set before the component can wake, so its callbacks can rely on
// them.
Component& World::AttachComponent(SceneObject& object, std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = &object;
  ref.transform_ = &object.transform();
  if (!ref.type_) ref.type_ = types_.Find(typeid(ref));
  object.components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(&ref); b && !object.isTemplate_) {
    // A class the registry does not know is called for every callback.
    b->frameCallbacks_ = ref.type_ && ref.type_->isBehaviour ? ref.type_->frameCallbacks : uint8_t{kEveryFrameCallback};
    // List n goes with callback bit 1 << n: a behaviour with only kUpdateCallback (2) joins list
    // 1, plus kAllBehaviours, which takes every behaviour. Each slot remembers the position in its
    // list for ReleaseUpdateSlot.
    for (size_t list = 0; list < 4; ++list) {
      if (list != kAllBehaviours && !(b->frameCallbacks_ & (1u << list))) continue;
      b->slots_[list] = behaviours_[list].items.size();
      behaviours_[list].items.push_back(b);
    }
  }
  if (!object.constructing_) WakeComponent(ref);
  return ref;
}

// Construction ends for the whole subtree before the wake loop, so an Awake can find objects
// further down. Parents come before children and siblings keep their order: a root with children A
// and B, where A has child C, wakes as root, A, C, B.
void World::Awaken(SceneObject& root) {
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->constructing_ = false;
    order.push_back(o);
    const auto& ch = o->transform_->children_;
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  Transform* parent = root.transform_->parent_;
  // This may already wake components whose object changes activity; the loop below then passes
  // over them, as WakeComponent does nothing twice.
  RefreshActivity(root, parent ? parent->gameObject().activeInHierarchy_ : true);
  for (SceneObject* o : order) {
    // Awake may destroy the object or add components, hence the Ref tested each round and the
    // index instead of an iterator.
    Ref<SceneObject> keep(o);
    for (size_t i = 0; keep && i < o->components_.size(); ++i) WakeComponent(*o->components_[i]);
  }
}

// Safe to repeat: awoken_ lets Awake run once and live_ keeps OnEnable from running again. A
// disabled component on an active object still gets its Awake.
void World::WakeComponent(Component& c) {
  SceneObject& o = *c.owner_;
  if (o.constructing_ || o.isTemplate_ || !o.activeInHierarchy_ || c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Tested again because Awake may have disabled the component, deactivated its object or
  // destroyed either.
  if (c.enabled_ && !c.live_ && c.alive() && o.activeInHierarchy_ && !c.destroyed_) SetLive(c, true);
}

void World::SetLive(Component& c, bool live) {
  // Set before the callback, so a change made inside OnEnable or OnDisable sees the new state.
  c.live_ = live;
  if (live) {
    c.OnEnable();
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_) pendingStart_.emplace_back(b);
  } else {
    c.OnDisable();
  }
}

void World::RefreshActivity(SceneObject& o, bool parentActive) {
  const bool now = parentActive && o.activeSelf_;
  const bool was = o.activeInHierarchy_;
  o.activeInHierarchy_ = now;
  // Callbacks run only on a real change; templates and objects under construction just have the
  // flag updated.
  if (!o.constructing_ && !o.isTemplate_ && was != now) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (now) {
        WakeComponent(c);
      } else {
        if (c.live_) SetLive(c, false);
        // Done for disabled components too, whose routines would otherwise outlast the object's
        // activity.
        StopRoutines(c);
      }
    }
  }
  // Copied, since callbacks further down may re-parent or unlink children.
  const std::vector<Transform*> children = o.transform_->children_;
  for (Transform* t : children) RefreshActivity(t->gameObject(), now);
}

void World::ObjectActivityChanged(SceneObject& object) {
  Transform* parent = object.transform_->parent_;
  RefreshActivity(object, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void World::ComponentEnabledChanged(Component& c) {
  SceneObject& o = *c.owner_;
  // On an inactive object only the enabled flag matters for now; WakeComponent reads it when the
  // object becomes active.
  if (o.constructing_ || o.isTemplate_ || !o.activeInHierarchy_ || c.destroyed_) return;
  if (c.enabled_ && !c.live_) WakeComponent(c);
  else if (!c.enabled_ && c.live_) SetLive(c, false);
}

void World::KeepAcrossLoads(SceneObject& object) {
  Transform* root = object.transform().root();
  root->gameObject().keepAcrossLoads_ = true;
}

void World::Destroy(SceneObject& object, float delay) {
  if (object.isTemplate_) {
    LogError("refusing to destroy template '" + object.name() + "'");
    return;
  }
  if (delay > 0) {
    // Held by Ref, so an object that dies earlier simply drops out when the list is next
    // processed.
    delayedDestroys_.push_back({Ref<Object>(&object), true, time_.time + delay});
    return;
  }
  object.destroyRequested_ = true;
  destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component, float delay) {
  // An object cannot do without its transform, so destroying the transform means destroying the
  // object.
  if (dynamic_cast<Transform*>(&component)) {
    Destroy(component.gameObject(), delay);
    return;
  }
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<Object>(&component), false, time_.time + delay});
    return;
  }
  componentDestroyQueue_.emplace_back(&component);
}

void World::Unlink(SceneObject& object) {
  Transform& t = *object.transform_;
  if (t.parent_) std::erase(t.parent_->children_, &t);
  t.parent_ = nullptr;
  t.Invalidate();
}

void World::Silence(Component& c) {
  if (c.live_) SetLive(c, false);
  StopRoutines(c);
  if (auto* b = dynamic_cast<Behaviour*>(&c)) CancelInvoke(*b);
}

// Marked before OnDestroy so a nested call cannot run it twice. A component that never had Awake
// gets no OnDestroy.
void World::Finish(Component& c) {
  if (c.awoken_ && !c.destroyed_) {
    c.destroyed_ = true;
    c.OnDestroy();
  }
  c.destroyed_ = true;
}

// Leaves a hole instead of erasing, so the slots of other behaviours stay right; ProcessDestroyed
// closes the holes later. The pointer comparison skips lists this behaviour never joined.
void World::ReleaseUpdateSlot(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  for (size_t list = 0; list < 4; ++list) {
    BehaviourList& l = behaviours_[list];
    if (b->slots_[list] < l.items.size() && l.items[b->slots_[list]] == b) {
      l.items[b->slots_[list]] = nullptr;
      ++l.holes;
    }
  }
}

// Children go first, each complete with its callbacks, then the object itself. The memory stays
// until ProcessDestroyed, so raw pointers held further up the call stack remain readable.
void World::DestroyNow(SceneObject& object) {
  if (!object.alive()) return;
  object.destroyRequested_ = true;
  // Copied because each child's Unlink erases it from this list.
  const std::vector<Transform*> children = object.transform_->children_;
  for (Transform* c : children) DestroyNow(c->gameObject());
  // Every OnDisable of the object before any of its OnDestroy.
  for (size_t i = 0; i < object.components_.size(); ++i) Silence(*object.components_[i]);
  for (size_t i = 0; i < object.components_.size(); ++i) Finish(*object.components_[i]);
  // Subsystems hear of it while the object is still linked to its parent and has its components.
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->ObjectDestroyed(object);
  Unlink(object);
  for (auto& c : object.components_) {
    ReleaseUpdateSlot(*c);
    c->Expire();
  }
  object.Expire();
  object.gone_ = true;
  if (object.order_ != 0) {  // in the object list (templates are kept apart)
    dead_.push_back(&object);
    staleNames_.push_back(object.name_);
    staleTags_.push_back(object.tag_);
  }
}

// Unlike an object, a component is freed at once, so the reference must not be used after this
// returns.
void World::DestroyComponentNow(Component& c) {
  if (!c.alive()) return;
  Silence(c);
  Finish(c);
  ReleaseUpdateSlot(c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);  // frees c
}

void World::ProcessDestroyed() {
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy> due;
    // Moves the due entries out while erasing, and drops those whose target is already gone.
    std::erase_if(delayedDestroys_, [&](DelayedDestroy& d) {
      if (!d.target) return true;
      // The small tolerance keeps rounding in the summed time from putting a destroy off to a
      // later pass.
      if (time_.time + 1e-9 < d.due) return false;
      due.push_back(d);
      return true;
    });
    for (auto& d : due) {
      if (!d.target) continue;
      if (d.isObject) destroyQueue_.emplace_back(static_cast<SceneObject*>(d.target.get()));
      else componentDestroyQueue_.emplace_back(static_cast<Component*>(d.target.get()));
    }
  }
  // Callbacks may destroy more; keep going until the queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The queue is taken out whole, so callbacks add to a fresh one and not to the vector being
    // walked.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& c : comps)
      if (c) DestroyComponentNow(*c);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& o : objs) {
      // Covers an object queued twice or already gone along with its parent.
      if (!o || !o->alive()) continue;
      if (runLog_.recording()) runLog_.Add("destroy", {{"object", o->name()}, {"tag", o->tag()}});
      DestroyNow(*o);
    }
  }
  if (!dead_.empty()) {
    // Only the name and tag lists the dead were on, each compacted once however many went. An
    // entry is looked up among the dead by address: a survivor's own memory is never read.
    std::sort(dead_.begin(), dead_.end());
    const auto isDead = [this](const SceneObject* o) { return std::binary_search(dead_.begin(), dead_.end(), o); };
    const auto compact = [&](ObjectIndex& index, std::vector<std::string>& keys) {
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      for (const std::string& key : keys) {
        // The key may be missing: renaming a dead object takes it out of its old list, and an
        // emptied list is removed.
        const auto at = index.find(key);
        if (at == index.end()) continue;
        std::erase_if(at->second, isDead);
        if (at->second.empty()) index.erase(at);
      }
      keys.clear();
    };
    compact(byName_, staleNames_);
    compact(byTag_, staleTags_);
    // Frees the objects. dead_ must stay filled and sorted up to here, as isDead searches it.
    std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& o) { return isDead(o.get()); });
    dead_.clear();
  }
  for (size_t list = 0; list < 4; ++list) {
    BehaviourList& l = behaviours_[list];
    // Compacts only once a quarter of the list is holes: of 100 entries, 24 holes wait and 25 are
    // closed up.
    if (l.holes == 0 || l.holes * 4 < l.items.size()) continue;
    std::erase(l.items, nullptr);
    for (size_t i = 0; i < l.items.size(); ++i) l.items[i]->slots_[list] = i;
    l.holes = 0;
  }
}

// Lists stay sorted by creation order. A new object goes at the end; a renamed older one is put in
// its place, so order 5 joining 3 and 7 lands between them.
void World::IndexAdd(ObjectIndex& index, const std::string& key, SceneObject& o) {
  auto at = index.find(key);
  if (at == index.end()) at = index.emplace(key, std::vector<SceneObject*>{}).first;
  std::vector<SceneObject*>& list = at->second;
  if (list.empty() || list.back()->order_ < o.order_) list.push_back(&o);
  else
    list.insert(std::upper_bound(list.begin(), list.end(), o.order_,
                                 [](uint64_t order, const SceneObject* x) { return order < x->order_; }),
                &o);
}

void World::IndexRemove(ObjectIndex& index, const std::string& key, const SceneObject& o) {
  const auto at = index.find(key);
  if (at == index.end()) return;
  std::vector<SceneObject*>& list = at->second;
  // Most often the object was the last to join (a copy renamed as it is made).
  if (!list.empty() && list.back() == &o) list.pop_back();
  else std::erase(list, &o);
  if (list.empty()) index.erase(at);
}

// Null when nothing has the key. The list belongs to the index and holds only until the index next
// changes.
const std::vector<SceneObject*>* World::Indexed(const ObjectIndex& index, std::string_view key) const {
  const auto at = index.find(key);
  return at == index.end() ? nullptr : &at->second;
}

// A null name or tag leaves that one alone. Removal must come before the assignment, since
// IndexRemove looks the list up by the old key.
void World::Reindex(SceneObject& object, std::string* name, std::string* tag) {
  // A dead object leaves its lists and joins no new one (they are tidied by its old keys).
  const bool indexed = object.order_ != 0;
  const bool joins = indexed && object.alive();
  if (name) {
    if (indexed) IndexRemove(byName_, object.name_, object);
    object.name_ = std::move(*name);
    if (joins) IndexAdd(byName_, object.name_, object);
  }
  if (tag) {
    if (indexed) IndexRemove(byTag_, object.tag_, object);
    object.tag_ = std::move(*tag);
    if (joins) IndexAdd(byTag_, object.tag_, object);
  }
}

// Returns the earliest made match that is alive, active in the hierarchy and fully constructed.
SceneObject* World::Find(std::string_view name) const {
  if (const auto* list = Indexed(byName_, name))
    for (SceneObject* o : *list)
      if (o->alive() && o->activeInHierarchy_ && !o->constructing_) return o;
  return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  if (const auto* list = Indexed(byTag_, tag))
    for (SceneObject* o : *list)
      if (o->alive() && o->activeInHierarchy_ && !o->constructing_) return o;
  return nullptr;
}

// Same conditions as Find, in creation order. The pointers do not own the objects, and
// ProcessDestroyed may free them.
std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  if (const auto* list = Indexed(byTag_, tag))
    for (SceneObject* o : *list)
      if (o->alive() && o->activeInHierarchy_ && !o->constructing_) out.push_back(o);
  return out;
}

}  // namespace engine

#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/RunLog.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Builds the objects of one scene of the build list into the world; returns an error text
// ("" on success). Installed by the content loader.
using SceneBuilder = std::function<std::string(World&, int buildIndex)>;
// Finds a loadable template by resource name; null when there is none.
using TemplateSource = std::function<SceneObject*(std::string_view name)>;

// The runtime: objects, the frame loop, routines, delayed calls, scenes and subsystems.
class World {
 public:
  explicit World(const TypeRegistry& types, uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const TypeRegistry& types() const { return types_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // What happened in this run, for the `--events` file and for tests.
  RunLog& runLog() { return runLog_; }
  const RunLog& runLog() const { return runLog_; }

  // --- objects
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Copies `original` with its children and components; references inside the copy point
  // into the copy, outside ones stay. Placement from the arguments or the original.
  SceneObject& Instantiate(const SceneObject& original, std::optional<Vec3> position = {},
                           std::optional<Quat> rotation = {}, SceneObject* parent = nullptr);
  // Removes at the end of this frame (or after `delay` game seconds), children with it.
  void Destroy(SceneObject& object, float delay = 0);
  void Destroy(Component& component, float delay = 0);
  void KeepAcrossLoads(SceneObject& object);

  SceneObject* Find(std::string_view name) const;  // first active object with the name
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;  // creation order
  template <class T>
  T* FindComponent() const;
  template <class T>
  std::vector<T*> FindComponents() const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // --- construction by loaders: objects made with this take no callbacks until Awaken
  SceneObject& NewObject(std::string name, SceneObject* parent = nullptr);
  Component& NewComponent(SceneObject& object, const TypeInfo& type);
  void Awaken(SceneObject& root);
  // A copy of `original` as Instantiate makes it, but taking no callbacks until Awaken; under
  // a template parent the copy becomes part of that template.
  SceneObject& NewInstance(const SceneObject& original, SceneObject* parent = nullptr);
  // Template prototypes: kept outside every scene, never updated.
  SceneObject& NewTemplate(std::string name);

  // --- by name
  void SendMessage(SceneObject& object, std::string_view op, const Arg& arg = {}, bool requireReceiver = true);

  // --- resources and scenes
  void SetTemplateSource(TemplateSource source) { templates_ = std::move(source); }
  // Loads a template by resource name; the name must be [A-Za-z0-9 _-]+ and name no path.
  SceneObject* LoadTemplate(std::string_view name);
  void SetBuildList(std::vector<std::string> scenes, SceneBuilder builder);
  int SceneCount() const { return static_cast<int>(sceneNames_.size()); }
  const std::vector<std::string>& sceneNames() const { return sceneNames_; }
  int ActiveSceneIndex() const { return activeScene_; }
  // Takes effect at the end of the current frame.
  void LoadScene(int buildIndex);
  // Loads now, outside a frame (start-up and tests).
  std::string LoadSceneNow(int buildIndex);
  const std::string& lastLoadError() const { return loadError_; }
  int scenesLoaded() const { return scenesLoaded_; }
  // Wall time the last scene load took, the old scene's teardown included (for figures only;
  // nothing in a run depends on it).
  double lastLoadSeconds() const { return lastLoadSeconds_; }

  // --- frame
  void Step(float realDeltaTime);
  void Quit();  // OnApplicationQuit on every behaviour, then subsystem quit hooks
  bool quitRequested() const { return quitRequested_; }

  // --- subsystems
  template <class T, class... A>
  T& AddSubsystem(A&&... args);
  template <class T>
  T* GetSubsystem() const;

  // --- used by Behaviour
  void StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutines(const Component& owner);
  void Invoke(Behaviour& owner, std::string op, float delay);
  void CancelInvoke(const Behaviour& owner);
  bool IsInvoking(const Behaviour& owner, std::string_view op) const;
  // Used by SceneObject and Component for activation changes.
  void ObjectActivityChanged(SceneObject& object);
  void ComponentEnabledChanged(Component& c);
  Component& AttachComponent(SceneObject& object, std::unique_ptr<Component> c);
  // Used by SceneObject when its name or tag changes: moves it between lookup lists.
  void Reindex(SceneObject& object, std::string* name, std::string* tag);
  // Dispatch helper: calls `fn` on every enabled behaviour of the object (safe if they die).
  void ForEachBehaviour(SceneObject& object, const std::function<void(Behaviour&)>& fn);

 private:
  struct RoutineEntry;
  struct InvokeEntry;
  struct DelayedDestroy;

  void RunPendingStarts();
  void RunRoutines();
  void RunInvokes();
  void ProcessDestroyed();
  void ProcessSceneLoad();
  void Resume(RoutineEntry& r);
  void SetLive(Component& c, bool live);
  void RefreshActivity(SceneObject& o, bool parentActive);
  void WakeComponent(Component& c);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  void Silence(Component& c);            // OnDisable, routines and delayed calls stopped
  void Finish(Component& c);             // OnDestroy once
  void ReleaseUpdateSlot(Component& c);  // out of the per-frame lists
  template <void (Behaviour::*Callback)()>
  void RunFrameList(size_t list);
  void Unlink(SceneObject& object);
  // Originals to their copies, sorted by original once the copy is made.
  using CopyMap = std::vector<std::pair<const Object*, Object*>>;
  SceneObject& Copy(const SceneObject& src, SceneObject* parent, CopyMap& map, std::vector<SceneObject*>& made);

  // Scene objects by name and by tag, each list in creation order; dead entries go when the
  // objects do.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using ObjectIndex = std::unordered_map<std::string, std::vector<SceneObject*>, TextHash, std::equal_to<>>;
  static void IndexAdd(ObjectIndex& index, const std::string& key, SceneObject& o);
  static void IndexRemove(ObjectIndex& index, const std::string& key, const SceneObject& o);
  const std::vector<SceneObject*>* Indexed(const ObjectIndex& index, std::string_view key) const;

  const TypeRegistry& types_;
  Time time_;
  Random random_;
  RunLog runLog_{time_};
  double fixedAccumulator_ = 0;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<SceneObject>> templateStore_;
  ObjectIndex byName_, byTag_;
  uint64_t objectsMade_ = 0;
  // Behaviours in creation order: those overriding FixedUpdate, Update, LateUpdate, and all of
  // them. A leaving behaviour leaves a hole; a list is closed up after the frame once a quarter
  // of it is holes, so a death costs no walk over the whole crowd.
  struct BehaviourList {
    std::vector<Behaviour*> items;
    size_t holes = 0;
  };
  static constexpr size_t kAllBehaviours = 3;
  BehaviourList behaviours_[4];
  // Dead objects not yet dropped, and the name and tag lists they are on. The lists are tidied by
  // looking their entries up among the dead, without reading the (mostly cold) objects.
  std::vector<const SceneObject*> dead_;
  std::vector<std::string> staleNames_, staleTags_;
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<InvokeEntry> invokes_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  // Walked by index: a subsystem may be added from inside another one's hook.
  std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;
  TemplateSource templates_;
  std::vector<std::string> sceneNames_;
  SceneBuilder sceneBuilder_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  int scenesLoaded_ = 0;
  double lastLoadSeconds_ = 0;
  std::string loadError_;
  bool quitRequested_ = false;
  bool quitDone_ = false;
};

template <class T, class... A>
T& World::AddSubsystem(A&&... args) {
  auto s = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *s;
  subsystems_.emplace_back(typeid(T), std::move(s));
  return ref;
}

template <class T>
T* World::GetSubsystem() const {
  for (const auto& [type, s] : subsystems_)
    if (type == typeid(T)) return static_cast<T*>(s.get());
  return nullptr;
}

template <class T>
T* World::FindComponent() const {
  for (const auto& o : objects_)
    if (o->alive() && o->activeInHierarchy())
      if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents() const {
  std::vector<T*> out;
  for (const auto& o : objects_)
    if (o->alive() && o->activeInHierarchy())
      for (T* c : o->GetComponents<T>()) out.push_back(c);
  return out;
}

}  // namespace engine

// The frame loop, routines, delayed calls, messages and scene loading.
#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/LookAhead.h"
#include "engine/core/WorldInternal.h"

namespace engine {

namespace {
// Slack for rounding in summed frame times, so a wait or step that falls due exactly now is not
// put off by a frame.
constexpr double kEpsilon = 1e-9;
// Upper bound on physics steps in one frame, which keeps a slow frame from causing ever longer
// ones.
constexpr int kMaxStepsPerFrame = 100;
}  // namespace

// Runs one frame in a fixed order. Game time is real time scaled by timeScale, so at scale 0
// physics and game-time waits stand still while unscaledTime, Update and Render go on.
void World::Step(float realDeltaTime) {
  const float real = std::clamp(realDeltaTime, 0.0f, Time::kMaxRealFrame);
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += real;
  ++time_.frameCount;
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->FrameBegin();

  // 1. Physics steps follow game time.
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  // The counter rises only when a step is due. If 100 steps use up the time, `steps` ends at 100;
  // if more is owed, the failing test still raises it to 101, which is how the line after the loop
  // recognises a backlog.
  while (fixedAccumulator_ >= Time::kFixedDeltaTime - kEpsilon && steps++ < kMaxStepsPerFrame) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    const float frameDelta = time_.deltaTime;
    time_.inFixedStep = true;
    // Callbacks in a physics step read the fixed step as deltaTime; the frame's own value is put
    // back afterwards for Update.
    time_.deltaTime = Time::kFixedDeltaTime;
    // Repeated in each step so that a behaviour created by the previous one gets Start before its
    // first FixedUpdate.
    RunPendingStarts();
    RunFrameList<&Behaviour::FixedUpdate>(0);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->PhysicsStep(Time::kFixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  // Drops the time still owed instead of carrying it into the next frame.
  if (steps > kMaxStepsPerFrame) fixedAccumulator_ = 0;

  // 2. Input to the UI.
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->Input();

  // 3. Update.
  RunPendingStarts();
  RunFrameList<&Behaviour::Update>(1);

  // 4. Routines, delayed calls, tweens.
  RunRoutines();
  RunInvokes();
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->Tweens();

  // 5. Animation.
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->Animate();

  // 6. LateUpdate.
  RunFrameList<&Behaviour::LateUpdate>(2);

  // 7. Destruction, then a requested scene load.
  ProcessDestroyed();
  // Comes after the callbacks of the frame, so a scene is not torn down under the code that asked
  // for it.
  ProcessSceneLoad();

  // 8. Render.
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->Render();
}

// Behaviours added meanwhile wait for the next pass; the list may grow under the walk, or
// shrink if a callback loads a scene on the spot. Behaviours four strides ahead (most calls are
// short): the line holding their flags and type; one stride ahead, the line after it too, where a
// behaviour's own first fields are (the ones its frame callback reads every frame go there).
// Asking for more, or sizing the ask by the type, cost a crowd more than it saved: each object
// read to size it was one more wait.
template <void (Behaviour::*Callback)()>
void World::RunFrameList(size_t list) {
  constexpr size_t kHeadBytes = 128;
  const std::vector<Behaviour*>& items = behaviours_[list].items;
  WalkAhead(
      items, items.size(),
      [](Behaviour* b) {
        // Null entries are holes left by behaviours that are gone. One that has not had Start yet
        // is passed over until RunPendingStarts has reached it.
        if (b && b->live_ && b->started_) (b->*Callback)();
      },
      Ahead{4 * kLookAhead, [](const Behaviour* b) { FetchLine(b); }},
      Ahead{kLookAhead, [](const Behaviour* b) { FetchBytes(b, kHeadBytes); }});
}

void World::RunPendingStarts() {
  // Walked by index because Start may create behaviours that join the queue; those are started in
  // this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i].get();
    if (!b || b->started_ || !b->live_) continue;
    // Set before the call, so a nested pass cannot start the behaviour twice.
    b->started_ = true;
    b->Start();
  }
  std::erase_if(pendingStart_, [](const Ref<Behaviour>& r) { return !r || r->started_ || !r->live_; });
}

void World::Quit() {
  if (quitDone_) return;
  // Set before the callbacks, so a Quit() made from one of them returns at once.
  quitDone_ = true;
  quitRequested_ = true;
  const std::vector<Behaviour*>& all = behaviours_[kAllBehaviours].items;
  // The count is taken once: behaviours added by a quit callback are not called. The test below
  // asks for awoken, not live, behaviours.
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = all[i]; b && b->alive() && b->awoken_) b->OnApplicationQuit();
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->Quit();
}

// ---------------------------------------------------------------- routines

void World::StartRoutine(Behaviour& owner, Routine routine) {
  // From here the world owns the coroutine frame and must destroy it on each path that does not
  // store it.
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
    h.destroy();  // an inactive object starts no routine
    LogWarning("routine not started: '" + owner.name() + "' is inactive");
    return;
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->handle = h;
  entry->owner = Ref<Component>(&owner);
  // Kept for comparing identity after the Ref has gone empty; it is not dereferenced.
  entry->ownerKey = &owner;
  // Refers to the heap entry, not to the vector slot, so it stays valid when the routine starts
  // others and routines_ grows.
  RoutineEntry& ref = *entry;
  routines_.push_back(std::move(entry));
  Resume(ref);
}

// Runs the routine to its next suspension and records what it waits for. StopRoutines may be
// called from inside the resumed code; it then sets `cancelled`, and the frame is destroyed here.
void World::Resume(RoutineEntry& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  r.wait = r.handle.promise().wait;
  r.startFrame = time_.frameCount;
  if (r.cancelled || r.wait.kind == RoutineWait::Kind::Done) {
    r.handle.destroy();
    r.handle = {};
    r.dead = true;
    return;
  }
  // The deadline counts from the moment of suspension, not from the previous deadline. With 0.04 s
  // frames, a 0.1 s wait begun at 0 resumes at 0.12, and the next one is due at 0.22.
  if (r.wait.kind == RoutineWait::Kind::GameSeconds) r.resumeAt = time_.time + r.wait.seconds;
  else if (r.wait.kind == RoutineWait::Kind::RealSeconds) r.resumeAt = time_.unscaledTime + r.wait.seconds;
}

void World::RunRoutines() {
  // Routines started during the walk land beyond `n`; StartRoutine has already run them to their
  // first wait.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.dead) continue;
    if (!r.owner) {
      r.handle.destroy();
      r.handle = {};
      r.dead = true;
      continue;
    }
    // A routine started by Update in frame 7 with a one-frame wait is skipped here in frame 7 and
    // resumed in frame 8.
    if (r.startFrame >= time_.frameCount) continue;  // waits begun this frame resume next frame
    bool ready = false;
    switch (r.wait.kind) {
      case RoutineWait::Kind::Frame: ready = true; break;
      case RoutineWait::Kind::GameSeconds: ready = time_.time + kEpsilon >= r.resumeAt; break;
      case RoutineWait::Kind::RealSeconds: ready = time_.unscaledTime + kEpsilon >= r.resumeAt; break;
      case RoutineWait::Kind::Done: ready = false; break;
    }
    if (ready) Resume(r);
  }
  // Entries are removed only here, after the walk; elsewhere they are just marked dead, since a
  // resumed routine may stop others while the loop is running.
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->dead; });
}

void World::StopRoutines(const Component& owner) {
  for (auto& r : routines_) {
    if (r->dead || r->ownerKey != &owner) continue;
    if (r->running) {
      r->cancelled = true;  // its frame is on the stack; destroyed once it suspends
    } else {
      r->handle.destroy();
      r->handle = {};
      r->dead = true;
    }
  }
}

// ---------------------------------------------------------------- delayed calls

void World::Invoke(Behaviour& owner, std::string op, float delay) {
  // Due in game time, with negative delays taken as 0. A zero delay asked for in Update still runs
  // this frame, as RunInvokes comes later.
  invokes_.push_back({Ref<Behaviour>(&owner), &owner, std::move(op), time_.time + std::max(0.0f, delay)});
}

void World::CancelInvoke(const Behaviour& owner) {
  for (auto& e : invokes_)
    if (e.ownerKey == &owner) e.dead = true;
}

bool World::IsInvoking(const Behaviour& owner, std::string_view op) const {
  for (const auto& e : invokes_)
    if (!e.dead && e.ownerKey == &owner && e.op == op) return true;
  return false;
}

// Moves the due entries to a local list first, so an op may call Invoke again without disturbing
// the walk. Such a new entry waits for the next frame at the earliest.
void World::RunInvokes() {
  std::vector<InvokeEntry> due;
  std::erase_if(invokes_, [&](InvokeEntry& e) {
    if (e.dead || !e.owner) return true;
    if (time_.time + kEpsilon < e.due) return false;
    due.push_back(e);
    return true;
  });
  // Calls run by due time, not by order of request; stable, so equal times keep the order in which
  // they were queued.
  std::stable_sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) { return a.due < b.due; });
  for (auto& e : due)
    if (e.owner) CallOp(*e.owner, e.op);
}

// ---------------------------------------------------------------- messages

void World::ForEachBehaviour(SceneObject& object, const std::function<void(Behaviour&)>& fn) {
  // Collected as Refs first because `fn` may add, remove or destroy components. Each is tested
  // again before its call, so one switched off by an earlier call is left out.
  std::vector<Ref<Behaviour>> targets;
  for (const auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) targets.emplace_back(b);
  for (auto& t : targets)
    if (t && t->live_) fn(*t);
}

// Receivers are any living components with the op, whether active or not, and are gathered before
// the first call because a call may change the component list.
void World::SendMessage(SceneObject& object, std::string_view op, const Arg& arg, bool requireReceiver) {
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object.components_)
    if (c->alive() && HasOp(*c, op)) receivers.emplace_back(c.get());
  if (receivers.empty()) {
    if (requireReceiver) LogError("message '" + std::string(op) + "' to '" + object.name() + "' has no receiver");
    return;
  }
  for (auto& r : receivers)
    if (r) CallOp(*r, op, arg);
}

// ---------------------------------------------------------------- scenes

void World::SetBuildList(std::vector<std::string> scenes, SceneBuilder builder) {
  sceneNames_ = std::move(scenes);
  sceneBuilder_ = std::move(builder);
}

void World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    LogError("scene index " + std::to_string(buildIndex) + " is not in the build list (" +
             std::to_string(SceneCount()) + " scenes)");
    return;
  }
  // A later request in the same frame replaces an earlier one; a refused index leaves the earlier
  // one standing.
  pendingScene_ = buildIndex;
}

void World::ProcessSceneLoad() {
  if (pendingScene_ < 0) return;
  const int index = pendingScene_;
  // Cleared before loading, so a LoadScene made by the builder or a hook survives to the next
  // frame.
  pendingScene_ = -1;
  LoadSceneNow(index);
}

std::string World::LoadSceneNow(int buildIndex) {
  const auto start = std::chrono::steady_clock::now();
  // A refused load returns before any teardown, so the current scene stays as it was.
  if (buildIndex < 0 || buildIndex >= SceneCount() || !sceneBuilder_) {
    loadError_ = "scene index " + std::to_string(buildIndex) + " is not in the build list";
    LogError(loadError_);
    return loadError_;
  }
  // Only roots are listed, as children go with their parent. Refs are used because destroying one
  // root may run callbacks that destroy another.
  std::vector<Ref<SceneObject>> doomed;
  for (auto& o : objects_)
    if (o->alive() && !o->transform().parent() && !o->keepAcrossLoads_) doomed.emplace_back(o.get());
  for (auto& o : doomed)
    if (o) DestroyNow(*o);
  delayedDestroys_.clear();
  ProcessDestroyed();
  // Set before the builder runs, so code called from it sees the new index.
  activeScene_ = buildIndex;
  loadError_ = sceneBuilder_(*this, buildIndex);
  // Counts builds that returned an error too; the SceneLoaded hooks also run in that case.
  ++scenesLoaded_;
  if (!loadError_.empty()) LogError(loadError_);
  else runLog_.Add("scene", {{"index", buildIndex}, {"name", sceneNames_[static_cast<size_t>(buildIndex)]}});
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i].second->SceneLoaded();
  lastLoadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return loadError_;
}

}  // namespace engine

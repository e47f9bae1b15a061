// Test types and a throw-away content folder for the loader tests.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Content.h"

namespace engine::test {

enum class Mode { Idle, Run, Fly };
inline std::span<const EnumEntry> EnumEntries(Mode) {
  static const EnumEntry entries[] = {{"Idle", 0}, {"Run", 1}, {"Fly", 2}};
  return entries;
}

struct Stop {
  float seconds = 0;
  Ref<SceneObject> where;
  static void Describe(TypeBuilder<Stop>& b) { b.Field("seconds", &Stop::seconds).Field("where", &Stop::where); }
};

struct Record : Asset {
  int value = 0;
  std::string text;
  Ref<Record> next;
  static inline int loads = 0;  // OnLoaded calls, across all records
  std::string OnLoaded(const std::string& dir) override {
    ++loads;
    if (!std::filesystem::is_directory(dir)) return "content folder unknown";
    return text == "bad" ? "expected a text other than \"bad\"" : "";
  }
  static void Describe(TypeBuilder<Record>& b) {
    b.Field("value", &Record::value).Field("text", &Record::text).Field("next", &Record::next);
  }
};

struct Body : Component {
  float mass = 1;
  Mode type = Mode::Idle;  // named like the entry key that names the component class
  static void Describe(TypeBuilder<Body>& b) { b.Field("mass", &Body::mass).Field("type", &Body::type); }
};

struct Mover : Behaviour {
  bool flag = false;
  int count = 0;
  float speed = 1;
  std::string label;
  Vec2 v2{};
  Vec3 v3{};
  Vec4 v4{};
  Quat turn{1, 0, 0, 0};
  Color tint;
  Mode mode = Mode::Idle;
  std::vector<int> counts;
  std::vector<Stop> stops;
  Ref<SceneObject> target;
  Ref<Body> body;
  std::vector<Ref<SceneObject>> path;
  Ref<Record> record;
  Ref<SceneObject> prefab;
  Arg arg;
  // "name>target" per Awake, in order: shows what references were set when it woke.
  static inline std::vector<std::string> awoken;
  void Awake() override { awoken.push_back(name() + (target ? ">" + target->name() : "")); }
  void Jump(int) {}
  static void Describe(TypeBuilder<Mover>& b) {
    b.Field("flag", &Mover::flag).Field("count", &Mover::count).Field("speed", &Mover::speed);
    b.Field("label", &Mover::label).Field("v2", &Mover::v2).Field("v3", &Mover::v3).Field("v4", &Mover::v4);
    b.Field("turn", &Mover::turn).Field("tint", &Mover::tint).Field("mode", &Mover::mode);
    b.Field("counts", &Mover::counts).Field("stops", &Mover::stops).Field("target", &Mover::target);
    b.Field("body", &Mover::body).Field("path", &Mover::path).Field("record", &Mover::record);
    b.Field("prefab", &Mover::prefab).Field("arg", &Mover::arg);
    b.Op("Jump", &Mover::Jump);
  }
};

// Ranged fields: a pace nobody sets is out of range, laps are bounded.
struct Walker : Behaviour {
  float pace = 0;
  int laps = 1;
  static void Describe(TypeBuilder<Walker>& b) {
    b.Field("pace", &Walker::pace).Range(0.5, 10);
    b.Field("laps", &Walker::laps).Range(0, 10);
  }
};

// A reference no placed object may leave unset.
struct Leash : Component {
  Ref<SceneObject> to;
  static void Describe(TypeBuilder<Leash>& b) { b.Field("to", &Leash::to).Required(); }
};

inline void RegisterTestTypes(TypeRegistry& types) {
  types.Register<Leash>("Leash");
  types.Register<Mover>("Mover");
  types.Register<Walker>("Walker");
  types.Register<Body>("Body");
  types.RegisterAsset<Record>("Record", "records", "Test/Record");
}

// A fresh content folder under the system temp folder, removed afterwards.
class ContentDir {
 public:
  ContentDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ff-data-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern + "/content";
    std::filesystem::create_directories(root_);
  }
  ~ContentDir() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(root_).parent_path(), ec);
  }
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;

  const std::string& root() const { return root_; }
  // Writes `text` to `rel` (e.g. "scenes/a.json"), making folders as needed.
  void Write(const std::string& rel, const std::string& text) const {
    const auto path = std::filesystem::path(root_) / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  void WriteAll(const std::map<std::string, std::string>& files) const {
    for (const auto& [rel, text] : files) Write(rel, text);
  }

 private:
  std::string root_;
};

}  // namespace engine::test

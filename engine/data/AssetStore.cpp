/*
 * Turns JSON files into typed asset objects on request, and caches parsed files and finished
 * assets, failures included. Find splits a "file/key" name, LoadFile parses the file the first
 * time it is needed, and Build fills a new object through FieldReader. References between assets
 * lead from the reader's hook back into Find, so loading is recursive; entries are cached before
 * they are filled, which lets cycles end. CheckFolder sends a whole folder down the same path to
 * gather its errors, while Loaded reports only what has been built successfully so far.
 */
#include "engine/data/AssetStore.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Asset.h"
#include "engine/data/FieldReader.h"

namespace engine::data {

// Reads a file at most once; a missing or faulty one is remembered as well. `exists` and `ok`
// differ: a file that is there but does not parse to an object has `exists` set, `ok` unset and
// its messages in `errors`.
AssetStore::File& AssetStore::LoadFile(const std::string& folder, const std::string& file) {
  const std::string rel = folder + "/" + file + ".json";
  auto [it, fresh] = files_.try_emplace(rel);
  File& f = it->second;
  if (!fresh) return f;
  const std::string path = dir_ + "/" + rel;
  f.missing = WhatIsThere(path);
  f.exists = f.missing.empty();
  if (!f.exists) return f;
  const Diag diag{shown_ + "/" + rel, &f.errors};
  if (!ReadJsonFile(path, diag, f.json)) return f;
  if (!f.json.is_object()) {
    diag.Add("", "expected an object mapping asset keys to their fields, got " + Describe(f.json));
    return f;
  }
  // The stored pointers lead into f.json, which must not be changed or moved while `keys` is in
  // use.
  for (const auto& [key, value] : f.json.items()) f.keys[key] = &value;
  f.ok = true;
  return f;
}

Object* AssetStore::Find(const TypeInfo& type, const std::string& name, std::vector<std::string>& errors,
                         std::string& why) {
  // Only the first slash separates: "units/orc/elite" is key "orc/elite" in file "units". A name
  // without a slash or with nothing after it is refused, and such names are not cached.
  const size_t slash = name.find('/');
  const std::string file = name.substr(0, slash);
  if (slash == std::string::npos || slash + 1 == name.size() || !IsSafeName(file)) {
    why = "expected an asset name \"file/key\" (file of letters, digits, space, '_' or '-'), got " + Quote(name);
    return nullptr;
  }
  const std::string key = name.substr(slash + 1);
  // Cached per type and name, so one name asked for as two types gives two entries. `entry` and
  // `f` are held across nested Find calls that insert more, so both maps must keep references
  // valid on insertion.
  auto [it, fresh] = assets_.try_emplace({&type, name});
  Entry& entry = it->second;
  if (fresh) {
    const std::string shownFile = shown_ + "/" + type.assetFolder + "/" + file + ".json";
    File& f = LoadFile(type.assetFolder, file);
    if (!f.exists) {
      entry.ok = false;
      entry.why = "expected an asset of " + type.name + ", " +
                  (f.missing == "nothing" ? "there is no file " + shownFile : shownFile + " is " + f.missing);
    } else if (building_ >= kMaxObjectDepth) {
      entry.ok = false;
      entry.why = "expected assets that refer to one another at most " + std::to_string(kMaxObjectDepth) +
                  " deep, got a longer chain at " + Quote(name);
    } else if (!f.ok) {
      entry.ok = false;
      entry.errors = f.errors;
      entry.why = "expected an asset of " + type.name + ", " + shownFile + " has errors";
    } else if (!f.keys.count(key)) {
      entry.ok = false;
      entry.why = "expected a key of " + shownFile + ", got " + Quote(key);
    } else {
      ++building_;
      Build(entry, type, name, shownFile, key, *f.keys.at(key));
      --building_;
    }
  }
  // An asset still being built passes this test. If A refers to B and B back to A, B receives the
  // pointer to A before A's fields are complete, so a reader must not rely on their values yet.
  if (entry.ok) return entry.asset.get();
  AppendUnique(errors, entry.errors);
  why = entry.why;
  return nullptr;
}

void AssetStore::Build(Entry& entry, const TypeInfo& type, const std::string& name, const std::string& shownFile,
                       const std::string& key, const Json& fields) {
  // Stored before its fields are read, so assets that refer to each other find one another.
  entry.asset = type.create();
  // Null when the type is not an Asset; it then gets neither a name nor OnLoaded.
  auto* asset = dynamic_cast<Asset*>(entry.asset.get());
  const Diag diag{shownFile, &entry.errors};
  RefHooks hooks;
  hooks.loadAsset = [this, diag](const TypeInfo& t, const Json& n, const std::string& pointer) -> Object* {
    if (!n.is_string()) {
      diag.Add(pointer, "expected an asset name \"file/key\", got " + Describe(n));
      return nullptr;
    }
    std::string why;
    // The errors of the referenced asset go into this entry's own list, so one faulty asset also
    // fails those that refer to it.
    Object* found = Find(t, n.get<std::string>(), *diag.errors, why);
    if (!found) diag.Add(pointer, why);
    return found;
  };
  FieldReader reader(types_, diag, std::move(hooks));
  const std::string pointer = Token(key);
  void* self = type.cast(entry.asset.get());
  if (reader.ReadFields(type.fields, type.name, self, fields, pointer)) {
    for (const auto& f : type.fields) {
      std::string shown;
      // A field absent from the JSON keeps the value create() gave it. That default is checked
      // against the range too, so leaving out a field whose default is out of range is an error.
      if (!fields.contains(f.name) && !HoldsInRange(f, self, shown))
        diag.Add(pointer, type.name + " " + f.name + " is " + shown + " (not set); expected " + RangeText(f));
    }
  }
  if (asset) {
    asset->assetName = name;
    // OnLoaded runs only on an asset read without errors, and after its name is set. An error it
    // returns is added to the list and fails the entry just below.
    if (entry.errors.empty())
      if (std::string err = asset->OnLoaded(dir_); !err.empty()) diag.Add(pointer, err);
  }
  // The object stays owned by the entry even on failure, so pointers already handed out in a cycle
  // do not dangle.
  if (!entry.errors.empty()) {
    entry.ok = false;
    entry.why = "expected a valid asset, " + Quote(name) + " has errors (" + type.assetFolder + "/" +
                shownFile.substr(shownFile.rfind('/') + 1) + ")";
  }
}

// Gives each usable asset of the type that has been requested so far, with the field names written
// in its JSON; fields left at their defaults are not listed.
std::vector<std::pair<std::string, std::vector<std::string>>> AssetStore::Loaded(const TypeInfo& type) const {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& [id, entry] : assets_) {
    if (id.first != &type || !entry.ok || !entry.asset) continue;
    const size_t slash = id.second.find('/');
    if (slash == std::string::npos) continue;
    // Must build the same key as LoadFile: folder, slash, file and ".json".
    const auto file = files_.find(type.assetFolder + "/" + id.second.substr(0, slash) + ".json");
    if (file == files_.end()) continue;
    const auto key = file->second.keys.find(id.second.substr(slash + 1));
    if (key == file->second.keys.end() || !key->second->is_object()) continue;
    std::vector<std::string> fields;
    for (const auto& [field, value] : key->second->items()) fields.push_back(field);
    out.emplace_back(id.second, std::move(fields));
  }
  return out;
}

void AssetStore::CheckFolder(const TypeInfo& type, std::vector<std::string>& errors) {
  const std::filesystem::path folder = std::filesystem::path(dir_) / type.assetFolder;
  std::error_code ec;
  // A type without a folder simply has no assets, which is no error.
  if (!std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") files.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting keeps the messages in the same order on each run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string shownFile = shown_ + "/" + type.assetFolder + "/" + file + ".json";
    if (const std::string what = WhatIsThere((folder / (file + ".json")).string()); !what.empty()) {
      errors.push_back(shownFile + ": expected a JSON file, got " + what);
      continue;
    }
    if (!IsSafeName(file)) {
      errors.push_back(shownFile +
                       ": expected a file name of letters, digits, space, '_' or '-' (assets are named by it)");
      continue;
    }
    File& f = LoadFile(type.assetFolder, file);
    // File-level errors are reported once here; with `ok` unset there are no keys to try.
    AppendUnique(errors, f.errors);
    if (!f.ok) continue;
    for (const auto& [key, value] : f.json.items()) {
      // A separate list per key shows whether Find gave detailed messages. Some failures, such as
      // a reference chain that is too deep, set only `why`, and a message with the file and key is
      // then made from it.
      std::vector<std::string> own;
      std::string why;
      if (Find(type, file + "/" + key, own, why)) continue;
      if (own.empty()) own.push_back(shownFile + Token(key) + ": " + why);
      AppendUnique(errors, own);
    }
  }
}

}  // namespace engine::data

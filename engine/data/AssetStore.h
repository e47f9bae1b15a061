// Private to engine/data: data assets loaded from their files once and kept for the content's life.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/data/JsonSupport.h"

namespace engine::data {

// Assets by kind and "file/key"; files parsed once, each asset built once (or failed once).
class AssetStore {
 public:
  AssetStore(const TypeRegistry& types, std::string dir, std::string shownDir)
      : types_(types), dir_(std::move(dir)), shown_(std::move(shownDir)) {}

  // The asset `name` ("file/key") of `type`; null with the asset's own errors added to
  // `errors` and `why` saying, for the referring place, what was expected.
  Object* Find(const TypeInfo& type, const std::string& name, std::vector<std::string>& errors, std::string& why);
  // Loads every asset of every file in `type`'s folder.
  void CheckFolder(const TypeInfo& type, std::vector<std::string>& errors);
  // The assets of `type` loaded cleanly so far: name ("file/key") and the fields its JSON wrote.
  std::vector<std::pair<std::string, std::vector<std::string>>> Loaded(const TypeInfo& type) const;

 private:
  struct Entry {
    std::unique_ptr<Object> asset;
    bool ok = true;
    std::vector<std::string> errors;
    std::string why;
  };
  struct File {
    std::string missing;  // what is there instead of a readable file; empty when there is one
    bool exists = false;
    bool ok = false;
    Json json;
    std::map<std::string, const Json*> keys;  // into `json`: a file may hold many assets
    std::vector<std::string> errors;
  };
  File& LoadFile(const std::string& folder, const std::string& file);
  void Build(Entry& entry, const TypeInfo& type, const std::string& name, const std::string& shownFile,
             const std::string& key, const Json& fields);

  const TypeRegistry& types_;
  std::string dir_;
  std::string shown_;
  std::map<std::pair<const TypeInfo*, std::string>, Entry> assets_;  // node-stable: refs survive inserts
  std::map<std::string, File> files_;
  int building_ = 0;  // assets being read, one inside another through their references
};

}  // namespace engine::data

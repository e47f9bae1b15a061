#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

// A plain data asset loaded from the content folder (option records, controllers, sprites...).
class Asset : public Object {
 public:
  // "file/key" under the asset kind's folder.
  std::string assetName;
  // Called once its fields are loaded; `contentDir` is the content root. An error text fails
  // the load.
  virtual std::string OnLoaded(const std::string& contentDir) {
    (void)contentDir;
    return {};
  }
};

}  // namespace engine

#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Subsystem.h"
#include "engine/services/AnalyticsSink.h"

namespace engine {

// Design and progression events to a sink; flushed at every scene load and at quit.
class AnalyticsSdk : public Subsystem {
 public:
  explicit AnalyticsSdk(std::unique_ptr<AnalyticsSink> sink);

  // Marks the SDK ready; events sent before it are kept too.
  void Initialize() { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }

  void DesignEvent(std::string_view id);
  void DesignEvent(std::string_view id, float value);
  void ProgressionEvent(ProgressionStatus status, std::string_view id);
  void Flush() { sink_->Flush(); }

  AnalyticsSink& sink() { return *sink_; }

  void SceneLoaded() override { Flush(); }
  void Quit() override { Flush(); }

 private:
  std::unique_ptr<AnalyticsSink> sink_;
  bool initialized_ = false;
};

}  // namespace engine

#pragma once
#include <string>
#include <vector>

namespace engine {

// Frame times of a window session, for the figures printed at exit. A frame's time is the
// work it took (step, draw, present); the rate counts the frames shown over the wall time,
// pauses to keep 60 frames a second included.
class FrameStats {
 public:
  void Add(double workSeconds, double wallSeconds) {
    if (workSeconds >= 0) times_.push_back(workSeconds);
    if (wallSeconds > 0) wall_ += wallSeconds;
  }
  size_t frames() const { return times_.size(); }
  double median() const;  // seconds; 0 with no frames (the mean of the middle two for an even count)
  double worst() const;   // seconds; 0 with no frames
  double fps() const;     // frames over the wall time; 0 with none
  // "frames 600, median 8.31 ms, worst 20.02 ms, 118.4 fps".
  std::string Summary() const;

 private:
  std::vector<double> times_;
  double wall_ = 0;
};

}  // namespace engine

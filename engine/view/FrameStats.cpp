/*
 * Derives the figures from the recorded times on each request; nothing is cached, and seconds
 * become milliseconds only in the summary text.
 */
#include "engine/view/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace engine {

double FrameStats::median() const {
  if (times_.empty()) return 0;
  // Sorts a copy, so the recorded order stays. Times of 4, 8, 10 and 20 give (8 + 10) / 2 = 9.
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double FrameStats::worst() const { return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end()); }

double FrameStats::fps() const { return wall_ > 0 ? static_cast<double>(times_.size()) / wall_ : 0; }

std::string FrameStats::Summary() const {
  char text[160];
  std::snprintf(text, sizeof text, "frames %zu, median %.2f ms, worst %.2f ms, %.1f fps", frames(), median() * 1000,
                worst() * 1000, fps());
  return text;
}

}  // namespace engine

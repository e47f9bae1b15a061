#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Listeners are called in subscription order; unsubscribing during a call is safe.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = unsigned;

  Token Subscribe(Handler h) {
    listeners_.push_back({++next_, std::move(h)});
    return next_;
  }
  void Unsubscribe(Token token) {
    for (auto& l : listeners_)
      if (l.token == token) l.handler = nullptr;
    if (depth_ == 0) Compact();
  }
  void Raise(Args... args) {
    ++depth_;
    const size_t n = listeners_.size();  // listeners added during the call wait for the next
    for (size_t i = 0; i < n; ++i) {
      if (!listeners_[i].handler) continue;
      auto h = listeners_[i].handler;  // a copy: the handler may unsubscribe itself
      h(args...);
    }
    if (--depth_ == 0) Compact();
  }
  size_t size() const {
    size_t n = 0;
    for (const auto& l : listeners_) n += l.handler ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& l : listeners_) l.handler = nullptr;
    if (depth_ == 0) Compact();
  }

 private:
  struct Listener {
    Token token;
    Handler handler;
  };
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return !l.handler; });
  }
  std::vector<Listener> listeners_;
  Token next_ = 0;
  int depth_ = 0;
};

}  // namespace engine

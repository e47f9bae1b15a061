#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct Time;

// The record of what happened in a run: one fact per entry, stamped with the frame it happened
// in. The engine reports scenes, spawns, destructions, by-name calls and log lines; game code
// reports its own facts. Identical seeds and content give identical records.
class RunLog {
 public:
  using Value = std::variant<std::int64_t, double, bool, std::string>;

  struct Field {
    std::string key;
    Value value;
    Field(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
    Field(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
    Field(std::string_view k, const std::string& v) : key(k), value(v) {}
    Field(std::string_view k, bool v) : key(k), value(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Field(std::string_view k, T v) : key(k), value(static_cast<std::int64_t>(v)) {}
    template <std::floating_point T>
    Field(std::string_view k, T v) : key(k), value(static_cast<double>(v)) {}
  };

  struct Record {
    long frame = 0;
    std::string kind;
    std::vector<Field> fields;

    const Value* Get(std::string_view key) const;
    std::string Str(std::string_view key) const;   // "" when absent or not a string
    std::int64_t Int(std::string_view key) const;  // 0 when absent or not an integer
    bool Bool(std::string_view key) const;         // false when absent or not a bool
    std::string ToJson() const;                    // one line, no newline
  };

  explicit RunLog(const Time& time) : time_(time) {}

  void Add(std::string_view kind, std::initializer_list<Field> fields = {});
  void Add(std::string_view kind, std::vector<Field> fields);

  // Kept records (all of them unless keeping was switched off).
  const std::vector<Record>& records() const { return records_; }
  std::vector<const Record*> OfKind(std::string_view kind) const;
  void Clear() { records_.clear(); }
  // Long runs stream their records to a sink instead of keeping them.
  void SetKeep(bool keep) { keep_ = keep; }
  // False when nothing would see a record: frequent reporters skip building their fields.
  bool recording() const { return keep_ || sink_; }
  void SetSink(std::function<void(const Record&)> sink) { sink_ = std::move(sink); }

 private:
  const Time& time_;
  std::vector<Record> records_;
  std::function<void(const Record&)> sink_;
  bool keep_ = true;
};

}  // namespace engine

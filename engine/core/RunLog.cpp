/*
 * Collects facts as records stamped with the current frame count and renders a record as one line
 * of JSON. A fact enters through Add, which drops it when neither a sink nor keeping is on, shows
 * the record to the sink and then stores it. The typed readers and ToJson work from the record's
 * field list, in the order the fields were given.
 */
#include "engine/core/RunLog.h"

#include <charconv>
#include <cstdio>

#include "engine/core/FloatChars.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
void AppendEscaped(std::string& out, std::string_view s) {
  out += '"';
  // Unsigned, so UTF-8 bytes from 0x80 up are copied through; as negative chars they would pass
  // the control-character test below.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const RunLog::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return AppendEscaped(out, *s);
  if (const auto* b = std::get_if<bool>(&v)) {
    out += *b ? "true" : "false";
    return;
  }
  char buf[32];
  std::to_chars_result r{};
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    r = std::to_chars(buf, buf + sizeof buf, *i);
  } else {
    const double d = std::get<double>(v);
    // JSON has no infinities or NaN.
    if (d != d || d > 1e308 || d < -1e308) {
      out += "null";
      return;
    }
    r = FloatToChars(buf, buf + sizeof buf, d);
  }
  out.append(buf, r.ptr);
}
}  // namespace

const RunLog::Value* RunLog::Record::Get(std::string_view key) const {
  // With duplicate keys the first field wins.
  for (const auto& f : fields)
    if (f.key == key) return &f.value;
  return nullptr;
}

std::string RunLog::Record::Str(std::string_view key) const {
  const Value* v = Get(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

std::int64_t RunLog::Record::Int(std::string_view key) const {
  const Value* v = Get(key);
  const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr;
  return i ? *i : 0;
}

bool RunLog::Record::Bool(std::string_view key) const {
  const Value* v = Get(key);
  const auto* b = v ? std::get_if<bool>(v) : nullptr;
  return b && *b;
}

std::string RunLog::Record::ToJson() const {
  std::string out = "{\"frame\":" + std::to_string(frame) + ",\"kind\":";
  AppendEscaped(out, kind);
  for (const auto& f : fields) {
    out += ',';
    AppendEscaped(out, f.key);
    out += ':';
    AppendValue(out, f.value);
  }
  out += '}';
  return out;
}

void RunLog::Add(std::string_view kind, std::initializer_list<Field> fields) {
  // Tested before the list is copied into a vector, so an unseen fact costs no string copies here.
  if (recording()) Add(kind, std::vector<Field>(fields));
}

void RunLog::Add(std::string_view kind, std::vector<Field> fields) {
  if (!recording()) return;
  Record r{time_.frameCount, std::string(kind), std::move(fields)};
  // The sink must run first: the move below empties the record.
  if (sink_) sink_(r);
  if (keep_) records_.push_back(std::move(r));
}

std::vector<const RunLog::Record*> RunLog::OfKind(std::string_view kind) const {
  // The pointers lead into records_, so a later kept Add or a Clear can leave them dangling.
  std::vector<const Record*> out;
  for (const auto& r : records_)
    if (r.kind == kind) out.push_back(&r);
  return out;
}

}  // namespace engine

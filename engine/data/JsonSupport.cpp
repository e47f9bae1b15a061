/*
 * Turns JSON text into a document and words the errors about it. ReadJsonFile loads the bytes and
 * hands them to ParseJson, which drives the library's event parser with a StrictBuilder; the
 * builder grows the tree event by event on a stack of open containers and reports what it refuses
 * by JSON pointer or by line and column. Text the builder refuses leaves the caller a null
 * document and lines in the Diag. The small string helpers shape the pointers and the "got ..."
 * parts of those lines.
 */
#include "engine/data/JsonSupport.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_set>

namespace engine::data {

void Diag::Add(const std::string& pointer, const std::string& message) const {
  // An empty pointer means the document's root and is left out together with its colon.
  errors->push_back(file + ": " + (pointer.empty() ? "" : pointer + ": ") + message);
}

std::string Quote(std::string_view text) { return Json(std::string(text)).dump(); }

std::string Describe(const Json& value) {
  constexpr size_t kMax = 40;
  switch (value.type()) {
    case Json::value_t::array: return value.empty() ? "an empty array" : "an array";
    case Json::value_t::object: return value.empty() ? "an empty object" : "an object";
    case Json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      return s.size() > kMax ? Quote(s.substr(0, kMax)) + "..." : Quote(s);
    }
    default: return value.dump();
  }
}

std::string Token(std::string_view key) {
  std::string out = "/";
  // Each character is mapped once, so the '~' an escape brings in is not escaped again: "a/b~c"
  // gives "/a~1b~0c".
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string Token(size_t index) { return "/" + std::to_string(index); }

bool IsSafeName(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // The cast is needed because isalnum is undefined for a negative char, which bytes above 127
    // can be. Dots and slashes fail the test, so a name cannot carry an extension or lead into
    // another folder.
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-';
  });
}

std::string FileProblem(const std::string& path, const std::string& shown) {
  const std::string what = WhatIsThere(path);
  if (what.empty()) return "";
  return what == "nothing" ? "there is no " + shown : shown + " is " + what;
}

namespace {

// Builds the document like the library's own parser, and refuses what the loader must not
// take: a key twice in one object, nesting past kMaxJsonDepth, numbers out of double range.
class StrictBuilder {
 public:
  StrictBuilder(const std::string& text, const Diag& diag, Json& root) : text_(text), diag_(diag), root_(root) {}
  bool ok() const { return ok_; }

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
  bool string(std::string& v) { return Put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // A repeated key is reported but parsing goes on, so one run can report several; ok_ makes
  // ParseJson drop the result. The pointer is built from Pointer() and k, since top.key still
  // holds the previous key here.
  bool key(std::string& k) {
    Frame& top = stack_.back();
    if (!top.keys.insert(k).second) {
      diag_.Add(Pointer() + Token(k), "expected each key once in an object, got " + Quote(k) + " again");
      ok_ = false;
    }
    top.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) {
    ok_ = false;
    if (ex.id == 406) {  // number overflow: the place is known, the value is not
      // The position counts the characters read up to the token's end, so this steps back to its
      // first one: for "[1e999]", position 6 and a token of 5 characters give 2, which Where shows
      // as column 2.
      const size_t start = position >= lastToken.size() ? position - lastToken.size() + 1 : 0;
      diag_.Add(NextPointer(), "expected a number within double range, got " + lastToken + " (" + Where(start) + ")");
      return false;
    }
    const std::string at = Where(position);
    std::string reason = ex.what();
    // Cuts the library's prefix, up to its own position if it has one and otherwise up to the
    // closing bracket of the exception name, because Where already gives the place.
    if (size_t col = reason.find("column "); col != std::string::npos) {
      if (size_t colon = reason.find(": ", col); colon != std::string::npos) reason = reason.substr(colon + 2);
    } else if (size_t close = reason.find("] "); close != std::string::npos) {
      reason = reason.substr(close + 2);
    }
    diag_.Add("", at + ": expected valid JSON (" + reason + ")");
    return false;
  }

 private:
  struct Frame {
    Json* value;
    std::string token;           // where this container sits in its parent
    std::string key;             // objects: the key whose value comes next
    std::set<std::string> keys;  // objects: keys so far (the document's own lookup is linear)
  };

  std::string NextToken() const {
    if (stack_.empty()) return "";
    const Frame& top = stack_.back();
    // The next element is not in the array yet, so the present size is its index: with two
    // elements stored it is "/2".
    return top.value->is_array() ? Token(top.value->size()) : Token(top.key);
  }
  std::string Pointer() const {
    std::string p;
    for (const Frame& f : stack_) p += f.token;
    return p;
  }
  std::string NextPointer() const { return Pointer() + NextToken(); }

  // Own line and column: the library's wording of the position varies between versions.
  std::string Where(std::size_t position) const {
    // Positions count from 1, so the characters before the place number one less. Zero stays at
    // the start, and a position past the end is held to the text's size.
    const size_t at = std::min<size_t>(position > 0 ? position - 1 : 0, text_.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  // Only the innermost open container grows, so pointers to the open ones stay valid.
  Json* Add(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back().value;
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    // Appended without the map's linear lookup: keys were checked once, in key().
    auto& members = top.get_ref<Json::object_t&>();
    members.emplace_back(stack_.back().key, std::move(v));
    return &members.back().second;
  }
  bool Put(Json&& v) {
    Add(std::move(v));
    return true;
  }
  bool Open(Json&& container) {
    // The container about to open is not on the stack yet: with 64 open, the 65th is refused, and
    // returning false stops the parser at once.
    if (stack_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      diag_.Add(NextPointer(), "expected at most " + std::to_string(kMaxJsonDepth) +
                                   " levels of nested arrays and objects, got deeper nesting");
      ok_ = false;
      return false;
    }
    // Must come before Add, which grows the parent array and would make NextToken give the index
    // after this one.
    std::string token = NextToken();
    Json* slot = Add(std::move(container));
    stack_.push_back({slot, std::move(token), {}, {}});
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  const std::string& text_;
  const Diag& diag_;
  Json& root_;
  std::vector<Frame> stack_;
  bool ok_ = true;
};

}  // namespace

bool ParseJson(const std::string& text, const Diag& diag, Json& out) {
  out = Json();
  bool ok = false;
  try {
    StrictBuilder builder(text, diag, out);
    const bool parsed = Json::sax_parse(text, &builder);
    // Both are needed: a duplicate key lets the parser finish with true and shows only in ok().
    ok = parsed && builder.ok();
  } catch (const std::exception& e) {
    diag.Add("", std::string("expected valid JSON (") + e.what() + ")");
    ok = false;
  }
  // A half-built tree is not handed out.
  if (!ok) {
    out = Json();
    return false;
  }
  if (out.is_object()) {
    if (const auto schema = out.find("$schema"); schema != out.end()) {
      if (!schema->is_string()) {
        diag.Add("/$schema", "expected the path or URL of a JSON schema, got " + Describe(*schema));
        return false;
      }
      // Dropped because key checks would take it for a mistake: ObjectBuilder::Build, for one,
      // reports keys outside its list, and this one is not on it.
      out.erase("$schema");
    }
  }
  return true;
}

bool ReadJsonFile(const std::string& path, const Diag& diag, Json& out) {
  std::string text;
  if (const FileRefusal refused = ReadRegularFile(path, kMaxFileBytes, text)) {
    diag.Add("", ExpectedFile(refused, "a JSON file"));
    return false;
  }
  return ParseJson(text, diag, out);
}

void AppendUnique(std::vector<std::string>& into, const std::vector<std::string>& more) {
  // Hashed, since a file of many mistakes gives as many lines.
  std::unordered_set<std::string_view> seen(into.begin(), into.end());
  // New lines are gathered apart because `seen` holds views into the strings of `into`; appending
  // there during the loop could reallocate and leave the views dangling. Repeats within `more` go
  // too: {a} with {b, a, b} gives {a, b}.
  std::vector<std::string> fresh;
  for (const auto& line : more)
    if (seen.insert(line).second) fresh.push_back(line);
  into.insert(into.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

}  // namespace engine::data

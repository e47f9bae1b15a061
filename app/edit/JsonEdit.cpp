/*
 * Changes JSON as text, so that the layout around a changed value stays as it was. The two public
 * functions first let nlohmann accept the text, and Scanner relies on that and only looks for
 * where values end. A pointer is split into tokens, Walk follows them to a span of offsets, and
 * ApplyOne replaces, inserts, adds or removes text there. Spans are void once the text changes, so
 * each edit scans anew. The edits go into a copy, and a failing one leaves the caller's text
 * alone.
 */
#include "app/edit/JsonEdit.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// In {"a": 1} the member begins at 1, its key, while its value spans 6 to 7, the end being
// exclusive. For array elements `begin` and `value.begin` are equal.
struct Member {
  std::string key;   // decoded; empty for array elements
  size_t begin = 0;  // where the member starts: its key, or the element itself
  JsonSpan value;
};

// Walks text that nlohmann has already accepted, so it only needs to find where values end.
class Scanner {
 public:
  // Keeps a view, not a copy: the text must outlive the scanner and stay unchanged while it is
  // used.
  explicit Scanner(std::string_view text) : t_(text) {}

  size_t SkipSpace(size_t i) const {
    while (i < t_.size() && (t_[i] == ' ' || t_[i] == '\t' || t_[i] == '\n' || t_[i] == '\r')) ++i;
    return i;
  }

  // The end of the value starting at `i`.
  size_t SkipValue(size_t i) const {
    if (i >= t_.size()) return i;
    if (t_[i] == '"') return SkipString(i);
    if (t_[i] == '{' || t_[i] == '[') {
      int depth = 0;
      while (i < t_.size()) {
        const char c = t_[i];
        if (c == '"') {
          // Strings are jumped over whole, since a bracket inside one, as in ["]"], must not
          // count.
          i = SkipString(i);
          continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
          // One counter serves both kinds of bracket because accepted text nests correctly:
          // {"a":[1]} goes 1, 2, 1, 0.
          if (--depth == 0) return i + 1;
        }
        ++i;
      }
      return i;
    }
    // Numbers, true, false and null have no end mark of their own; they stop at a comma, a closing
    // bracket or white space.
    while (i < t_.size() && t_[i] != ',' && t_[i] != ']' && t_[i] != '}' && t_[i] != ' ' && t_[i] != '\t' &&
           t_[i] != '\n' && t_[i] != '\r')
      ++i;
    return i;
  }

  // Members of the object or elements of the array at `span`, in text order.
  std::vector<Member> Children(JsonSpan span) const {
    std::vector<Member> out;
    const bool object = t_[span.begin] == '{';
    size_t i = SkipSpace(span.begin + 1);
    // span.end - 1 is the closing bracket, so an empty container gives no members. In [1, 2] the
    // elements start at 1 and 4; the last step goes past the bracket to 6 and ends the loop.
    while (i < span.end - 1) {
      Member m;
      m.begin = i;
      if (object) {
        const size_t keyEnd = SkipString(i);
        m.key = Json::parse(t_.substr(i, keyEnd - i)).get<std::string>();
        i = SkipSpace(SkipSpace(keyEnd) + 1);  // past ':'
      }
      m.value = {i, SkipValue(i)};
      out.push_back(std::move(m));
      i = SkipSpace(SkipSpace(m.value.end) + 1);  // past ',' or onto the closing bracket's end
    }
    return out;
  }

 private:
  size_t SkipString(size_t i) const {
    for (++i; i < t_.size(); ++i) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (t_[i] == '\\') {
        ++i;
      } else if (t_[i] == '"') {
        return i + 1;
      }
    }
    return i;
  }

  std::string_view t_;
};

bool SplitPointer(std::string_view pointer, std::vector<std::string>& tokens, std::string& error) {
  tokens.clear();
  // The empty pointer has no tokens and names the root, while "/" has one empty token, the member
  // with the key "".
  if (pointer.empty()) return true;
  if (pointer.front() != '/') {
    error = "expected a JSON pointer starting with '/', got '" + std::string(pointer) + "'";
    return false;
  }
  std::string token;
  // Runs one step past the end so that the last token is pushed too: "/a~1b/0" gives "a/b" and
  // "0".
  for (size_t i = 1; i <= pointer.size(); ++i) {
    if (i == pointer.size() || pointer[i] == '/') {
      tokens.push_back(token);
      token.clear();
    } else if (pointer[i] == '~') {
      const char next = i + 1 < pointer.size() ? pointer[i + 1] : '\0';
      if (next != '0' && next != '1') {
        error = "expected '~0' or '~1' in the JSON pointer '" + std::string(pointer) + "'";
        return false;
      }
      token += next == '0' ? '~' : '/';
      ++i;
    } else {
      token += pointer[i];
    }
  }
  return true;
}

bool Index(const std::string& token, size_t& out) {
  // Nine digits at most cannot overflow `out`. "0" is an index but "01" is not, as JSON pointers
  // allow no leading zeros.
  if (token.empty() || token.size() > 9 || (token.size() > 1 && token[0] == '0')) return false;
  out = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

JsonSpan Root(const Scanner& s) {
  const size_t begin = s.SkipSpace(0);
  return {begin, s.SkipValue(begin)};
}

// Follows `tokens[0, count)` from the root; false when one names nothing.
bool Walk(const Scanner& s, std::string_view text, const std::vector<std::string>& tokens, size_t count,
          JsonSpan& span) {
  // `span` moves along with the walk, so after a false result it holds the last value reached, not
  // the one asked for. A `count` one short of the tokens stops at the parent.
  span = Root(s);
  for (size_t k = 0; k < count; ++k) {
    const char open = text[span.begin];
    if (open != '{' && open != '[') return false;
    const std::vector<Member> children = s.Children(span);
    bool found = false;
    if (open == '{') {
      for (const Member& m : children)
        if (m.key == tokens[k]) {
          span = m.value;
          found = true;  // the last of equal keys is the one a reader keeps
        }
    } else {
      size_t at = 0;
      if (Index(tokens[k], at) && at < children.size()) {
        span = children[at].value;
        found = true;
      }
    }
    if (!found) return false;
  }
  return true;
}

// Writes { "a": [1, 2] }, with spaces inside braces but not inside brackets. Keys go through dump
// so that quotes in them are escaped.
std::string OneLine(const Json& v) {
  if (v.is_array()) {
    if (v.empty()) return "[]";
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + OneLine(v[i]);
    return s + "]";
  }
  if (v.is_object()) {
    if (v.empty()) return "{}";
    std::string s = "{ ";
    bool first = true;
    for (const auto& [key, value] : v.items()) {
      s += (first ? "" : ", ") + Json(key).dump() + ": " + OneLine(value);
      first = false;
    }
    return s + " }";
  }
  return v.dump();
}

// With equal sizes, finding each key of `a` in `b` is enough; the order of the keys does not
// matter.
bool SameKeys(const Json& a, const Json& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a.items())
    if (!b.contains(key)) return false;
  return true;
}

// Rewrites the value at `span` to `value`, touching as little text as it can.
void Replace(std::string& text, JsonSpan span, const Json& value) {
  const Json old = Json::parse(text.substr(span.begin, span.end - span.begin));
  // An equal value keeps its spelling: 1.50 in the file stays when the new value is 1.5.
  if (old == value) return;
  const bool arrays = old.is_array() && value.is_array() && old.size() == value.size();
  const bool objects = old.is_object() && value.is_object() && SameKeys(old, value);
  // With the same shape only the children that differ are rewritten: [1, 2, 3] set to [1, 5, 3]
  // touches just the 2. An array of another length or an object with other keys is written whole,
  // on one line.
  if (arrays || objects) {
    const Scanner s(text);
    const std::vector<Member> children = s.Children(span);
    // From the last child back, so the spans before it stay where they are.
    for (size_t k = children.size(); k-- > 0;)
      Replace(text, children[k].value, arrays ? value[k] : value[children[k].key]);
    return;
  }
  text.replace(span.begin, span.end - span.begin, OneLine(value));
}

// Takes the member or element at `tokens` out of its parent, with the comma that joined it.
bool RemoveOne(std::string& text, const std::string& pointer, const std::vector<std::string>& tokens,
               std::string& error) {
  const Scanner s(text);
  JsonSpan parent, target;
  if (tokens.empty() || !Walk(s, text, tokens, tokens.size() - 1, parent) ||
      !Walk(s, text, tokens, tokens.size(), target)) {
    error = (pointer.empty() ? std::string("/") : pointer) + ": names no value of the file to remove";
    return false;
  }
  // The parent's children are needed for the neighbours, whose offsets tell which comma goes. The
  // target is found among them by where its value begins.
  const std::vector<Member> children = s.Children(parent);
  size_t k = 0;
  while (k < children.size() && children[k].value.begin != target.begin) ++k;
  // An only child has no comma to take along, so the container is written anew as empty, without
  // the white space it held.
  if (children.size() == 1) {
    text.replace(parent.begin, parent.end - parent.begin, text[parent.begin] == '{' ? "{}" : "[]");
  } else if (k + 1 < children.size()) {
    // The next member moves into this one's place, so the layout around it stays.
    text.erase(children[k].begin, children[k + 1].begin - children[k].begin);
  } else {
    // The last child goes together with the comma before it: [1, 2] loses ", 2" and becomes [1].
    text.erase(children[k - 1].value.end, children[k].value.end - children[k - 1].value.end);
  }
  return true;
}

// What goes before an added member: where the last one starts a line of its own, the new one
// does too, indented alike; otherwise ", ".
std::string Separator(const std::string& text, const Member& like) {
  const size_t begin = like.begin;
  size_t line = begin;
  while (line > 0 && (text[line - 1] == ' ' || text[line - 1] == '\t')) --line;
  // `line` is now where the indentation starts. An element after "\n" and two spaces gives ",\n"
  // and two spaces; one that shares its line with other text gives ", ".
  if (line == 0 || text[line - 1] != '\n') return ", ";
  return ",\n" + text.substr(line, begin - line);
}

// Puts `value` in before the element `tokens` names, laid out as that element is.
bool InsertOne(std::string& text, const std::string& pointer, const std::vector<std::string>& tokens, const Json& value,
               std::string& error) {
  const Scanner s(text);
  JsonSpan parent;
  size_t at = 0;
  // "-" is no index here, so an insert has to name its position in digits; the root has no parent
  // and is refused as well.
  if (tokens.empty() || !Walk(s, text, tokens, tokens.size() - 1, parent) || text[parent.begin] != '[' ||
      !Index(tokens.back(), at)) {
    error = pointer + ": expected an index into an array to insert at";
    return false;
  }
  const std::vector<Member> children = s.Children(parent);
  if (at > children.size()) {
    error = pointer + ": expected an index of the array up to its length " + std::to_string(children.size());
    return false;
  }
  // An index equal to the length appends, and here the separator goes before the new value instead
  // of after it.
  if (at == children.size()) {
    if (children.empty()) text.replace(parent.begin, parent.end - parent.begin, "[" + OneLine(value) + "]");
    else text.insert(children.back().value.end, Separator(text, children.back()) + OneLine(value));
    return true;
  }
  // Inserting 2 at index 1 of [1, 3] puts "2, " before the 3 and gives [1, 2, 3].
  text.insert(children[at].begin, OneLine(value) + Separator(text, children[at]));
  return true;
}

bool ApplyOne(std::string& text, const JsonEdit& edit, std::string& error) {
  std::vector<std::string> tokens;
  if (!SplitPointer(edit.pointer, tokens, error)) return false;
  // Has to come before the parse below: a removal carries no value, and an empty text would fail
  // there.
  if (edit.remove) return RemoveOne(text, edit.pointer, tokens, error);
  Json value;
  try {
    value = Json::parse(edit.value);
  } catch (const Json::parse_error&) {
    error = edit.pointer + ": expected a JSON value, got '" + edit.value.substr(0, 80) + "'";
    return false;
  }
  const Scanner s(text);
  JsonSpan span;
  // Has to come before the walk, which would find the element already at this index and replace
  // it.
  if (edit.insert) return InsertOne(text, edit.pointer, tokens, value, error);
  if (Walk(s, text, tokens, tokens.size(), span)) {
    Replace(text, span, value);
    return true;
  }
  // Only the last token may be new. For "/a/b" the value at "/a" must exist already; missing
  // parents are not made.
  JsonSpan parent;
  if (tokens.empty() || !Walk(s, text, tokens, tokens.size() - 1, parent)) {
    error = (edit.pointer.empty() ? std::string("/") : edit.pointer) + ": names no value of the file";
    return false;
  }
  const char open = text[parent.begin];
  const std::vector<Member> children = open == '{' || open == '[' ? s.Children(parent) : std::vector<Member>();
  std::string added;
  if (open == '{') {
    added = Json(tokens.back()).dump() + ": " + OneLine(value);
  } else if (open == '[') {
    size_t at = 0;
    // An array grows only at its end: with two elements "/2" and "/-" add a third and "/3" is
    // refused. Indexes of existing elements were replaced above.
    if (tokens.back() != "-" && (!Index(tokens.back(), at) || at != children.size())) {
      error = edit.pointer + ": expected an index of the array up to its length " + std::to_string(children.size());
      return false;
    }
    added = OneLine(value);
  } else {
    error = edit.pointer + ": the value it would go into is neither an object nor an array";
    return false;
  }
  if (children.empty()) {
    // There is no member whose layout could be copied, so the empty container is rewritten whole,
    // as { "a": 1 } or [1].
    text.replace(parent.begin, parent.end - parent.begin, open == '{' ? "{ " + added + " }" : "[" + added + "]");
  } else {
    text.insert(children.back().value.end, Separator(text, children.back()) + added);
  }
  return true;
}

}  // namespace

bool FindJsonSpan(std::string_view text, std::string_view pointer, JsonSpan& out, std::string& error) {
  // Scanner needs text that parses, so this test must stay ahead of the walk.
  if (!Json::accept(text)) {
    error = "the file is not JSON";
    return false;
  }
  std::vector<std::string> tokens;
  if (!SplitPointer(pointer, tokens, error)) return false;
  const Scanner s(text);
  if (!Walk(s, text, tokens, tokens.size(), out)) {
    error = std::string(pointer) + ": names no value of the file";
    return false;
  }
  return true;
}

bool ApplyJsonEdits(std::string& text, const std::vector<JsonEdit>& edits, std::string& error) {
  if (!Json::accept(text)) {
    error = "the file is not JSON; edits need a file that parses";
    return false;
  }
  std::string edited = text;
  // Each edit sees the result of those before it: removing "/0" twice takes out the first two
  // elements. The caller's text is replaced only after the last one has succeeded.
  for (const JsonEdit& edit : edits)
    if (!ApplyOne(edited, edit, error)) return false;
  text = std::move(edited);
  return true;
}

#include <cstdio>
#include <map>
#include <optional>

#include "engine/data/Content.h"
#include "engine/data/JsonSupport.h"

namespace engine {
namespace {

// Reads a file already parsed once: a lenient walk that finds where a JSON pointer's members
// start. Anything unexpected ends the walk at the deepest place found so far.
class PointerWalk {
 public:
  explicit PointerWalk(const std::string& text) : text_(text) {}

  struct Found {
    size_t offset = 0;    // where the deepest member found starts (its key, for an object member)
    size_t labelEnd = 0;  // length of the pointer prefix that ends at the innermost object spec
    std::string label;    // that object's name, id or template; empty when none
  };

  std::optional<std::string> TopLevelString(const std::string& key) const {
    const size_t root = SkipSpace(0);
    if (root >= text_.size() || text_[root] != '{') return {};
    const auto member = FindKey(root, key);
    if (!member || member->second >= text_.size() || text_[member->second] != '"') return {};
    return Decode(member->second, SkipString(member->second));
  }

  Found Walk(const std::vector<std::string>& tokens, const std::vector<size_t>& ends) {
    Found found;
    size_t pos = SkipSpace(0);
    found.offset = pos;
    std::string parentKey;
    for (size_t i = 0; i < tokens.size() && pos < text_.size(); ++i) {
      std::optional<std::pair<size_t, size_t>> member;  // key (or element) start, value start
      if (text_[pos] == '{') member = FindKey(pos, tokens[i]);
      else if (text_[pos] == '[') member = FindIndex(pos, tokens[i]);
      if (!member) break;
      found.offset = member->first;
      pos = member->second;
      const bool objectSlot = text_[found.offset] != '"' && (parentKey == "objects" || parentKey == "children");
      if (objectSlot)
        if (std::string label = Label(pos); !label.empty()) {
          found.labelEnd = ends[i];
          found.label = std::move(label);
        }
      parentKey = tokens[i];
    }
    return found;
  }

 private:
  size_t SkipSpace(size_t pos) const {
    while (pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\t' || text_[pos] == '\n' || text_[pos] == '\r'))
      ++pos;
    return pos;
  }
  // Past the string literal starting at `pos`.
  size_t SkipString(size_t pos) const {
    for (++pos; pos < text_.size(); ++pos) {
      if (text_[pos] == '\\') ++pos;
      else if (text_[pos] == '"') return pos + 1;
    }
    return text_.size();
  }
  // Past the value starting at `pos`; containers by counting brackets outside strings.
  size_t SkipValue(size_t pos) const {
    if (pos >= text_.size()) return pos;
    if (text_[pos] == '"') return SkipString(pos);
    if (text_[pos] != '{' && text_[pos] != '[') {
      while (pos < text_.size() && std::string_view(",}] \t\r\n").find(text_[pos]) == std::string_view::npos) ++pos;
      return pos;
    }
    int depth = 0;
    while (pos < text_.size()) {
      const char c = text_[pos];
      if (c == '"') {
        pos = SkipString(pos);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return pos + 1;
      ++pos;
    }
    return pos;
  }
  std::string Decode(size_t start, size_t end) const {
    const std::string literal = text_.substr(start, end - start);
    if (literal.find('\\') == std::string::npos) return literal.substr(1, literal.size() - 2);
    try {
      return data::Json::parse(literal).get<std::string>();
    } catch (const std::exception&) {
      return {};
    }
  }

  struct Member {
    std::string key;
    size_t keyAt, valueAt;
  };
  // Every member of the object at `pos`, in file order.
  std::vector<Member> Members(size_t pos) const {
    std::vector<Member> out;
    pos = SkipSpace(pos + 1);
    while (pos < text_.size() && text_[pos] == '"') {
      const size_t keyEnd = SkipString(pos);
      const size_t colon = SkipSpace(keyEnd);
      if (colon >= text_.size() || text_[colon] != ':') break;
      const size_t value = SkipSpace(colon + 1);
      out.push_back({Decode(pos, keyEnd), pos, value});
      pos = SkipSpace(SkipValue(value));
      if (pos >= text_.size() || text_[pos] != ',') break;
      pos = SkipSpace(pos + 1);
    }
    return out;
  }
  std::optional<std::pair<size_t, size_t>> FindKey(size_t pos, const std::string& key) const {
    std::optional<std::pair<size_t, size_t>> found;
    // The last of equal keys, as a parser keeping the last would (the loader refuses them anyway).
    for (const Member& m : Members(pos))
      if (m.key == key) found = std::make_pair(m.keyAt, m.valueAt);
    return found;
  }
  std::optional<std::pair<size_t, size_t>> FindIndex(size_t pos, const std::string& token) const {
    if (token.empty() || token.size() > 9 || token.find_first_not_of("0123456789") != std::string::npos) return {};
    const size_t index = std::stoul(token);
    pos = SkipSpace(pos + 1);
    for (size_t i = 0; pos < text_.size() && text_[pos] != ']'; ++i) {
      if (i == index) return std::make_pair(pos, pos);
      pos = SkipSpace(SkipValue(pos));
      if (pos >= text_.size() || text_[pos] != ',') return {};
      pos = SkipSpace(pos + 1);
    }
    return {};
  }
  // How a designer knows the object at `pos`: its name, else its id, else its template.
  std::string Label(size_t pos) const {
    if (pos >= text_.size() || text_[pos] != '{') return {};
    std::map<std::string, std::string> known;
    for (const Member& m : Members(pos))
      if ((m.key == "name" || m.key == "id" || m.key == "template") && m.valueAt < text_.size() &&
          text_[m.valueAt] == '"')
        known[m.key] = Decode(m.valueAt, SkipString(m.valueAt));
    for (const char* key : {"name", "id", "template"})
      if (const auto it = known.find(key); it != known.end() && !it->second.empty()) return it->second;
    return {};
  }

  const std::string& text_;
};

// 1-based line and column (in characters) of byte `offset`.
std::pair<size_t, size_t> LineColumn(const std::string& text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return {line, column};
}

// Splits "/a/b~1c" into its unescaped tokens, with where each ends in the pointer.
bool SplitPointer(const std::string& pointer, std::vector<std::string>& tokens, std::vector<size_t>& ends) {
  if (pointer.empty() || pointer[0] != '/') return false;
  for (size_t at = 1;;) {
    const size_t next = std::min(pointer.find('/', at), pointer.size());
    std::string token;
    for (size_t i = at; i < next; ++i) {
      if (pointer[i] == '~' && i + 1 < next && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
        token += pointer[++i] == '0' ? '~' : '/';
      } else {
        token += pointer[i];
      }
    }
    tokens.push_back(std::move(token));
    ends.push_back(next);
    if (next == pointer.size()) return true;
    at = next + 1;
  }
}

bool ReadText(const std::string& file, std::string& text) { return !ReadRegularFile(file, data::kMaxFileBytes, text); }

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

namespace data {
std::optional<std::string> TopLevelString(const std::string& text, const std::string& key) {
  return PointerWalk(text).TopLevelString(key);
}
}  // namespace data

std::vector<std::string> WithPositions(std::vector<std::string> errors) {
  std::map<std::string, std::optional<std::string>> texts;  // read once per file, only when reported
  for (std::string& line : errors) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string file = line.substr(0, colon);
    if (!EndsWith(file, ".json")) continue;
    std::string rest = line.substr(colon + 2);
    // A syntax error already knows its place.
    if (rest.rfind("line ", 0) == 0) {
      size_t l = 0, c = 0;
      int used = 0;
      if (std::sscanf(rest.c_str(), "line %zu, column %zu: %n", &l, &c, &used) == 2 && used > 0) {
        line = file + ":" + std::to_string(l) + ":" + std::to_string(c) + ": " + rest.substr(used);
      }
      continue;
    }
    if (rest.empty() || rest[0] != '/') continue;
    const size_t end = std::min(rest.find(": "), rest.size());
    const std::string pointer = rest.substr(0, end);
    std::vector<std::string> tokens;
    std::vector<size_t> ends;
    if (!SplitPointer(pointer, tokens, ends)) continue;
    auto [it, fresh] = texts.try_emplace(file);
    if (fresh) {
      std::string text;
      if (ReadText(file, text)) it->second = std::move(text);
    }
    if (!it->second) continue;
    const std::string& text = *it->second;
    const auto found = PointerWalk(text).Walk(tokens, ends);
    const auto [l, c] = LineColumn(text, found.offset);
    std::string shown = pointer;
    if (!found.label.empty()) shown.insert(found.labelEnd, " ('" + found.label + "')");
    line = file + ":" + std::to_string(l) + ":" + std::to_string(c) + ": " + shown + rest.substr(end);
  }
  return errors;
}

}  // namespace engine

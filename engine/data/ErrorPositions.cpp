#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/data/Content.h"
#include "engine/data/JsonSupport.h"

namespace engine {
namespace {

// Reads a file already parsed once: a lenient walk that finds where a JSON pointer's members
// start. Anything unexpected ends the walk at the deepest place found so far. The containers
// met are indexed once, so many errors in one big file cost about one pass over it.
class PointerWalk {
 public:
  explicit PointerWalk(std::string text) : text_(std::move(text)) {}

  struct Found {
    size_t offset = 0;    // where the deepest member found starts (its key, for an object member)
    size_t labelEnd = 0;  // length of the pointer prefix that ends at the innermost object
    std::string label;    // that object's name, id or template; empty when none
  };

  std::optional<std::string> TopLevelString(const std::string& key) const {
    const size_t root = SkipSpace(0);
    if (root >= text_.size() || text_[root] != '{') return {};
    const auto member = FindKey(root, key);
    if (!member || member->second >= text_.size() || text_[member->second] != '"') return {};
    return Decode(member->second, SkipString(member->second));
  }

  Found Walk(const std::vector<std::string>& tokens, const std::vector<size_t>& ends) const {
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
        if (const std::string& label = Label(pos); !label.empty()) {
          found.labelEnd = ends[i];
          found.label = label;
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
  struct Members {
    std::vector<Member> all;             // in file order
    std::map<std::string, size_t> last;  // key -> its last entry, as a parser keeping the last would
  };
  // The members of the object at `pos`.
  const Members& MembersAt(size_t pos) const {
    auto [it, fresh] = objects_.try_emplace(pos);
    if (!fresh) return it->second;
    Members& out = it->second;
    pos = SkipSpace(pos + 1);
    while (pos < text_.size() && text_[pos] == '"') {
      const size_t keyEnd = SkipString(pos);
      const size_t colon = SkipSpace(keyEnd);
      if (colon >= text_.size() || text_[colon] != ':') break;
      const size_t value = SkipSpace(colon + 1);
      out.last[Decode(pos, keyEnd)] = out.all.size();
      out.all.push_back({Decode(pos, keyEnd), pos, value});
      pos = SkipSpace(SkipValue(value));
      if (pos >= text_.size() || text_[pos] != ',') break;
      pos = SkipSpace(pos + 1);
    }
    return out;
  }
  // Where each element of the array at `pos` starts.
  const std::vector<size_t>& ElementsAt(size_t pos) const {
    auto [it, fresh] = arrays_.try_emplace(pos);
    if (!fresh) return it->second;
    pos = SkipSpace(pos + 1);
    while (pos < text_.size() && text_[pos] != ']') {
      it->second.push_back(pos);
      pos = SkipSpace(SkipValue(pos));
      if (pos >= text_.size() || text_[pos] != ',') break;
      pos = SkipSpace(pos + 1);
    }
    return it->second;
  }
  std::optional<std::pair<size_t, size_t>> FindKey(size_t pos, const std::string& key) const {
    const Members& members = MembersAt(pos);
    const auto it = members.last.find(key);
    if (it == members.last.end()) return {};
    const Member& m = members.all[it->second];
    return std::make_pair(m.keyAt, m.valueAt);
  }
  std::optional<std::pair<size_t, size_t>> FindIndex(size_t pos, const std::string& token) const {
    if (token.empty() || token.size() > 9 || token.find_first_not_of("0123456789") != std::string::npos) return {};
    const size_t index = std::stoul(token);
    const std::vector<size_t>& elements = ElementsAt(pos);
    if (index >= elements.size()) return {};
    return std::make_pair(elements[index], elements[index]);
  }
  // How a designer knows the object at `pos`: its name, else its id, else its template.
  const std::string& Label(size_t pos) const {
    auto [it, fresh] = labels_.try_emplace(pos);
    if (fresh) it->second = FindLabel(pos);
    return it->second;
  }
  std::string FindLabel(size_t pos) const {
    if (pos >= text_.size() || text_[pos] != '{') return {};
    std::map<std::string, std::string> known;
    for (const Member& m : MembersAt(pos).all)
      if ((m.key == "name" || m.key == "id" || m.key == "template") && m.valueAt < text_.size() &&
          text_[m.valueAt] == '"')
        known[m.key] = Decode(m.valueAt, SkipString(m.valueAt));
    for (const char* key : {"name", "id", "template"})
      if (const auto it = known.find(key); it != known.end() && !it->second.empty()) return it->second;
    return {};
  }

 public:
  // 1-based line and column (in characters) of byte `offset`.
  std::pair<size_t, size_t> LineColumn(size_t offset) const {
    offset = std::min(offset, text_.size());
    if (lineStarts_.empty()) {
      lineStarts_.push_back(0);
      for (size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') lineStarts_.push_back(i + 1);
    }
    const size_t line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin();
    size_t column = 1;
    for (size_t i = lineStarts_[line - 1]; i < offset; ++i)
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    return {line, column};
  }

 private:
  const std::string text_;
  mutable std::map<size_t, Members> objects_;
  mutable std::map<size_t, std::vector<size_t>> arrays_;
  mutable std::vector<size_t> lineStarts_;
  mutable std::map<size_t, std::string> labels_;
};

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
std::optional<std::string> TopLevelString(std::string text, const std::string& key) {
  return PointerWalk(std::move(text)).TopLevelString(key);
}
}  // namespace data

std::vector<std::string> WithPositions(std::vector<std::string> errors) {
  std::map<std::string, std::optional<PointerWalk>> files;  // read once per file, only when reported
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
    auto [it, fresh] = files.try_emplace(file);
    if (fresh)
      if (std::string text; ReadText(file, text)) it->second.emplace(std::move(text));
    if (!it->second) continue;
    const PointerWalk& walk = *it->second;
    const auto found = walk.Walk(tokens, ends);
    const auto [l, c] = walk.LineColumn(found.offset);
    std::string shown = pointer;
    if (!found.label.empty()) shown.insert(found.labelEnd, " ('" + found.label + "')");
    line = file + ":" + std::to_string(l) + ":" + std::to_string(c) + ": " + shown + rest.substr(end);
  }
  return errors;
}

}  // namespace engine

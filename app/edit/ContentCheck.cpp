/*
 * Runs the game's content rules over a folder, or over a copy of it with drafts put in, and splits
 * the resulting text lines into fields. CheckFolder checks the folder itself, while CheckDraft
 * goes through CheckDrafts, which builds the copy and removes it afterwards. Both paths end in
 * ParseCheckLine, and ProblemsJson turns its results into the list for the page.
 */
#include "app/edit/ContentCheck.h"

#include <stdlib.h>

#include <fstream>
#include <system_error>

#include "game/rules/ContentRules.h"

namespace fs = std::filesystem;

namespace {

// Reads the characters from `from` up to but not including `to`. Seven digits at most keep the
// value within an int, and an empty range fails. On failure `out` may hold a partial number, so
// callers pass a temporary.
bool Digits(const std::string& s, size_t from, size_t to, int& out) {
  if (from >= to || to - from > 7) return false;
  out = 0;
  for (size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// "line L, column C: " at `at`, as the loader words a syntax error's place.
bool LineColumn(const std::string& s, size_t& at, CheckProblem& p) {
  if (s.compare(at, 5, "line ") != 0) return false;
  const size_t comma = s.find(", column ", at);
  if (comma == std::string::npos) return false;
  const size_t colon = s.find(": ", comma);
  if (colon == std::string::npos) return false;
  int line = 0, column = 0;
  // The offsets skip the 5 characters of "line " and the 9 of ", column ".
  if (!Digits(s, at + 5, comma, line) || !Digits(s, comma + 9, colon, column)) return false;
  p.line = line;
  p.column = column;
  at = colon + 2;
  return true;
}

std::vector<CheckProblem> Parse(const std::vector<std::string>& lines, const std::string& dir) {
  std::vector<CheckProblem> out;
  for (const std::string& line : lines) out.push_back(ParseCheckLine(line, dir));
  return out;
}

// The check names the object a pointer passes through ("/objects/12 ('Thug')/set"); the page
// needs the pointer itself.
std::string WithoutNames(std::string pointer) {
  for (size_t at = pointer.find(" ('"); at != std::string::npos; at = pointer.find(" ('", at)) {
    size_t close = pointer.find("')", at + 3);
    // A name may itself contain "')", so a closing mark counts only at the end of the pointer or
    // before a '/'. "/objects/12 ('Thug')/set" becomes "/objects/12/set".
    while (close != std::string::npos && close + 2 < pointer.size() && pointer[close + 2] != '/')
      close = pointer.find("')", close + 1);
    if (close == std::string::npos) break;
    pointer.erase(at, close + 2 - at);
  }
  return pointer;
}

}  // namespace

CheckProblem ParseCheckLine(const std::string& line, const std::string& dir) {
  CheckProblem p;
  std::string s = line;
  const std::string prefix = dir + "/";
  if (s.compare(0, prefix.size(), prefix) == 0) s.erase(0, prefix.size());
  const size_t fileEnd = s.find(": ");
  // A line with no ": " names no file, so all of it becomes the message.
  if (fileEnd == std::string::npos) {
    p.message = s;
    return p;
  }
  p.file = s.substr(0, fileEnd);
  // "file:12:5" places it by line and column.
  const size_t c2 = p.file.rfind(':');
  // The test for 0 keeps c2 - 1 from wrapping around when the only colon is the first character.
  const size_t c1 = c2 == std::string::npos || c2 == 0 ? std::string::npos : p.file.rfind(':', c2 - 1);
  int l = 0, c = 0;
  // Both parts must be numbers; otherwise the colons are taken as part of the file name.
  if (c1 != std::string::npos && Digits(p.file, c1 + 1, c2, l) && Digits(p.file, c2 + 1, p.file.size(), c)) {
    p.line = l;
    p.column = c;
    p.file.erase(c1);
  }
  size_t at = fileEnd + 2;
  // The result is not needed: without a place, `at` still points just past the file.
  LineColumn(s, at, p);
  if (at < s.size() && s[at] == '/') {
    const size_t end = s.find(": ", at);
    if (end != std::string::npos) {
      p.pointer = WithoutNames(s.substr(at, end - at));
      at = end + 2;
    }
  }
  p.message = s.substr(at);
  return p;
}

nlohmann::ordered_json ProblemsJson(const std::vector<CheckProblem>& problems) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const CheckProblem& p : problems) {
    nlohmann::ordered_json one = {{"file", p.file}, {"pointer", p.pointer}, {"message", p.message}};
    if (p.line > 0) {
      one["line"] = p.line;
      one["column"] = p.column;
    }
    list.push_back(std::move(one));
  }
  return list;
}

std::vector<CheckProblem> CheckFolder(const fs::path& dir, const engine::TypeRegistry& types) {
  // The same folder string goes to the check and to the parser, which can strip the prefix only if
  // the two agree.
  return Parse(ValidateContent(dir.string(), types), dir.string());
}

bool CheckDraft(const fs::path& dir, const std::string& file, const std::string& text,
                const engine::TypeRegistry& types, std::vector<CheckProblem>& out, std::string& error) {
  return CheckDrafts(dir, {{file, text}}, types, out, error);
}

bool CheckDrafts(const fs::path& dir, const std::map<std::string, std::string>& drafts,
                 const engine::TypeRegistry& types, std::vector<CheckProblem>& out, std::string& error) {
  std::string pattern = (fs::temp_directory_path() / "freezeframe-edit-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a folder to check the draft in " + fs::temp_directory_path().string();
    return false;
  }
  const fs::path scratch(pattern);
  const fs::path copy = scratch / "content";
  std::error_code ec;
  // Links are copied as links: the check follows them as it would in the folder itself.
  fs::copy(dir, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  bool ok = !ec;
  for (const auto& [file, text] : drafts) {
    // Stops at the first failure, be it the copy or an earlier draft, and the check is then not
    // run.
    if (!ok) break;
    std::ofstream draft(copy / file, std::ios::binary | std::ios::trunc);
    draft << text;
    ok = static_cast<bool>(draft);
  }
  if (ok) {
    // Problems name the copy; the designer knows the real folder.
    std::vector<std::string> lines = ValidateContent(copy.string(), types);
    // Replaces each mention of the copy, not just the one at the start, since a message can name a
    // path as well. Parse then strips the real folder from the front.
    for (std::string& line : lines)
      for (size_t at = line.find(copy.string()); at != std::string::npos; at = line.find(copy.string(), at))
        line.replace(at, copy.string().size(), dir.string());
    out = Parse(lines, dir.string());
  } else {
    // `ec` is set only when the copy failed; a draft that could not be written leaves it clear,
    // and the message goes without a reason.
    error = "cannot copy the content folder to check the draft" + (ec ? ": " + ec.message() : std::string());
  }
  // Runs on success and failure alike, and its own error does not change `ok`.
  fs::remove_all(scratch, ec);
  return ok;
}

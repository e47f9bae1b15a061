#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Edits to a JSON text that keep every byte they do not change: the editor saves a moved object
// by rewriting only the numbers that moved, so the layout the file already has (one object per
// line, aligned members, key order) survives a save.

// Where the value at `pointer` (RFC 6901) lies in `text`, as [begin, end). False when `text` is
// not JSON or the pointer names nothing, with the reason in `error`.
struct JsonSpan {
  size_t begin = 0;
  size_t end = 0;
};
bool FindJsonSpan(std::string_view text, std::string_view pointer, JsonSpan& out, std::string& error);

// One change: the value at `pointer` becomes `value` (JSON text). A pointer to a missing member
// of an object adds it; an index one past an array's end (or "-") appends. With `remove` the
// member or element at `pointer` goes, with its comma; later elements move up one index. With
// `insert` the value goes in before the array element at `pointer` (or at the end, one past it).
struct JsonEdit {
  std::string pointer;
  std::string value;
  bool remove = false;
  bool insert = false;
};

// Applies `edits` in order to `text`. Where the old and the new value are equal as JSON ("1.0"
// and "1") nothing changes; arrays of the same length and objects with the same keys are edited
// element by element; anything else is replaced by the new value written on one line in the
// content's style ("[0, 1.5, 2]", "{ \"a\": 1 }"). False with the reason in `error` (naming the
// pointer) and `text` untouched when an edit cannot be placed.
bool ApplyJsonEdits(std::string& text, const std::vector<JsonEdit>& edits, std::string& error);

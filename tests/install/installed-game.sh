#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays from there, from a folder of its own, with
# an environment that gives the source tree away if the installed game reads it: the installed
# copy of the content names one scene differently, and the working folder holds a broken
# "content". Nothing of the source or the build is changed.
#   installed-game.sh CMAKE BUILD_DIR SOURCE_DIR [XVFB_RUN]   (given for a build with the window: `play` too)
set -euo pipefail
cmake=$1 build=$2 source=$3 xvfb=${4:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # expect FRAGMENT TEXT WHAT
  [[ $2 == *"$1"* ]] || fail "$3: expected \"$1\" in: $2"
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install"; }
game=$prefix/bin/freezeframe
content=$prefix/share/freezeframe/content
[ -x "$game" ] || fail "no executable at $game"
[ -f "$content/build.json" ] || fail "no content at $content"
for f in "$content"/scenes/*.json; do
  link=$(grep -o '"\$schema": *"[^"]*"' "$f" | sed 's/.*: *"//; s/"$//')
  [ -f "$(dirname "$f")/$link" ] || fail "$f: its \"\$schema\" $link names no installed file"
done

mv "$content/scenes/level02.json" "$content/scenes/installed02.json"
sed -i 's/"level02"/"installed02"/' "$content/build.json"
grep -q '"installed02"' "$content/build.json" || fail "could not rename the scene in $content/build.json"

elsewhere=$work/elsewhere
mkdir -p "$elsewhere/content" "$work/home"
echo '{' >"$elsewhere/content/build.json"
cd "$elsewhere"
clean=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home")
real_content=$(realpath "$content")

out=$("${clean[@]}" "$game" check 2>&1) || fail "check of the installed content: $out"
expect "content ok: $real_content" "$out" "check"

out=$("${clean[@]}" "$game" run --policy correct --scene 2 --data-dir "$work/data" 2>&1) || fail "run: $out"
expect "scene 2 installed02 won" "$out" "run of the installed content"

out=$("${clean[@]}" "$game" run --policy correct --scene 2 --data-dir "$work/data2" --content "$source/content" 2>&1) ||
  fail "run --content: $out"
expect "scene 2 level02 won" "$out" "--content overriding the installed content"

# The editor serves its page from the install: a mark added there comes back.
page=$prefix/share/freezeframe/editor
[ -f "$page/index.html" ] || fail "no editor page at $page"
echo '<!-- installed page -->' >>"$page/index.html"
"${clean[@]}" "$game" edit >"$work/edit.out" 2>"$work/edit.err" &
editor=$!
for _ in $(seq 100); do [ -s "$work/edit.out" ] && break; sleep 0.1; done
url=$(head -n1 "$work/edit.out")
[[ $url == http://127.0.0.1:*/?token=* ]] || { kill "$editor"; fail "edit printed no URL: $(cat "$work/edit.err")"; }
# As a browser opens it: the token sets the cookie and the page follows without it.
fetch='import sys, urllib.request as u, http.cookiejar as c
print(u.build_opener(u.HTTPCookieProcessor(c.CookieJar())).open(sys.argv[1]).read().decode())'
served=$(python3 -c "$fetch" "$url") ||
  { kill "$editor"; fail "the installed editor did not serve its page"; }
kill -TERM "$editor"
wait "$editor" || fail "edit did not stop cleanly on SIGTERM: $(cat "$work/edit.err")"
expect "<!-- installed page -->" "$served" "the installed editor's page"
expect "editing $real_content" "$(cat "$work/edit.err")" "the installed editor's content"

# Installed without its content, the game says where it looked, never falling back on the source.
mv "$content" "$work/content-aside"
if out=$("${clean[@]}" "$game" check 2>&1); then fail "check passed without the installed content: $out"; fi
expect "$real_content" "$out" "check without the installed content"
[[ $out != *"$source"* ]] || fail "the installed game named the source tree: $out"
mv "$work/content-aside" "$content"

if [ -n "$xvfb" ]; then
  play=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" SDL_AUDIODRIVER=dummy
        "$xvfb" -a -s "-screen 0 1280x1024x24" "$game" play --scene 2 --policy correct)
  out=$("${play[@]}" --frames 30 --screenshot "$work/shot.png" --data-dir "$work/data3" 2>&1) ||
    fail "play of the installed content: $out"
  [ -s "$work/shot.png" ] || fail "play wrote no screenshot"
  # The window's look comes from the installed content too: broken there, play names it.
  echo '{' >"$content/look.json"
  if out=$("${play[@]}" --frames 30 --data-dir "$work/data4" 2>&1); then fail "play ran with a broken installed look"; fi
  expect "$real_content/look.json" "$out" "play with a broken installed look.json"
  echo "installed game: check, run, --content and play from $prefix"
else
  echo "installed game: check, run and --content from $prefix (no window here, play not tried)"
fi

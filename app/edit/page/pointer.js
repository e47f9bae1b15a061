// RFC 6901 JSON pointers over the parsed file, as the server edits it.
export function tokens(pointer) {
  if (pointer === '') return [];
  return pointer.slice(1).split('/').map((t) => t.replace(/~1/g, '/').replace(/~0/g, '~'));
}

export function escape(token) {
  return String(token).replace(/~/g, '~0').replace(/\//g, '~1');
}

export function get(doc, pointer) {
  let at = doc;
  for (const t of tokens(pointer)) {
    if (at === null || typeof at !== 'object' || !(t in at)) return undefined;
    at = at[t];
  }
  return at;
}

export function set(doc, pointer, value) {
  const path = tokens(pointer);
  const last = path.pop();
  let at = doc;
  for (const t of path) at = at[t];
  at[last] = value;
}

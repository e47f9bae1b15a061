// Undo and redo over whole states of the open file, and the edits that take the file as read
// to the file as shown. Edits are worked out from the two documents, so undo past a save, a
// delete or an add always sends the server exactly what differs.
import { escape } from './pointer.js';

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const clone = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));

function diffArray(base, cur, at, out) {
  let i = 0, j = 0;
  while (i < base.length && j < cur.length) {
    if (same(base[i], cur[j])) {
      i++, j++;
      continue;
    }
    // Elements taken out here (the rest slides up over them) or put in here (an undone delete):
    // whichever is the shorter run.
    let k = i + 1;
    while (k < base.length && !same(base[k], cur[j])) k++;
    let m = j + 1;
    while (m < cur.length && !same(cur[m], base[i])) m++;
    if (k < base.length && (m >= cur.length || k - i <= m - j)) {
      for (; i < k; i++) out.push({ pointer: `${at}/${j}`, remove: true });
      continue;
    }
    if (m < cur.length) {
      for (; j < m; j++) out.push({ pointer: `${at}/${j}`, value: clone(cur[j]), insert: true });
      continue;
    }
    diff(base[i], cur[j], `${at}/${j}`, out);
    i++, j++;
  }
  for (; i < base.length; i++) out.push({ pointer: `${at}/${j}`, remove: true });
  for (; j < cur.length; j++) out.push({ pointer: `${at}/-`, value: clone(cur[j]) });
}

// The edits (in the order the server applies them) that turn `base` into `cur`.
export function diff(base, cur, at = '', out = []) {
  if (same(base, cur)) return out;
  if (Array.isArray(base) && Array.isArray(cur)) {
    diffArray(base, cur, at, out);
  } else if (isObject(base) && isObject(cur)) {
    for (const key of Object.keys(base)) {
      const p = `${at}/${escape(key)}`;
      if (!(key in cur)) out.push({ pointer: p, remove: true });
      else diff(base[key], cur[key], p, out);
    }
    for (const key of Object.keys(cur)) if (!(key in base)) out.push({ pointer: `${at}/${escape(key)}`, value: clone(cur[key]) });
  } else {
    out.push({ pointer: at, value: clone(cur) });
  }
  return out;
}

// Steps of one gesture (a drag, typing in one field) share a key and undo as one.
export class History {
  constructor(limit = 200) {
    this.limit = limit;
    this.clear();
  }

  clear() {
    this.undos = [];
    this.redos = [];
    this.lastKey = null;
  }

  // The next change starts a step of its own (after a save or a reload).
  cut() {
    this.lastKey = null;
  }

  // Call before a change, with the state as it is now; `extra` is kept as given (the other
  // files' documents, already copied).
  record(doc, selected, key, extra) {
    if (key && key === this.lastKey) return;
    this.lastKey = key || null;
    this.undos.push({ doc: clone(doc), selected, extra });
    if (this.undos.length > this.limit) this.undos.shift();
    this.redos = [];
  }

  // The state to show instead of (doc, selected), or null when there is none.
  undo(doc, selected, extra) {
    return this.step(this.undos, this.redos, doc, selected, extra);
  }

  redo(doc, selected, extra) {
    return this.step(this.redos, this.undos, doc, selected, extra);
  }

  step(from, to, doc, selected, extra) {
    const back = from.pop();
    if (!back) return null;
    to.push({ doc: clone(doc), selected, extra });
    this.lastKey = null;
    return back;
  }

  get canUndo() {
    return this.undos.length > 0;
  }

  get canRedo() {
    return this.redos.length > 0;
  }
}

export { clone };

// What the editor page sends the server: the edits between the file as read and as shown, and
// the objects its palette makes. The edits are applied here as the server applies them (in
// order; a removal moves later elements up; "-" appends; a missing member is added).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { diff, History } from '../../app/edit/page/history.js';
import { extractLevel, pathSlot } from '../../app/edit/page/level.js';
import { duplicateObject, newMarker } from '../../app/edit/page/palette.js';
import * as ptr from '../../app/edit/page/pointer.js';
import { directorOf, recordRef } from '../../app/edit/page/stops.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const scene = (name) => JSON.parse(fs.readFileSync(path.join(root, 'content/scenes', `${name}.json`), 'utf8'));
const copy = (v) => JSON.parse(JSON.stringify(v));

function apply(doc, edits) {
  let out = copy(doc);
  for (const e of edits) {
    if (e.pointer === '') {
      out = copy(e.value);
      continue;
    }
    const tokens = ptr.tokens(e.pointer);
    const last = tokens.pop();
    const parent = tokens.reduce((at, t) => at[t], out);
    assert.ok(parent && typeof parent === 'object', `${e.pointer}: no parent`);
    if (Array.isArray(parent)) {
      const i = last === '-' ? parent.length : Number(last);
      if (e.insert) {
        assert.ok(i <= parent.length, `${e.pointer}: inserts past the end`);
        parent.splice(i, 0, copy(e.value));
      } else if (e.remove) {
        assert.ok(i < parent.length, `${e.pointer}: removes past the end`);
        parent.splice(i, 1);
      } else {
        assert.ok(i <= parent.length, `${e.pointer}: index past the end`);
        parent[i] = copy(e.value);
      }
    } else if (e.remove) {
      assert.ok(last in parent, `${e.pointer}: removes a missing member`);
      delete parent[last];
    } else {
      parent[last] = copy(e.value);
    }
  }
  return out;
}

// Changes a designer makes, each on the level as read.
const CHANGES = {
  nothing: () => {},
  move: (d) => (d.objects[5].position = [1.5, 0, 3]),
  deleteFirst: (d) => d.objects.splice(0, 1),
  deleteMiddleTwo: (d) => d.objects.splice(4, 2),
  deleteLast: (d) => d.objects.pop(),
  addAtEnd: (d) => d.objects.push({ id: 'x1', template: 'WoodCrate', position: [0, 0, 1] }),
  deleteThenMoveLater: (d) => {
    d.objects.splice(3, 1);
    d.objects[6].position = [9, 0, 9];
  },
  insertInTheMiddle: (d) => d.objects.splice(2, 0, { name: 'back from an undo' }),
  insertTwoAndDeleteOne: (d) => {
    d.objects.splice(9, 1);
    d.objects.splice(1, 0, { name: 'a' }, { name: 'b' });
  },
  reversed: (d) => d.objects.reverse(),
  memberRemovedAndAdded: (d) => {
    delete d.objects[1].name;
    d.objects[1].tag = 'Path';
  },
  keyWithSlash: (d) => (d.objects[0]['a/b~c'] = 1),
};

test('the edits turn the file as read into the file as shown', () => {
  for (const level of ['level02', 'level07']) {
    const base = scene(level);
    for (const [name, change] of Object.entries(CHANGES)) {
      const cur = copy(base);
      change(cur);
      const edits = diff(base, cur);
      assert.deepEqual(apply(base, edits), cur, `${level} ${name}`);
      if (name === 'nothing') assert.equal(edits.length, 0);
    }
  }
});

test('a delete is one removal and its undo one insert, not a rewrite of the objects after them', () => {
  const base = scene('level02');
  const cur = copy(base);
  const [gone] = cur.objects.splice(4, 1);
  assert.deepEqual(diff(base, cur), [{ pointer: '/objects/4', remove: true }]);
  assert.deepEqual(diff(cur, base), [{ pointer: '/objects/4', value: gone, insert: true }]);
});

test('history: a gesture undoes as one step, redo returns it, a new change drops redo', () => {
  const h = new History();
  const doc = { v: 0 };
  for (let k = 1; k <= 5; k++) {
    h.record(doc, null, 'drag:1');
    doc.v = k;
  }
  h.record(doc, null, 'field:x');
  doc.v = 10;
  let back = h.undo(doc, null);
  assert.equal(back.doc.v, 5);
  back = h.undo(back.doc, null);
  assert.equal(back.doc.v, 0);
  assert.equal(h.undo(back.doc, null), null);
  const again = h.redo(back.doc, null);
  assert.equal(again.doc.v, 5);
  h.record(again.doc, null, null);
  assert.equal(h.canRedo, false);
});

test('a duplicate gets fresh ids, its own parts rewired to the copy', () => {
  const doc = scene('level02');
  const hero = doc.objects.find((o) => o.id === 'hero');
  hero.set.PlayerController.aim = '#heroChest/Tip';
  const twin = duplicateObject(doc, hero);
  assert.equal(twin.id, 'hero1');
  assert.equal(twin.children[0].id, 'heroChest1');
  assert.equal(twin.set.PlayerController.aim, '#heroChest1/Tip');
  assert.deepEqual(twin.set.PlayerController.path, hero.set.PlayerController.path);
  assert.equal(twin.position[0], hero.position[0] + 1);
  const stop = newMarker(doc, { tag: 'TimeStop', prefix: 'stop', color: '#E53935' }, 0.3, 7.9);
  assert.equal(stop.id, 'stop3');
  assert.deepEqual(stop.position, [0.25, 0, 8]);
});

test('stop records are found through the director', () => {
  const d = directorOf(scene('level02'));
  assert.equal(d.pointer, '/objects/0/set/Gameplay');
  assert.deepEqual(recordRef(d.gameplay.lstEventos[0].asset), { file: 'records/level02.json', key: 'stop1-superpunch' });
  assert.equal(recordRef('../x/y'), null);
  assert.equal(recordRef('a/b/c'), null);
});

test('a new point of the path goes into the hero path at the leg it lies by', () => {
  // level02's path: hero (0,0,0) wp1 (0,6) stop1 (-1,12) jump1 (0,17) wp2 (1,22) stop2 (0,28) end (0,44)
  const level = extractLevel(scene('level02'));
  const path = level.hero.object.set.PlayerController.path;
  const cases = [[0.2, 3, 0], [-0.5, 9, 1], [0.5, 25, 4], [0, 40, 5], [0, 60, 6], [0, -5, 0]];
  for (const [x, z, at] of cases) assert.equal(pathSlot(level, x, z), at, `(${x}, ${z}) before ${path[at]}`);
});

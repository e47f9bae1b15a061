// The map's tool bar: the snap switch, delete, duplicate and a palette of what can be added
// (the content's templates and the path's own points).
import { api } from './api.js';
import { pathSlot } from './level.js';
import { SNAP } from './map.js';
import * as ptr from './pointer.js';

const MARKERS = [
  { label: 'path point', tag: 'Path', prefix: 'wp' },
  { label: 'stop', tag: 'TimeStop', prefix: 'stop', color: '#E53935' },
  { label: 'jump', tag: 'Jump', prefix: 'jump', color: '#FDD835' },
];

const round = (n) => Math.round(n / SNAP) * SNAP;

// Every id the file uses, in objects and their children.
function idsOf(doc) {
  const ids = new Set();
  const visit = (o) => {
    if (!o || typeof o !== 'object') return;
    if (typeof o.id === 'string') ids.add(o.id);
    (Array.isArray(o.children) ? o.children : []).forEach(visit);
  };
  (Array.isArray(doc.objects) ? doc.objects : []).forEach(visit);
  return ids;
}

export function freshId(ids, base) {
  const stem = base.replace(/\d+$/, '') || 'object';
  for (let n = 1; ; n++) {
    const id = `${stem}${n}`;
    if (!ids.has(id)) {
      ids.add(id);
      return id;
    }
  }
}

const lowerFirst = (s) => s.charAt(0).toLowerCase() + s.slice(1);

// A copy of `o` one metre to the right with new ids (its children's too), so references stay unique.
export function duplicateObject(doc, o) {
  const ids = idsOf(doc);
  const copy = JSON.parse(JSON.stringify(o));
  const renames = new Map();
  const visit = (c) => {
    if (typeof c.id === 'string') {
      const id = freshId(ids, c.id);
      renames.set(c.id, id);
      if (c.name === c.id) c.name = id;
      c.id = id;
    }
    (Array.isArray(c.children) ? c.children : []).forEach(visit);
  };
  visit(copy);
  if (Array.isArray(copy.position)) copy.position = [copy.position[0] + 1, copy.position[1], copy.position[2]];
  // A copy that points at its own parts points at the copy's parts.
  const text = JSON.stringify(copy).replace(/"#([^"/]+)((?:\/[^"]*)?)"/g, (m, id, rest) =>
    renames.has(id) ? `"#${renames.get(id)}${rest}"` : m);
  return JSON.parse(text);
}

// A new object of `template` at (x, z), set up as the level's other ones of that template are.
export function newFromTemplate(doc, template, x, z) {
  const ids = idsOf(doc);
  const like = (Array.isArray(doc.objects) ? doc.objects : []).find((o) => o && o.template === template);
  const o = { id: freshId(ids, lowerFirst(template)), template, position: [round(x), 0, round(z)] };
  if (like && Array.isArray(like.rotation)) o.rotation = like.rotation.slice();
  if (like && like.set) o.set = JSON.parse(JSON.stringify(like.set));
  return o;
}

export function newMarker(doc, marker, x, z) {
  const id = freshId(idsOf(doc), marker.prefix);
  const o = { id, name: id, tag: marker.tag, position: [round(x), 0, round(z)] };
  if (marker.color) o.components = [{ type: 'GizmosSphere', color: marker.color }];
  return o;
}

// The array holding the object at `pointer` and its index there.
function place(doc, pointer) {
  const tokens = ptr.tokens(pointer);
  const index = Number(tokens.pop());
  const parent = ptr.get(doc, tokens.length ? '/' + tokens.map(ptr.escape).join('/') : '');
  return Array.isArray(parent) ? { parent, index, parentPointer: '/' + tokens.map(ptr.escape).join('/') } : null;
}

function button(text, title, onClick) {
  const b = document.createElement('button');
  b.textContent = text;
  b.title = title;
  b.addEventListener('click', onClick);
  return b;
}

export function setupPalette({ root, state, map, reshape, item, status }) {
  const add = (make) =>
    reshape((doc) => {
      if (!Array.isArray(doc.objects)) doc.objects = [];
      const [x, z] = map.centre();
      doc.objects.push(make(doc, x, z));
      status(`added ${doc.objects[doc.objects.length - 1].id} at the middle of the map`);
      return `/objects/${doc.objects.length - 1}`;
    });

  const remove = () => {
    const it = state.selected && item(state.selected);
    if (!it) return status('select an object to delete');
    reshape((doc) => {
      const at = place(doc, it.pointer);
      if (!at) return undefined;
      at.parent.splice(at.index, 1);
      const refs = it.id ? (JSON.stringify(doc).match(new RegExp(`"#${it.id.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}[/"]`, 'g')) || []).length : 0;
      status(`deleted ${it.name}` + (refs ? `; ${refs} reference(s) to #${it.id} remain (see Problems)` : ''));
      return null;
    });
  };

  const duplicate = () => {
    const it = state.selected && item(state.selected);
    if (!it) return status('select an object to duplicate');
    reshape((doc) => {
      const at = place(doc, it.pointer);
      if (!at) return undefined;
      // New objects go at the end of their list: the objects before them keep their indexes.
      at.parent.push(duplicateObject(doc, at.parent[at.index]));
      status(`duplicated ${it.name}`);
      return `${at.parentPointer}/${at.parent.length - 1}`;
    });
  };

  const snap = document.createElement('label');
  const check = document.createElement('input');
  check.type = 'checkbox';
  check.checked = map.snap;
  check.id = 'snap';
  check.addEventListener('change', () => (map.snap = check.checked));
  snap.append(check, ` snap ${SNAP} m`);

  const picker = document.createElement('select');
  picker.id = 'add-object';
  picker.setAttribute('aria-label', 'add an object');
  const first = new Option('Add…', '');
  picker.append(first);
  const markers = document.createElement('optgroup');
  markers.label = 'path';
  MARKERS.forEach((m, k) => markers.append(new Option(m.label, `marker:${k}`)));
  const templates = document.createElement('optgroup');
  templates.label = 'templates';
  picker.append(markers, templates);
  picker.addEventListener('change', () => {
    const v = picker.value;
    picker.value = '';
    if (!v) return;
    if (v.startsWith('marker:'))
      add((doc, x, z) => {
        const o = newMarker(doc, MARKERS[Number(v.slice(7))], x, z);
        // A point of the path joins the hero's path where it lies along it.
        const hero = state.level.hero;
        const path = hero && hero.object.set && hero.object.set.PlayerController && hero.object.set.PlayerController.path;
        if (Array.isArray(path)) path.splice(pathSlot(state.level, o.position[0], o.position[2]), 0, `#${o.id}`);
        return o;
      });
    else add((doc, x, z) => newFromTemplate(doc, v.slice(9), x, z));
  });
  api.versions().then((res) => {
    if (!res.ok) return;
    const names = Object.keys(res.data.versions)
      .filter((f) => /^templates\/[^/]+\.json$/.test(f))
      .map((f) => f.slice(10, -5))
      .sort();
    for (const n of names) templates.append(new Option(n, `template:${n}`));
  });

  root.append(snap, picker, button('Duplicate', 'Duplicate the selected object (Ctrl+D)', duplicate),
    button('Delete', 'Delete the selected object (Delete)', remove));
  map.canvas.addEventListener('keydown', (e) => {
    if (e.key === 'Delete' || e.key === 'Backspace') {
      e.preventDefault();
      remove();
    } else if ((e.ctrlKey || e.metaKey) && e.key === 'd') {
      e.preventDefault();
      duplicate();
    }
  });
}

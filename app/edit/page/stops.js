// The stop editor: the option buttons of the selected stop (their records, in the level's
// records files) and the stop's timing. Records files are read, changed and saved beside the
// scene; the level director's list names them ("level02/stop1-laser" is key "stop1-laser" of
// records/level02.json).
import { api } from './api.js';
import { clone, diff } from './history.js';

const TIMEOUT_SLOT = 3;  // the option the countdown picks when it runs out
const OUTCOMES = [
  ['dead', 'hero falls'],
  ['enemyAttack', 'enemies attack'],
  ['propAttack', 'props fall'],
  ['stopGame', 'hero stops'],
];
const TIMES = [
  ['secondsToDead', 'outcome after s', 0, 30],
  ['secondsResume', 'run on after s', 0, 30],
  ['secondsToNextAnim', 'between plays s', 0, 30],
  ['instances', 'plays', 0, 20],
];

function el(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

// The level director of a scene: its pointer and its Gameplay settings.
export function directorOf(doc) {
  const objects = Array.isArray(doc.objects) ? doc.objects : [];
  for (let i = 0; i < objects.length; i++) {
    const g = objects[i] && objects[i].set && objects[i].set.Gameplay;
    if (g && typeof g === 'object') return { pointer: `/objects/${i}/set/Gameplay`, gameplay: g };
  }
  return null;
}

// "level02/stop1-laser" -> { file: "records/level02.json", key: "stop1-laser" }
export function recordRef(asset) {
  const m = typeof asset === 'string' && asset.match(/^([A-Za-z0-9_-]+)\/([^/]+)$/);
  return m ? { file: `records/${m[1]}.json`, key: m[2] } : null;
}

export class StopEditor {
  constructor(root, { scene, record, sceneChanged, status }) {
    this.root = root;
    this.scene = scene;  // () => the scene's document as shown
    this.record = record;  // (key) => remember the state before a change, for undo
    this.sceneChanged = sceneChanged;
    this.status = status;
    this.files = new Map();  // path -> { path, version, base, doc }
    this.item = null;
    this.problems = [];
  }

  // Reads the records files the scene's director names (again after a save or a reload).
  async load() {
    this.files.clear();
    const d = directorOf(this.scene());
    const paths = new Set();
    for (const e of (d && Array.isArray(d.gameplay.lstEventos) ? d.gameplay.lstEventos : [])) {
      const ref = recordRef(e && e.asset);
      if (ref) paths.add(ref.file);
    }
    for (const path of paths) {
      const res = await api.read(path);
      if (!res.ok) continue;
      try {
        const doc = JSON.parse(res.data.text);
        this.files.set(path, { path, version: res.data.version, base: clone(doc), doc });
      } catch (e) {
        this.status(`${path} is not valid JSON (${e.message})`, true);
      }
    }
    this.render();
  }

  // The records files whose version on disk is not the one read.
  stale(versions) {
    return [...this.files.values()].filter((f) => versions[f.path] !== undefined && versions[f.path] !== f.version).map((f) => f.path);
  }

  dirty() {
    for (const f of this.files.values()) if (diff(f.base, f.doc).length) return true;
    return false;
  }

  snapshot() {
    return [...this.files.values()].map((f) => [f.path, clone(f.doc)]);
  }

  restore(snap) {
    if (!snap) return;
    for (const [path, doc] of snap) if (this.files.has(path)) this.files.get(path).doc = doc;
    this.render();
    this.check();
  }

  // The changed records files as the server saves them, with the scene, in one request.
  pending() {
    const out = [];
    for (const f of this.files.values()) {
      const edits = diff(f.base, f.doc);
      if (edits.length) out.push({ path: f.path, version: f.version, edits });
    }
    return out;
  }

  // The option records of stop `n`: { file, key, rec } sorted by slot.
  options(n) {
    const d = directorOf(this.scene());
    const out = [];
    for (const e of (d && Array.isArray(d.gameplay.lstEventos) ? d.gameplay.lstEventos : [])) {
      const ref = recordRef(e && e.asset);
      const f = ref && this.files.get(ref.file);
      const rec = f && f.doc[ref.key];
      if (rec && typeof rec === 'object' && rec.idEvento === n) out.push({ file: f, key: ref.key, rec });
    }
    return out.sort((a, b) => (a.rec.idToma || 0) - (b.rec.idToma || 0));
  }

  show(item) {
    this.item = item && item.kind === 'stop' && item.stopNumber ? item : null;
    this.render();
  }

  // Typing keeps its field (and focus): only switches and slots redraw the cards.
  changeRecord(o, field, value, key, redraw = !key) {
    this.record(key);
    if (value === undefined) delete o.rec[field];
    else o.rec[field] = value;
    this.changed(redraw);
  }

  changed(redraw = true) {
    this.sceneChanged();
    if (redraw) this.render();
    this.check();
  }

  async check() {
    const problems = [];
    for (const f of this.files.values()) {
      const edits = diff(f.base, f.doc);
      if (!edits.length) continue;
      const res = await api.check(f.path, edits);
      if (res.ok) problems.push(...(res.data.problems || []).filter((p) => p.file === f.path));
    }
    this.problems = problems;
    this.renderProblems();
  }

  addOption() {
    const n = this.item.stopNumber;
    const d = directorOf(this.scene());
    const existing = this.options(n);
    const file = existing.length ? existing[0].file : this.files.values().next().value;
    if (!d || !file) return this.status('this level has no records file to add a button to', true);
    const used = new Set(existing.map((o) => o.rec.idToma));
    let slot = 1;
    while (used.has(slot) || slot === TIMEOUT_SLOT) slot++;
    let key = `stop${n}-option${slot}`;
    for (let k = 2; key in file.doc; k++) key = `stop${n}-option${slot}-${k}`;
    const stem = file.path.slice('records/'.length, -'.json'.length);
    this.record(null);
    // It starts as a wrong answer with a button like the stop's others, so the level still checks.
    const like = existing.find((o) => o.rec.ButtonType && o.rec.main) || existing[0];
    const rec = { idEvento: n, idToma: slot, correctChoise: false, ButtonType: true };
    if (like && like.rec.main) rec.main = clone(like.rec.main);
    Object.assign(rec, { instances: 1, nombre: 'New option', clipName: 'nothing' });
    file.doc[key] = rec;
    if (!Array.isArray(d.gameplay.lstEventos)) d.gameplay.lstEventos = [];
    d.gameplay.lstEventos.push({ asset: `${stem}/${key}` });
    this.status(`added ${key}: give it a sprite and a clip`);
    this.changed();
  }

  render() {
    this.root.replaceChildren();
    this.root.hidden = !this.item;
    if (!this.item) return;
    const n = this.item.stopNumber;
    this.root.append(el('h2', { textContent: `Stop ${n} (${this.item.name})` }),
      el('p', { className: 'hint', textContent: `Options belong to a stop by its number along the hero's path (idEvento ${n}).` }));
    const d = directorOf(this.scene());
    if (d) {
      const input = el('input', { type: 'number', min: 0.5, max: 60, step: 0.1, value: d.gameplay.seconds ?? '' });
      input.dataset.pointer = `${d.pointer}/seconds`;
      input.addEventListener('change', () => {
        const v = Number(input.value);
        const ok = input.value.trim() !== '' && v >= 0.5 && v <= 60;
        input.classList.toggle('invalid', !ok);
        if (!ok) return;
        this.record(`stop-seconds`);
        d.gameplay.seconds = v;
        this.changed(false);
      });
      this.root.append(el('label', { className: 'stop-timing', title: 'countdown of every stop of the level in real seconds; when it runs out the time-out option is played' }, 'countdown s (every stop) ', input));
    }
    const options = this.options(n);
    if (!options.length) this.root.append(el('p', { className: 'hint', textContent: 'This stop has no option records yet.' }));
    for (const o of options) this.root.append(this.card(o, options));
    this.root.append(el('button', { id: 'add-option', textContent: 'Add button', onclick: () => this.addOption() }));
    this.root.append(el('ul', { id: 'stop-problems' }));
    this.renderProblems();
  }

  card(o, options) {
    const { rec } = o;
    const gesture = (field) => `rec:${o.file.path}:${o.key}:${field}`;
    const box = el('fieldset', { className: 'option' });
    box.dataset.key = o.key;
    const slot = rec.idToma === TIMEOUT_SLOT ? `slot ${rec.idToma} · time-out` : `slot ${rec.idToma}`;
    box.append(el('legend', { textContent: `${slot} · ${o.key}` }));
    const text = (field, label, get, put) => {
      const input = el('input', { type: 'text', value: get() ?? '' });
      input.dataset.field = field;
      input.addEventListener('input', () => this.changeRecord(o, field, put(input.value), gesture(field)));
      box.append(el('label', {}, label, input));
    };
    text('nombre', 'caption', () => rec.nombre, (v) => v);
    text('main', 'sprite', () => rec.main && rec.main.asset, (v) => (v.trim() ? { asset: v.trim() } : undefined));
    text('clipName', 'clip', () => rec.clipName, (v) => v);
    const right = el('input', { type: 'radio', name: `right-${this.item.stopNumber}`, checked: !!rec.correctChoise });
    right.dataset.field = 'correctChoise';
    right.addEventListener('change', () => {
      this.record(null);
      for (const other of options) other.rec.correctChoise = other === o;
      this.changed();
    });
    const button = el('input', { type: 'checkbox', checked: !!rec.ButtonType });
    button.dataset.field = 'ButtonType';
    button.addEventListener('change', () => this.changeRecord(o, 'ButtonType', button.checked, null));
    const slotInput = el('input', { type: 'number', min: 1, max: 99, step: 1, value: rec.idToma ?? '' });
    slotInput.dataset.field = 'idToma';
    slotInput.addEventListener('change', () => {
      const v = Number(slotInput.value);
      const ok = Number.isInteger(v) && v >= 1 && v <= 99;
      slotInput.classList.toggle('invalid', !ok);
      if (ok) this.changeRecord(o, 'idToma', v, null);
    });
    box.append(el('div', { className: 'flags' },
      el('label', { title: 'the right answer of the stop: exactly one option has it' }, right, ' right'),
      el('label', { title: 'gets an option button when the stop opens' }, button, ' button'),
      el('label', { title: `the option's number; the time-out picks ${TIMEOUT_SLOT}` }, 'slot ', slotInput)));
    const outcomes = el('div', { className: 'flags' });
    for (const [field, label] of OUTCOMES) {
      const c = el('input', { type: 'checkbox', checked: !!rec[field] });
      c.dataset.field = field;
      c.addEventListener('change', () => this.changeRecord(o, field, c.checked ? true : undefined, null));
      outcomes.append(el('label', {}, c, ` ${label}`));
    }
    box.append(outcomes);
    const times = el('div', { className: 'times' });
    for (const [field, label, min, max] of TIMES) {
      const input = el('input', { type: 'number', min, max, step: field === 'instances' ? 1 : 0.05, value: rec[field] ?? '' });
      input.dataset.field = field;
      input.addEventListener('input', () => {
        if (input.value.trim() === '') return this.changeRecord(o, field, undefined, gesture(field));
        const v = Number(input.value);
        const ok = Number.isFinite(v) && v >= min && v <= max;
        input.classList.toggle('invalid', !ok);
        if (ok) this.changeRecord(o, field, v, gesture(field));
      });
      times.append(el('label', {}, label, input));
    }
    box.append(times);
    return box;
  }

  // The stop a problem of a records file is about ("/stop1-laser/clipName"), or 0.
  stopOf(p) {
    const f = this.files.get(p.file);
    const key = p.pointer ? p.pointer.split('/')[1] : '';
    const rec = f && key && f.doc[key.replace(/~1/g, '/').replace(/~0/g, '~')];
    return rec && typeof rec === 'object' && Number.isInteger(rec.idEvento) ? rec.idEvento : 0;
  }

  // Focuses the field of the card a problem names.
  focus(p) {
    const [, key, field] = (p.pointer || '').split('/');
    const card = [...this.root.querySelectorAll('fieldset.option')].find((c) => c.dataset.key === key);
    const input = card && card.querySelector(`input[data-field="${CSS.escape(field || 'nombre')}"]`);
    if (input) input.focus();
    else if (card) card.scrollIntoView({ block: 'nearest' });
  }

  renderProblems() {
    const list = this.root.querySelector('#stop-problems');
    if (!list) return;
    list.replaceChildren();
    for (const p of this.problems) {
      const li = el('li', { textContent: p.message, onclick: () => this.focus(p) });
      li.append(el('code', { textContent: `${p.file}${p.line ? `:${p.line}:${p.column}` : ''} ${p.pointer || ''}` }));
      list.append(li);
    }
  }
}

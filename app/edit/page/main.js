// The editor page: scenes, map, inspector, live check and save, against the editor server.
import { api } from './api.js';
import { History, clone, diff } from './history.js';
import { renderInspector, refreshInspector } from './inspector.js';
import { KINDS, extractLevel, localFor } from './level.js';
import { MapView } from './map.js';
import { setupPalette } from './palette.js';
import { setupScenes } from './scenes.js';
import { StopEditor } from './stops.js';
import * as ptr from './pointer.js';
import { TryPanel } from './try.js';
import { StopPreview } from './preview.js';

const $ = (id) => document.getElementById(id);
const state = {
  scenes: [],
  file: null,  // { path, version, doc, base }: base is the file as read, doc as shown
  level: { items: [], route: [] },
  selected: null,
  checkTimer: 0,
  checkRun: 0,
  ownVersion: null,
};

function status(text, error) {
  $('status').textContent = text;
  $('status').classList.toggle('error', !!error);
}

function banner(text) {
  $('banner').hidden = !text;
  $('banner-text').textContent = text || '';
}

const edits = () => (state.file ? diff(state.file.base, state.file.doc) : []);
const dirty = () => edits().length > 0 || stops.dirty();
const undoStack = new History();
const remember = (key, doc = state.file.doc) => undoStack.record(doc, state.selected, key, stops.snapshot());
const item = (pointer) => state.level.items.find((i) => i.pointer === pointer) || null;

function updateSave() {
  $('save').disabled = !state.file || !dirty();
  $('undo').disabled = !undoStack.canUndo;
  $('redo').disabled = !undoStack.canRedo;
  $('file-name').textContent = state.file ? state.file.path + (dirty() ? ' (changed)' : '') : '';
}

function renderProblems(problems) {
  const list = $('problems');
  list.replaceChildren();
  $('problem-count').textContent = problems.length ? `(${problems.length})` : '';
  if (!problems.length) {
    const li = document.createElement('li');
    li.className = 'ok';
    li.textContent = 'The content check finds nothing wrong.';
    list.append(li);
    return;
  }
  for (const p of problems) {
    const li = document.createElement('li');
    li.textContent = p.message;
    const where = document.createElement('code');
    where.textContent = `${p.file}${p.line ? `:${p.line}:${p.column}` : ''} ${p.pointer || ''}`;
    li.append(where);
    li.addEventListener('click', () => showProblem(p));
    list.append(li);
  }
}

// Selects the object the problem is in (the longest object pointer that prefixes its place).
function showProblem(p) {
  const stop = state.file && p.file !== state.file.path && stops.stopOf(p);
  if (stop) {
    const it = state.level.items.find((i) => i.stopNumber === stop);
    if (it) select(it.pointer);
    stops.focus(p);
    return;
  }
  if (!state.file || p.file !== state.file.path || !p.pointer) return;
  let best = null;
  for (const i of state.level.items)
    if ((p.pointer === i.pointer || p.pointer.startsWith(i.pointer + '/')) && (!best || i.pointer.length > best.pointer.length)) best = i;
  if (best) select(best.pointer);
  const field = document.querySelector(`#inspector [data-pointer="${CSS.escape(p.pointer)}"]`);
  if (field) field.focus();
}

function scheduleCheck() {
  clearTimeout(state.checkTimer);
  state.checkTimer = setTimeout(runCheck, 250);
}

async function runCheck() {
  if (!state.file) return;
  const run = ++state.checkRun;
  const res = await api.check(state.file.path, edits());
  if (run !== state.checkRun) return;  // a newer check is on its way
  if (res.ok) renderProblems(res.data.problems || []);
  else status(res.data.error || 'the check failed', true);
}

function select(pointer) {
  state.selected = pointer;
  const scene = state.scenes.find((s) => state.file && s.file === state.file.path);
  if (scene) history.replaceState(null, '', `#${scene.name}${pointer || ''}`);
  map.select(pointer);
  preview.showItem(item(pointer));
  renderInspector($('inspector'), item(pointer), change, state.file && state.file.doc);
  stops.show(item(pointer));
}

function rebuild() {
  state.level = extractLevel(state.file.doc);
  map.setLevel(state.level, true);
  preview.setLevel(currentScene(), state.level, state.file.version);
}

// A field of the file takes a new value: kept for the save, shown at once, checked soon.
function change(pointer, value, key = `field:${pointer}`) {
  remember(key);
  ptr.set(state.file.doc, pointer, value);
  rebuild();
  refreshInspector($('inspector'), item(state.selected));
  updateSave();
  scheduleCheck();
}

function moveTo(it, x, z) {
  const local = localFor(it, x, z).map((n) => Math.round(n * 1000) / 1000);
  change(`${it.pointer}/position`, local, `move:${it.pointer}:${map.gesture}`);
}

// A change of the file's shape (an object added or taken out): `fn` edits the doc and says what to select.
function reshape(fn) {
  if (!state.file) return;
  const before = clone(state.file.doc);
  const selected = fn(state.file.doc);
  if (selected === undefined) return;
  remember(null, before);
  rebuild();
  select(selected);
  updateSave();
  scheduleCheck();
}

function undoRedo(redo) {
  if (!state.file) return;
  const now = [state.file.doc, state.selected, stops.snapshot()];
  const back = redo ? undoStack.redo(...now) : undoStack.undo(...now);
  if (!back) return status(redo ? 'nothing to redo' : 'nothing to undo');
  state.file.doc = back.doc;
  stops.restore(back.extra);
  rebuild();
  select(back.selected && item(back.selected) ? back.selected : null);
  updateSave();
  scheduleCheck();
}

async function openFile(path, keepView) {
  const res = await api.read(path);
  if (!res.ok) {
    status(res.data.error, true);
    return false;
  }
  let doc;
  try {
    doc = JSON.parse(res.data.text);
  } catch (e) {
    status(`${path} is not valid JSON: fix it in a text editor (${e.message})`, true);
    renderProblems([]);
    runCheck();
    return false;
  }
  // After a save the history stays: an undo then shows as a change to save again.
  if (!keepView || !state.file || state.file.path !== path) undoStack.clear();
  else undoStack.cut();
  state.file = { path, version: res.data.version, doc, base: clone(doc) };
  await stops.load();
  banner('');
  state.level = extractLevel(doc);
  map.setLevel(state.level, keepView);
  preview.setLevel(currentScene(), state.level, state.file.version);
  select(state.selected && item(state.selected) ? state.selected : null);
  updateSave();
  runCheck();
  return true;
}

async function openScene(scene, discard) {
  if (!discard && dirty() && !confirm('Discard the unsaved changes of ' + state.file.path + '?')) return;
  state.selected = null;
  for (const li of $('scenes').children) li.classList.toggle('selected', Number(li.dataset.index) === scene.index);
  if (await openFile(scene.file, false)) status(`${scene.name}: ${state.level.items.length} objects`);
}

async function save() {
  if (!state.file || !dirty()) return;
  $('save').disabled = true;
  status('saving...');
  // A stop's records change with the scene that names them: one save checks and writes both.
  const records = stops.pending();
  const res = records.length
    ? await api.saveFiles([...records, { path: state.file.path, version: state.file.version, edits: edits() }])
    : await api.write(state.file.path, state.file.version, edits());
  if (res.ok) {
    const saved = res.data.files ? res.data.files.filter((f) => f.changed).map((f) => f.path) : res.data.changed ? [res.data.path] : [];
    await openFile(state.file.path, true);
    status(saved.length ? `saved ${saved.join(', ')}` : 'nothing to save: the files already say this');
    return;
  }
  updateSave();
  if (res.status === 409) banner(`${res.data.error}. Reloading discards your unsaved changes.`);
  if (res.data.problems) renderProblems(res.data.problems);
  status(res.data.error || 'the save failed', true);
}

async function pollVersions() {
  if (!state.file) return;
  const res = await api.versions();
  if (!res.ok) return;
  const now = res.data.versions[state.file.path];
  const changed = now !== undefined && now !== state.file.version ? [state.file.path] : [];
  changed.push(...stops.stale(res.data.versions));
  if (changed.length)
    banner(`${changed.join(', ')} changed on disk since the editor read it.` + (dirty() ? ' Your unsaved changes would be lost on reload.' : ''));
}

const map = new MapView($('map'), { onSelect: select, onMove: moveTo });
const stops = new StopEditor($('stop-editor'), {
  scene: () => state.file.doc,
  record: (key) => remember(key),
  sceneChanged: () => {
    rebuild();
    updateSave();
    scheduleCheck();
  },
  status,
});
new TryPanel($('try'), map, {
  scene: () => state.scenes.find((s) => state.file && s.file === state.file.path) || null,
  dirty,
});
const preview = new StopPreview($('preview-pane'));
const currentScene = () => state.scenes.find((s) => state.file && s.file === state.file.path) || null;

async function start() {
  const legend = $('legend');
  for (const [, k] of Object.entries(KINDS)) {
    const span = document.createElement('span');
    const dot = document.createElement('i');
    dot.style.background = k.color;
    span.append(dot, k.label);
    legend.append(span);
  }
  $('save').addEventListener('click', save);
  $('undo').addEventListener('click', () => undoRedo(false));
  $('redo').addEventListener('click', () => undoRedo(true));
  setupPalette({ root: $('palette'), state, map, reshape, item, select, status });
  $('reload').addEventListener('click', () => {
    if (dirty() && !confirm('Discard the unsaved changes and reload from disk?')) return;
    openFile(state.file.path, true);
  });
  window.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && e.key === 's') {
      e.preventDefault();
      save();
    }
    const typing = e.target instanceof HTMLInputElement || e.target instanceof HTMLTextAreaElement || e.target instanceof HTMLSelectElement;
    if ((e.ctrlKey || e.metaKey) && !typing && (e.key === 'z' || e.key === 'Z' || e.key === 'y')) {
      e.preventDefault();
      undoRedo(e.key === 'y' || e.shiftKey);
    }
  });
  window.addEventListener('beforeunload', (e) => {
    if (dirty()) e.preventDefault();
  });
  const res = await api.scenes();
  if (!res.ok) {
    status(res.data.error, true);
    return;
  }
  setupScenes({ list: $('scenes'), tools: $('scene-tools'), state, openScene, dirty, status }).show(res.data);
  // "#level04/objects/12" opens that scene with that object selected (a link a designer can share).
  const [wanted, ...rest] = decodeURIComponent(location.hash.slice(1)).split('/');
  const first = state.scenes.find((s) => s.name === wanted) || state.scenes.find((s) => s.index === 1) || state.scenes[0];
  if (first) {
    await openScene(first);
    if (rest.length && item('/' + rest.join('/'))) select('/' + rest.join('/'));
  }
  setInterval(pollVersions, 2000);
}

start();

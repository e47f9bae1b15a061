// The editor page: scenes, map, inspector, live check and save, against the editor server.
import { api } from './api.js';
import { renderInspector, refreshInspector } from './inspector.js';
import { KINDS, extractLevel, localFor } from './level.js';
import { MapView } from './map.js';
import * as ptr from './pointer.js';
import { StopPreview } from './preview.js';

const $ = (id) => document.getElementById(id);
const state = {
  scenes: [],
  file: null,  // { path, version, doc }
  edits: new Map(),  // pointer -> value, sent on save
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

const dirty = () => state.edits.size > 0;
const item = (pointer) => state.level.items.find((i) => i.pointer === pointer) || null;

function updateSave() {
  $('save').disabled = !state.file || !dirty();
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
  if (!state.file || p.file !== state.file.path || !p.pointer) return;
  let best = null;
  for (const i of state.level.items)
    if ((p.pointer === i.pointer || p.pointer.startsWith(i.pointer + '/')) && (!best || i.pointer.length > best.pointer.length)) best = i;
  if (best) select(best.pointer);
  const field = document.querySelector(`#inspector input[data-pointer="${CSS.escape(p.pointer)}"]`);
  if (field) field.focus();
}

function scheduleCheck() {
  clearTimeout(state.checkTimer);
  state.checkTimer = setTimeout(runCheck, 250);
}

async function runCheck() {
  if (!state.file) return;
  const run = ++state.checkRun;
  const res = await api.check(state.file.path, state.edits);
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
  renderInspector($('inspector'), item(pointer), change);
}

function rebuild() {
  state.level = extractLevel(state.file.doc);
  map.setLevel(state.level, true);
  preview.setLevel(currentScene(), state.level, state.file.version);
}

// A field of the file takes a new value: kept for the save, shown at once, checked soon.
function change(pointer, value) {
  ptr.set(state.file.doc, pointer, value);
  state.edits.set(pointer, value);
  rebuild();
  refreshInspector($('inspector'), item(state.selected));
  updateSave();
  scheduleCheck();
}

function moveTo(it, x, z) {
  const local = localFor(it, x, z).map((n) => Math.round(n * 1000) / 1000);
  change(`${it.pointer}/position`, local);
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
  state.file = { path, version: res.data.version, doc };
  state.edits.clear();
  banner('');
  state.level = extractLevel(doc);
  map.setLevel(state.level, keepView);
  preview.setLevel(currentScene(), state.level, state.file.version);
  select(state.selected && item(state.selected) ? state.selected : null);
  updateSave();
  runCheck();
  return true;
}

async function openScene(scene) {
  if (dirty() && !confirm('Discard the unsaved changes of ' + state.file.path + '?')) return;
  state.selected = null;
  for (const li of $('scenes').children) li.classList.toggle('selected', Number(li.dataset.index) === scene.index);
  if (await openFile(scene.file, false)) status(`${scene.name}: ${state.level.items.length} objects`);
}

async function save() {
  if (!state.file || !dirty()) return;
  $('save').disabled = true;
  status('saving...');
  const res = await api.write(state.file.path, state.file.version, state.edits);
  if (res.ok) {
    await openFile(state.file.path, true);
    status(res.data.changed ? `saved ${res.data.path}` : 'nothing to save: the file already says this');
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
  if (now !== undefined && now !== state.file.version)
    banner(`${state.file.path} changed on disk since the editor read it.` + (dirty() ? ' Your unsaved changes would be lost on reload.' : ''));
}

const map = new MapView($('map'), { onSelect: select, onMove: moveTo });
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
  $('reload').addEventListener('click', () => {
    if (dirty() && !confirm('Discard the unsaved changes and reload from disk?')) return;
    openFile(state.file.path, true);
  });
  window.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && e.key === 's') {
      e.preventDefault();
      save();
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
  state.scenes = res.data.scenes;
  for (const scene of state.scenes) {
    const li = document.createElement('li');
    li.textContent = scene.name;
    li.dataset.index = scene.index;
    li.addEventListener('click', () => openScene(scene));
    $('scenes').append(li);
  }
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

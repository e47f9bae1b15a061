// The scenes of build.json in order, and what changes the list: a new level (from the starter
// skeleton or as a copy of a level), a scene file added, a rename, a move up or down. The
// server does the change; the list is read again after each.
import { api } from './api.js';

const NAME = /^[A-Za-z0-9_][A-Za-z0-9_-]{0,63}$/;

function el(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

export function setupScenes({ list, tools, state, openScene, dirty, status }) {
  let version = '';
  let unlisted = [];
  const openName = () => {
    const s = state.scenes.find((x) => state.file && x.file === state.file.path);
    return s ? s.name : null;
  };

  async function refresh() {
    const res = await api.scenes();
    if (!res.ok) return status(res.data.error, true);
    show(res.data);
  }

  async function op(name, body, done) {
    const res = await api.sceneOp(name, { ...body, version });
    if (!res.ok) {
      status(res.data.error || `the scene change failed (${res.status})`, true);
      if (res.status === 409) await refresh();
      return false;
    }
    await refresh();
    if (done) await done();
    return true;
  }

  const byName = (n) => state.scenes.find((s) => s.name === n);

  function move(scene, by) {
    const names = state.scenes.map((s) => s.name);
    const [moved] = names.splice(scene.index, 1);
    names.splice(scene.index + by, 0, moved);
    op('order', { scenes: names }, () => status(`${scene.name} is now scene ${scene.index + by}`));
  }

  async function rename(scene) {
    const isOpen = openName() === scene.name;
    if (isOpen && dirty()) return status(`save ${scene.name} before renaming it`, true);
    const to = prompt(`New name for ${scene.name} (letters, digits, '-' or '_'):`, scene.name);
    if (!to || to === scene.name) return;
    if (!NAME.test(to)) return status(`'${to}': expected 1 to 64 letters, digits, '-' or '_', not starting with '-'`, true);
    await op('rename', { from: scene.name, to }, async () => {
      status(`renamed ${scene.name} to ${to}`);
      if (isOpen && byName(to)) await openScene(byName(to));
      else mark();
    });
  }

  function mark() {
    const open = openName();
    for (const li of list.children) li.classList.toggle('selected', li.dataset.name === open);
  }

  function show(data) {
    version = data.version;
    unlisted = data.unlisted || [];
    state.scenes = data.scenes;
    list.replaceChildren();
    const last = state.scenes.length - 1;
    for (const scene of state.scenes) {
      const li = el('li', {}, el('span', { className: 'scene-name', textContent: scene.name }));
      li.dataset.index = scene.index;
      li.dataset.name = scene.name;
      li.addEventListener('click', () => openScene(scene));
      // The first scene starts the game: it keeps its name and place.
      if (scene.index > 0) {
        const act = (text, title, fn, off) => {
          const b = el('button', { className: 'scene-act', textContent: text, title, disabled: !!off });
          b.addEventListener('click', (e) => {
            e.stopPropagation();
            fn();
          });
          return b;
        };
        li.append(el('span', { className: 'scene-acts' },
          act('↑', `move ${scene.name} up`, () => move(scene, -1), scene.index <= 1),
          act('↓', `move ${scene.name} down`, () => move(scene, 1), scene.index >= last),
          act('✎', `rename ${scene.name}`, () => rename(scene))));
      }
      list.append(li);
    }
    mark();
    renderTools();
  }

  function renderTools() {
    tools.replaceChildren();
    const name = el('input', { type: 'text', id: 'new-level-name', placeholder: 'new level name' });
    const from = el('select', { id: 'new-level-from' }, new Option('starter skeleton', ''));
    for (const s of state.scenes.slice(1)) from.append(new Option(`copy of ${s.name}`, s.name));
    const create = el('button', { id: 'new-level', textContent: 'New level' });
    create.addEventListener('click', async () => {
      const n = name.value.trim();
      if (!NAME.test(n)) return status(`'${n}': expected a level name of 1 to 64 letters, digits, '-' or '_'`, true);
      if (dirty() && !confirm('Discard the unsaved changes of ' + state.file.path + '?')) return;
      await op('new', from.value ? { name: n, from: from.value } : { name: n }, async () => {
        status(`made ${n}` + (from.value ? ` from ${from.value}` : ' from the starter skeleton'));
        if (byName(n)) await openScene(byName(n), true);
      });
    });
    tools.append(el('h2', { textContent: 'New level' }), name, from, create);
    if (unlisted.length) {
      const pick = el('select', { id: 'add-scene' }, new Option('Add a scene file…', ''));
      for (const n of unlisted) pick.append(new Option(n, n));
      pick.addEventListener('change', () => {
        const n = pick.value;
        if (n) op('add', { name: n }, () => status(`added ${n} to the end of build.json`));
      });
      tools.append(pick);
    }
  }

  return { refresh, show, mark };
}

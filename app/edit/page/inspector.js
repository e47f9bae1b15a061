// The selected object's fields, generated from the content-aware schema: descriptions as help,
// enums as choices, ranges as limits, references as pickers of this scene's objects, and the
// `set` keys its template accepts. Only values that parse reach the file.
import { call } from './api.js';
import { KINDS } from './level.js';
import { escape } from './pointer.js';

const AXES = ['x', 'y', 'z', 'w'];
const round = (n) => Math.round(n * 1000) / 1000;
const COMPONENT_KEYS = new Set(['type', 'enabled', 'fields']);

let schema = null;  // scene.schema.json, with its $defs
let last = null;  // the arguments of the last render, for a render once the schema arrives

let schemaError = '';

call('GET', '/api/schema').then((res) => {
  if (!res.ok || !res.data.schemas) {
    schemaError = res.data.error || 'the schema did not load';
    if (last) renderInspector(...last);
    return;
  }
  schema = res.data.schemas['scene.schema.json'] || null;
  if (last) renderInspector(...last);
});

function resolve(s) {
  for (let k = 0; s && s.$ref && k < 8; k++) s = schema.$defs[s.$ref.replace('#/$defs/', '')];
  return s || {};
}
// A field's own words beside its reference win over the shared shape's.
function info(s) {
  const own = { ...(s || {}) };
  delete own.$ref;
  return { ...resolve(s), ...own };
}

// The description, with the range when the field has one.
function helpOf(s) {
  const r = info(s);
  const bounded = (n, edge) => n !== undefined && Math.abs(n) !== edge;
  const range = bounded(r.minimum, 2147483648) || bounded(r.maximum, 2147483647)
    ? `from ${r.minimum ?? '-∞'} to ${r.maximum ?? '∞'}` : '';
  return [r.description, range].filter(Boolean).join('; ');
}

const refName = (s) => (s && s.$ref ? s.$ref.replace('#/$defs/', '') : '');

function el(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

function row(dl, term, value) {
  if (value === undefined || value === null || value === '') return;
  dl.append(el('dt', { textContent: term }), el('dd', { textContent: value }));
}

// A term with its description as help below the field.
function fieldRow(dl, term, help, control) {
  const dt = el('dt', { textContent: term, title: help || '' });
  const dd = el('dd', {}, control);
  if (help) dd.append(el('small', { className: 'help', textContent: help, title: help }));
  dl.append(dt, dd);
}

function vectorInputs(term, pointer, value, n, onChange, limits = {}) {
  const box = el('div', { className: 'vector' });
  const inputs = [];
  for (let k = 0; k < n; k++) {
    const input = el('input', { type: 'number', step: '0.1', value: String(value[k] ?? 0) });
    input.dataset.pointer = `${pointer}/${k}`;
    input.setAttribute('aria-label', `${term} ${AXES[k]}`);
    if (limits.minimum !== undefined) input.min = limits.minimum;
    if (limits.maximum !== undefined) input.max = limits.maximum;
    inputs.push(input);
    box.append(el('label', { textContent: AXES[k] }, input));
  }
  const commit = () => {
    const numbers = inputs.map((i) => Number(i.value));
    const bad = inputs.map((i, k) => i.value.trim() === '' || !Number.isFinite(numbers[k]));
    inputs.forEach((input, k) => input.classList.toggle('invalid', bad[k] || outside(numbers[k], limits)));
    if (!bad.some(Boolean)) onChange(pointer, numbers.map(round));
  };
  inputs.forEach((i) => i.addEventListener('input', commit));
  return box;
}

const outside = (n, s) => (s.minimum !== undefined && n < s.minimum) || (s.maximum !== undefined && n > s.maximum);

function vectorField(dl, term, pointer, value, onChange) {
  fieldRow(dl, term, '', vectorInputs(term, pointer, value, 3, onChange));
}

// Every "#id" of the file, for reference pickers.
function objectIds(doc) {
  const ids = [];
  const walk = (list) => {
    for (const o of Array.isArray(list) ? list : []) {
      if (o && typeof o.id === 'string') ids.push(o.id);
      if (o) walk(o.children);
    }
  };
  walk(doc && doc.objects);
  return ids;
}

function select(pointer, choices, current, onPick) {
  const s = el('select');
  s.dataset.pointer = pointer;
  const known = choices.some((c) => JSON.stringify(c.value) === JSON.stringify(current));
  if (!known) s.append(el('option', { value: '-1', textContent: current === undefined ? '(not set)' : typeof current === 'string' ? current : JSON.stringify(current) }));
  choices.forEach((c, k) => {
    const o = el('option', { value: String(k), textContent: c.label });
    if (known && JSON.stringify(c.value) === JSON.stringify(current)) o.selected = true;
    s.append(o);
  });
  s.addEventListener('change', () => {
    const k = Number(s.value);
    if (k >= 0) onPick(choices[k].value);
  });
  return s;
}

// The control for one field of schema `s` at `pointer`, holding `value` (undefined: not written).
function control(s, pointer, value, onChange, ids) {
  const ref = refName(s);
  const r = resolve(s);
  if (ref === 'objectRef') {
    const choices = [{ label: '(none)', value: null }, ...ids.map((id) => ({ label: '#' + id, value: '#' + id }))];
    return select(pointer, choices, value, (v) => onChange(pointer, v));
  }
  if (ref.startsWith('asset.')) {
    const names = (r.properties && r.properties.asset && r.properties.asset.enum) || [];
    const choices = [{ label: '(none)', value: null }, ...names.map((n) => ({ label: n, value: { asset: n } }))];
    return select(pointer, choices, value, (v) => onChange(pointer, v));
  }
  if (Array.isArray(r.enum)) return select(pointer, r.enum.map((v) => ({ label: String(v), value: v })), value, (v) => onChange(pointer, v));
  if (r.type === 'boolean') {
    // Objects and components are on unless they say otherwise.
    const on = r.default !== undefined ? !!r.default : /\/(active|enabled)$/.test(pointer);
    const box = el('input', { type: 'checkbox', checked: value === undefined ? on : !!value });
    box.dataset.pointer = pointer;
    box.addEventListener('change', () => onChange(pointer, box.checked));
    return box;
  }
  if (r.type === 'number' || r.type === 'integer') {
    const input = el('input', { type: 'number', step: r.type === 'integer' ? '1' : 'any', value: value === undefined ? '' : String(value) });
    input.dataset.pointer = pointer;
    if (r.default !== undefined) input.placeholder = String(r.default);
    // The integers' own bounds say nothing a designer needs.
    if (r.minimum !== undefined && r.minimum > -2147483648) input.min = r.minimum;
    if (r.maximum !== undefined && r.maximum < 2147483647) input.max = r.maximum;
    input.addEventListener('input', () => {
      const n = Number(input.value);
      const bad = input.value.trim() === '' || !Number.isFinite(n) || (r.type === 'integer' && !Number.isInteger(n));
      input.classList.toggle('invalid', bad || outside(n, r));
      // Out of range still reaches the check, which names the limit; a save refuses it.
      if (!bad) onChange(pointer, n);
    });
    return input;
  }
  if (r.type === 'string') {
    const input = el('input', { type: 'text', value: value === undefined ? '' : String(value) });
    input.dataset.pointer = pointer;
    if (r.default !== undefined) input.placeholder = String(r.default);
    input.addEventListener('input', () => onChange(pointer, input.value));
    return input;
  }
  if (r.type === 'array' && r.minItems && r.minItems === r.maxItems && r.minItems <= 4 && resolve(r.items).type === 'number') {
    const v = Array.isArray(value) ? value : Array.isArray(r.default) ? r.default : new Array(r.minItems).fill(0);
    return vectorInputs(pointer.split('/').pop(), pointer, v, r.minItems, onChange, resolve(r.items));
  }
  if (r.type === 'array' && refName(r.items) === 'objectRef') return refList(pointer, Array.isArray(value) ? value : [], onChange, ids);
  // Lists, colours, arguments: JSON as written.
  const area = el('textarea', { rows: 1, value: value === undefined ? '' : JSON.stringify(value) });
  area.dataset.pointer = pointer;
  if (r.default !== undefined) area.placeholder = JSON.stringify(r.default);
  area.addEventListener('input', () => {
    let v;
    try {
      v = JSON.parse(area.value);
    } catch (e) {
      area.classList.add('invalid');
      return;
    }
    area.classList.remove('invalid');
    onChange(pointer, v);
  });
  return area;
}

// A list of references, one picker per entry; an entry written as a template copy stays as it is.
function refList(pointer, value, onChange, ids) {
  const box = el('div', { className: 'ref-list' });
  box.dataset.pointer = pointer;
  const list = value.slice();
  const draw = () => {
    box.replaceChildren();
    list.forEach((v, k) => {
      const choices = ids.map((id) => ({ label: '#' + id, value: '#' + id }));
      const pick = select(`${pointer}/${k}`, choices, v, (picked) => {
        list[k] = picked;
        onChange(pointer, list.slice());
      });
      const drop = el('button', { textContent: '×', title: 'remove this entry' });
      drop.addEventListener('click', () => {
        list.splice(k, 1);
        onChange(pointer, list.slice());
        draw();
      });
      box.append(el('div', { className: 'ref-entry' }, pick, drop));
    });
    const add = el('button', { textContent: '+ entry', disabled: !ids.length });
    add.addEventListener('click', () => {
      list.push('#' + ids[0]);
      onChange(pointer, list.slice());
      draw();
    });
    box.append(add);
  };
  draw();
  return box;
}

// The fields of an object schema: those written first, then a picker that adds one more.
function fieldsOf(dl, props, pointer, values, onChange, ids, skip = COMPONENT_KEYS) {
  const names = Object.keys(props).filter((n) => !skip.has(n));
  const written = names.filter((n) => values && n in values);
  for (const n of written) fieldRow(dl, n, helpOf(props[n]), control(props[n], `${pointer}/${escape(n)}`, values[n], onChange, ids));
  const rest = names.filter((n) => !written.includes(n));
  if (!rest.length) return;
  const add = el('select', { className: 'add-field' }, el('option', { value: '', textContent: `+ field (${rest.length} more)` }),
    ...rest.map((n) => el('option', { value: n, textContent: n, title: helpOf(props[n]) })));
  add.addEventListener('change', () => {
    const n = add.value;
    if (!n) return;
    add.remove();
    fieldRow(dl, n, helpOf(props[n]), control(props[n], `${pointer}/${escape(n)}`, undefined, onChange, ids));
    const input = dl.querySelector(`[data-pointer="${CSS.escape(`${pointer}/${escape(n)}`)}"]`);
    if (input) input.focus();
    dl.append(el('dt'), el('dd', {}, add));
    add.querySelector(`option[value="${CSS.escape(n)}"]`).remove();
    add.value = '';
  });
  dl.append(el('dt'), el('dd', {}, add));
}

// The set keys copies of `template` accept: { "Child/Path:Type": "set.Type" }.
function setKeys(template) {
  for (const rule of (schema.$defs.object && schema.$defs.object.allOf) || []) {
    const t = rule.if && rule.if.properties && rule.if.properties.template;
    if (!t || t.const !== template) continue;
    const props = rule.then.properties.set.properties || {};
    return Object.fromEntries(Object.entries(props).map(([k, v]) => [k, refName(v)]));
  }
  return {};
}

function section(root, title, help) {
  const h = el('h3', { textContent: title, title: help || '' });
  const dl = el('dl');
  root.append(h, dl);
  return dl;
}

function schemaFields(root, o, pointer, onChange, ids) {
  const objectProps = schema.$defs.object.properties;
  const dl = section(root, 'object');
  for (const n of ['name', 'tag', 'active']) {
    const s = objectProps[n];
    if (s) fieldRow(dl, n, helpOf(s), control(s, `${pointer}/${n}`, o[n], onChange, ids));
  }
  (Array.isArray(o.components) ? o.components : []).forEach((c, k) => {
    const def = c && schema.$defs[`component.${c.type}`];
    if (!def) return;
    const cdl = section(root, c.type, def.description);
    fieldsOf(cdl, def.properties, `${pointer}/components/${k}`, c, onChange, ids);
  });
  if (typeof o.template !== 'string') return;
  const keys = setKeys(o.template);
  const set = o.set && typeof o.set === 'object' ? o.set : {};
  for (const [key, value] of Object.entries(set)) {
    const def = schema.$defs[keys[key] || `set.${key.split(':').pop()}`];
    if (!def) continue;
    const sdl = section(root, `set ${key}`, `overrides of ${o.template}'s ${key}`);
    fieldsOf(sdl, def.properties, `${pointer}/set/${escape(key)}`, value, onChange, ids, new Set());
  }
  const unused = Object.keys(keys).filter((k) => !(k in set));
  if (!unused.length) return;
  const add = el('select', { className: 'add-set' }, el('option', { value: '', textContent: `+ ${o.template} set key (${unused.length})` }),
    ...unused.map((k) => el('option', { value: k, textContent: k })));
  add.addEventListener('change', () => {
    if (!add.value) return;
    // An empty override changes nothing in play, and the inspector then lists its fields.
    if (o.set && typeof o.set === 'object') onChange(`${pointer}/set/${escape(add.value)}`, {});
    else onChange(`${pointer}/set`, { [add.value]: {} });
    renderInspector(...last);
  });
  root.append(add);
}

export function renderInspector(root, item, onChange, doc) {
  last = [root, item, onChange, doc];
  root.replaceChildren();
  if (!item) {
    root.append(el('p', { className: 'hint', textContent: 'Select an object on the map.' }));
    return;
  }
  const o = item.object;
  const dl = el('dl');
  row(dl, 'name', o.name);
  row(dl, 'id', o.id);
  row(dl, 'kind', KINDS[item.kind].label + (item.stopNumber ? ` ${item.stopNumber}` : ''));
  row(dl, 'template', o.template);
  row(dl, 'tag', o.tag);
  row(dl, 'pointer', item.pointer);
  vectorField(dl, 'position', `${item.pointer}/position`, Array.isArray(o.position) ? o.position : [0, 0, 0], onChange);
  if (Array.isArray(o.rotation)) vectorField(dl, 'rotation', `${item.pointer}/rotation`, o.rotation, onChange);
  if (Array.isArray(o.scale)) vectorField(dl, 'scale', `${item.pointer}/scale`, o.scale, onChange);
  row(dl, 'world', item.pos.map((n) => round(n)).join(', '));
  dl.lastElementChild.dataset.world = '';
  root.append(dl);
  if (schema && schema.$defs && schema.$defs.object) schemaFields(root, o, item.pointer, onChange, objectIds(doc));
  else root.append(el('p', { className: 'hint', textContent: schemaError ? `No fields: ${schemaError}` : 'loading the fields...' }));
}

// After a drag the fields show the new numbers without being rebuilt (the focus stays).
export function refreshInspector(root, item) {
  if (!item) return;
  const world = root.querySelector('[data-world]');
  if (world) world.textContent = item.pos.map((n) => round(n)).join(', ');
  for (const input of root.querySelectorAll('input[data-pointer]')) {
    if (document.activeElement === input) continue;
    const own = input.dataset.pointer.startsWith(item.pointer + '/') ? input.dataset.pointer.slice(item.pointer.length) : '';
    const [, field, k] = own.match(/^\/(position|rotation|scale)\/(\d)$/) || [];
    const value = field && item.object[field];
    if (Array.isArray(value)) input.value = String(value[Number(k)]);
  }
}

// The selected object's fields, generated from the content-aware schema: descriptions as help,
// enums as choices, ranges as limits, references as pickers of this scene's objects, and the
// `set` keys its template accepts. Only values that parse reach the file.
import { call } from './api.js';
import { KINDS } from './level.js';
import { escape } from './pointer.js';
import { control, el, helpOf, refName, useDefs, vectorInputs } from './fields.js';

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
  useDefs(schema && schema.$defs);
  if (last) renderInspector(...last);
});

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

// One field's control, chosen by its schema: enums as choices, references as pickers of the scene's
// ids, assets as choices of the folder's keys, numbers with their range, vectors, JSON for the rest.
const AXES = ['x', 'y', 'z', 'w'];
const round = (n) => Math.round(n * 1000) / 1000;

let defs = {};  // the scene schema's $defs, which references resolve against

export function useDefs(d) {
  defs = d || {};
}

export function resolve(s) {
  for (let k = 0; s && s.$ref && k < 8; k++) s = defs[s.$ref.replace('#/$defs/', '')];
  return s || {};
}
// A field's own words beside its reference win over the shared shape's.
export function info(s) {
  const own = { ...(s || {}) };
  delete own.$ref;
  return { ...resolve(s), ...own };
}

// The description, with the range when the field has one.
export function helpOf(s) {
  const r = info(s);
  const bounded = (n, edge) => n !== undefined && Math.abs(n) !== edge;
  const range = bounded(r.minimum, 2147483648) || bounded(r.maximum, 2147483647)
    ? `from ${r.minimum ?? '-∞'} to ${r.maximum ?? '∞'}` : '';
  return [r.description, range].filter(Boolean).join('; ');
}

export const refName = (s) => (s && s.$ref ? s.$ref.replace('#/$defs/', '') : '');

export function el(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

export function vectorInputs(term, pointer, value, n, onChange, limits = {}) {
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

export function select(pointer, choices, current, onPick) {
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
export function control(s, pointer, value, onChange, ids) {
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
export function refList(pointer, value, onChange, ids) {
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

// The selected object's facts and its place fields. Only numbers that parse reach the file.
import { KINDS } from './level.js';

const AXES = ['x', 'y', 'z'];
const round = (n) => Math.round(n * 1000) / 1000;

function row(dl, term, value) {
  if (value === undefined || value === null || value === '') return;
  const dt = document.createElement('dt');
  dt.textContent = term;
  const dd = document.createElement('dd');
  dd.textContent = value;
  dl.append(dt, dd);
}

function vectorField(dl, term, pointer, value, onChange) {
  const dt = document.createElement('dt');
  dt.textContent = term;
  const dd = document.createElement('dd');
  const box = document.createElement('div');
  box.className = 'vector';
  const inputs = AXES.map((axis, k) => {
    const label = document.createElement('label');
    label.textContent = axis;
    const input = document.createElement('input');
    input.type = 'number';
    input.step = '0.1';
    input.value = String(value[k]);
    input.dataset.pointer = `${pointer}/${k}`;
    input.setAttribute('aria-label', `${term} ${axis}`);
    label.append(input);
    box.append(label);
    return input;
  });
  const commit = () => {
    const numbers = inputs.map((i) => Number(i.value));
    inputs.forEach((input, k) => input.classList.toggle('invalid', input.value.trim() === '' || !Number.isFinite(numbers[k])));
    if (numbers.every(Number.isFinite) && inputs.every((i) => i.value.trim() !== '')) onChange(pointer, numbers.map(round));
  };
  inputs.forEach((i) => i.addEventListener('input', commit));
  dd.append(box);
  dl.append(dt, dd);
}

export function renderInspector(root, item, onChange) {
  root.replaceChildren();
  if (!item) {
    const p = document.createElement('p');
    p.className = 'hint';
    p.textContent = 'Select an object on the map.';
    root.append(p);
    return;
  }
  const o = item.object;
  const dl = document.createElement('dl');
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
}

// After a drag the fields show the new numbers without being rebuilt (the focus stays).
export function refreshInspector(root, item) {
  if (!item) return;
  const world = root.querySelector('[data-world]');
  if (world) world.textContent = item.pos.map((n) => round(n)).join(', ');
  for (const input of root.querySelectorAll('input[data-pointer]')) {
    if (document.activeElement === input) continue;
    const [, field, k] = input.dataset.pointer.match(/\/(position|rotation|scale)\/(\d)$/) || [];
    const value = field && item.object[field];
    if (Array.isArray(value)) input.value = String(value[Number(k)]);
  }
}

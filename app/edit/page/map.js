// The top-down map: x to the right, z (the hero's way forward) up, to scale with a metre grid.
import { KINDS } from './level.js';

const MARKER = { hero: 9, enemy: 8, hostage: 8, prop: 7, stop: 8, waypoint: 5, camera: 8 };
export const SNAP = 0.25;  // metres, while dragging; Alt (or the snap switch) drags freely

export class MapView {
  constructor(canvas, { onSelect, onMove }) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
    this.onSelect = onSelect;
    this.onMove = onMove;
    this.level = { items: [], route: [] };
    this.selected = null;
    this.view = { cx: 0, cz: 20, scale: 12 };
    this.drag = null;
    this.snap = true;
    this.gesture = 0;  // one number per press, so a drag undoes as one step
    new ResizeObserver(() => this.draw()).observe(canvas);
    canvas.addEventListener('mousedown', (e) => this.down(e));
    window.addEventListener('mousemove', (e) => this.move(e));
    window.addEventListener('mouseup', (e) => this.up(e));
    canvas.addEventListener('wheel', (e) => this.wheel(e), { passive: false });
    canvas.addEventListener('keydown', (e) => {
      if (e.key === 'f' || e.key === 'F') this.fit();
    });
  }

  setLevel(level, keepView) {
    this.level = level;
    if (!keepView) this.fit();
    this.draw();
  }

  select(pointer) {
    this.selected = pointer;
    this.draw();
  }

  // The world point at the middle of the map, where a new object goes.
  centre() {
    return [this.view.cx, this.view.cz];
  }

  toScreen(x, z) {
    const r = this.canvas.getBoundingClientRect();
    return [r.width / 2 + (x - this.view.cx) * this.view.scale, r.height / 2 - (z - this.view.cz) * this.view.scale];
  }

  toWorld(sx, sy) {
    const r = this.canvas.getBoundingClientRect();
    return [this.view.cx + (sx - r.width / 2) / this.view.scale, this.view.cz - (sy - r.height / 2) / this.view.scale];
  }

  fit() {
    const items = this.level.items;
    if (!items.length) return;
    let minX = Infinity, maxX = -Infinity, minZ = Infinity, maxZ = -Infinity;
    for (const i of items) {
      const hw = i.box ? Math.max(i.box.w, i.box.d) / 2 : 1;
      minX = Math.min(minX, i.pos[0] - hw);
      maxX = Math.max(maxX, i.pos[0] + hw);
      minZ = Math.min(minZ, i.pos[2] - hw);
      maxZ = Math.max(maxZ, i.pos[2] + hw);
    }
    const r = this.canvas.getBoundingClientRect();
    this.view.cx = (minX + maxX) / 2;
    this.view.cz = (minZ + maxZ) / 2;
    this.view.scale = Math.max(2, Math.min(200, 0.9 * Math.min(r.width / (maxX - minX || 1), r.height / (maxZ - minZ || 1))));
    this.draw();
  }

  // The item under a screen point: markers before boxes, the nearest first.
  pick(sx, sy) {
    let best = null, bestD = Infinity;
    for (const i of this.level.items) {
      if (i.kind === 'ground' || i.kind === 'scenery') continue;
      const [x, y] = this.toScreen(i.pos[0], i.pos[2]);
      const d = Math.hypot(x - sx, y - sy);
      if (d < (MARKER[i.kind] || 6) + 4 && d < bestD) [best, bestD] = [i, d];
    }
    if (best) return best;
    const [wx, wz] = this.toWorld(sx, sy);
    for (const i of [...this.level.items].reverse()) {
      if (!i.box) continue;
      const a = (i.yaw * Math.PI) / 180;
      const dx = wx - i.pos[0], dz = wz - i.pos[2];
      const lx = dx * Math.cos(a) - dz * Math.sin(a), lz = dx * Math.sin(a) + dz * Math.cos(a);
      if (Math.abs(lx) <= i.box.w / 2 && Math.abs(lz) <= i.box.d / 2) return i;
    }
    return null;
  }

  local(e) {
    const r = this.canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  }

  down(e) {
    if (e.button !== 0) return;
    this.gesture++;
    const [sx, sy] = this.local(e);
    const hit = this.pick(sx, sy);
    this.canvas.focus();
    if (hit) this.onSelect(hit.pointer);
    const [wx, wz] = this.toWorld(sx, sy);
    this.drag = { sx, sy, view: { ...this.view }, hit, moved: false, item: hit && hit.kind !== 'ground' ? hit : null };
    // The object keeps its offset from the cursor, so grabbing its edge does not jump it.
    if (hit) this.drag.offset = [hit.pos[0] - wx, hit.pos[2] - wz];
    e.preventDefault();
  }

  move(e) {
    if (!this.drag) return;
    const [sx, sy] = this.local(e);
    if (Math.hypot(sx - this.drag.sx, sy - this.drag.sy) > 3) this.drag.moved = true;
    if (!this.drag.moved) return;
    if (this.drag.item && this.drag.item.kind !== 'ground') {
      let [x, z] = this.toWorld(sx, sy);
      [x, z] = [x + this.drag.offset[0], z + this.drag.offset[1]];
      if (this.snap && !e.altKey) [x, z] = [Math.round(x / SNAP) * SNAP, Math.round(z / SNAP) * SNAP];
      this.onMove(this.drag.item, x, z);
      return;
    }
    this.canvas.classList.add('panning');
    this.view.cx = this.drag.view.cx - (sx - this.drag.sx) / this.view.scale;
    this.view.cz = this.drag.view.cz + (sy - this.drag.sy) / this.view.scale;
    this.draw();
  }

  up() {
    if (!this.drag) return;
    if (!this.drag.moved && !this.drag.hit) this.onSelect(null);
    this.canvas.classList.remove('panning');
    this.drag = null;
  }

  wheel(e) {
    e.preventDefault();
    const [sx, sy] = this.local(e);
    const [wx, wz] = this.toWorld(sx, sy);
    this.view.scale = Math.max(2, Math.min(400, this.view.scale * Math.exp(-e.deltaY * 0.0015)));
    // The point under the cursor stays under it.
    const [nx, nz] = this.toWorld(sx, sy);
    this.view.cx += wx - nx;
    this.view.cz += wz - nz;
    this.draw();
  }

  draw() {
    const c = this.canvas, ctx = this.ctx;
    const r = c.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    if (c.width !== Math.round(r.width * dpr) || c.height !== Math.round(r.height * dpr)) {
      c.width = Math.round(r.width * dpr);
      c.height = Math.round(r.height * dpr);
    }
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.clearRect(0, 0, r.width, r.height);
    this.grid(r);
    const items = this.level.items;
    for (const i of items) if (i.kind === 'ground') this.box(i);
    for (const i of items) if (i.kind !== 'ground' && i.box) this.box(i);
    this.route();
    const order = ['waypoint', 'stop', 'prop', 'hostage', 'enemy', 'hero', 'camera'];
    for (const kind of order) for (const i of items) if (i.kind === kind && !(i.box && kind === 'prop')) this.marker(i);
    this.scaleBar(r);
  }

  grid(r) {
    const ctx = this.ctx, s = this.view.scale;
    const [x0, z1] = this.toWorld(0, 0), [x1, z0] = this.toWorld(r.width, r.height);
    const step = s < 6 ? 5 : 1;
    ctx.lineWidth = 1;
    for (let x = Math.floor(x0 / step) * step; x <= x1; x += step) {
      ctx.strokeStyle = x % 5 === 0 ? 'rgba(0,0,0,0.16)' : 'rgba(0,0,0,0.06)';
      const [sx] = this.toScreen(x, 0);
      ctx.beginPath(), ctx.moveTo(sx, 0), ctx.lineTo(sx, r.height), ctx.stroke();
    }
    for (let z = Math.floor(z0 / step) * step; z <= z1; z += step) {
      ctx.strokeStyle = z % 5 === 0 ? 'rgba(0,0,0,0.16)' : 'rgba(0,0,0,0.06)';
      const [, sy] = this.toScreen(0, z);
      ctx.beginPath(), ctx.moveTo(0, sy), ctx.lineTo(r.width, sy), ctx.stroke();
    }
  }

  box(i) {
    const ctx = this.ctx, s = this.view.scale;
    const [x, y] = this.toScreen(i.pos[0], i.pos[2]);
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate((i.yaw * Math.PI) / 180);
    ctx.fillStyle = i.box.color || KINDS[i.kind].color;
    ctx.globalAlpha = i.kind === 'ground' ? 0.55 : 0.8;
    ctx.fillRect((-i.box.w / 2) * s, (-i.box.d / 2) * s, i.box.w * s, i.box.d * s);
    ctx.globalAlpha = 1;
    ctx.strokeStyle = i.pointer === this.selected ? '#ffeb3b' : 'rgba(0,0,0,0.35)';
    ctx.lineWidth = i.pointer === this.selected ? 3 : 1;
    ctx.strokeRect((-i.box.w / 2) * s, (-i.box.d / 2) * s, i.box.w * s, i.box.d * s);
    ctx.restore();
  }

  route() {
    const ctx = this.ctx, pts = this.level.route;
    if (pts.length < 2) return;
    ctx.strokeStyle = 'rgba(30,136,229,0.8)';
    ctx.lineWidth = 2;
    ctx.setLineDash([6, 4]);
    ctx.beginPath();
    pts.forEach((p, k) => {
      const [x, y] = this.toScreen(p.pos[0], p.pos[2]);
      k ? ctx.lineTo(x, y) : ctx.moveTo(x, y);
    });
    ctx.stroke();
    ctx.setLineDash([]);
  }

  marker(i) {
    const ctx = this.ctx;
    const [x, y] = this.toScreen(i.pos[0], i.pos[2]);
    const radius = MARKER[i.kind] || 6;
    const a = (i.yaw * Math.PI) / 180;
    const selected = i.pointer === this.selected;
    ctx.fillStyle = KINDS[i.kind].color;
    ctx.strokeStyle = selected ? '#ffeb3b' : '#fff';
    ctx.lineWidth = selected ? 3 : 1.5;
    if (i.kind === 'camera') {
      // Its view, about the field of view wide, toward where it faces.
      const cam = i.object.components.find((c) => c.type === 'Camera');
      const half = (((cam && cam.fieldOfView) || 60) / 2) * (Math.PI / 180);
      const len = 5 * this.view.scale;
      ctx.fillStyle = 'rgba(55,71,79,0.18)';
      ctx.beginPath();
      ctx.moveTo(x, y);
      ctx.lineTo(x + Math.sin(a - half) * len, y - Math.cos(a - half) * len);
      ctx.lineTo(x + Math.sin(a + half) * len, y - Math.cos(a + half) * len);
      ctx.closePath();
      ctx.fill();
      ctx.fillStyle = KINDS.camera.color;
      ctx.fillRect(x - radius, y - radius * 0.7, radius * 2, radius * 1.4);
      ctx.strokeRect(x - radius, y - radius * 0.7, radius * 2, radius * 1.4);
    } else if (i.kind === 'prop') {
      ctx.fillRect(x - radius, y - radius, radius * 2, radius * 2);
      ctx.strokeRect(x - radius, y - radius, radius * 2, radius * 2);
    } else {
      ctx.beginPath();
      ctx.arc(x, y, radius, 0, Math.PI * 2);
      ctx.fill();
      ctx.stroke();
    }
    if (i.kind === 'enemy' || i.kind === 'hostage' || i.kind === 'hero') {
      ctx.strokeStyle = KINDS[i.kind].color;
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.moveTo(x, y);
      ctx.lineTo(x + Math.sin(a) * (radius + 8), y - Math.cos(a) * (radius + 8));
      ctx.stroke();
    }
    ctx.fillStyle = '#1d2430';
    ctx.font = '11px system-ui, sans-serif';
    const label = i.kind === 'stop' && i.stopNumber ? `stop ${i.stopNumber}` : i.kind === 'waypoint' ? '' : i.name;
    if (label) ctx.fillText(label, x + radius + 3, y - radius);
  }

  scaleBar(r) {
    const ctx = this.ctx;
    const metres = [1, 2, 5, 10, 20, 50].find((m) => m * this.view.scale >= 60) || 50;
    const w = metres * this.view.scale;
    ctx.fillStyle = '#263238';
    ctx.fillRect(12, r.height - 18, w, 3);
    ctx.font = '11px system-ui, sans-serif';
    ctx.fillText(`${metres} m`, 12, r.height - 24);
  }
}

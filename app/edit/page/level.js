// What the map draws of a scene file: every placed object in world space, seen from above, by
// the kind a designer thinks in, and the hero's path through its stops.
import { escape } from './pointer.js';

export const KINDS = {
  ground: { label: 'ground', color: '#a1887f' },
  scenery: { label: 'scenery', color: '#90a4ae' },
  waypoint: { label: 'path', color: '#5c6bc0' },
  stop: { label: 'stop', color: '#e53935' },
  hero: { label: 'hero', color: '#1e88e5' },
  enemy: { label: 'enemy', color: '#d81b60' },
  hostage: { label: 'hostage', color: '#43a047' },
  prop: { label: 'prop', color: '#fb8c00' },
  camera: { label: 'camera', color: '#37474f' },
};

const PATH_TAGS = new Set(['Path', 'Jump', 'GrapPoint', 'PoleaPoint']);
const NOT_PLACED = new Set(['LevelDirector', 'PraiseBanner']);

const vec = (v, d) => (Array.isArray(v) && v.length === 3 && v.every((n) => typeof n === 'number') ? v : d);
const components = (o) => (Array.isArray(o.components) ? o.components : []);
const component = (o, type) => components(o).find((c) => c && c.type === type);

function kindOf(o) {
  const template = typeof o.template === 'string' ? o.template : '';
  if (component(o, 'Camera')) return 'camera';
  if (o.tag === 'Ground') return 'ground';
  if (template === 'Hero') return 'hero';
  if (template.startsWith('Enemy')) return 'enemy';
  if (template === 'Hostage') return 'hostage';
  if (o.tag === 'TimeStop') return 'stop';
  if (PATH_TAGS.has(o.tag)) return 'waypoint';
  if (template && !NOT_PLACED.has(template)) return 'prop';
  if (component(o, 'MeshRenderer') || component(o, 'BoxCollider')) return 'scenery';
  return null;
}

// A point of the parent's space in world space, turned about the vertical only.
function toWorld(parent, local) {
  const [sx, sy, sz] = parent.scale;
  const a = (parent.yaw * Math.PI) / 180;
  const x = local[0] * sx, z = local[2] * sz;
  return [
    parent.pos[0] + x * Math.cos(a) + z * Math.sin(a),
    parent.pos[1] + local[1] * sy,
    parent.pos[2] - x * Math.sin(a) + z * Math.cos(a),
  ];
}

function footprint(o, kind, scale) {
  const box = component(o, 'BoxCollider');
  const mesh = component(o, 'MeshRenderer');
  if (!box && !(mesh && mesh.shape === 'box') && kind !== 'ground') return null;
  const size = vec(box && box.size, [1, 1, 1]);
  return { w: size[0] * scale[0], d: size[2] * scale[2], color: mesh && mesh.material && mesh.material.color };
}

export function extractLevel(doc) {
  const items = [];
  const byId = new Map();
  const root = { pos: [0, 0, 0], yaw: 0, scale: [1, 1, 1] };
  const visit = (o, pointer, parent) => {
    if (!o || typeof o !== 'object' || component(o, 'Canvas') || component(o, 'RectTransform')) return;
    const local = vec(o.position, [0, 0, 0]);
    const rotation = vec(o.rotation, [0, 0, 0]);
    const scale = vec(o.scale, [1, 1, 1]);
    const pos = toWorld(parent, local);
    const self = { pos, yaw: parent.yaw + rotation[1], scale: scale.map((s, i) => s * parent.scale[i]) };
    const kind = kindOf(o);
    if (kind) {
      const item = {
        pointer,
        kind,
        object: o,
        id: o.id,
        name: o.name || o.id || o.template || pointer,
        template: o.template,
        tag: o.tag,
        pos,
        yaw: self.yaw,
        parent,
        box: footprint(o, kind, self.scale),
      };
      items.push(item);
      if (o.id) byId.set(o.id, item);
    } else if (o.id) {
      byId.set(o.id, { pointer, pos, yaw: self.yaw });
    }
    (Array.isArray(o.children) ? o.children : []).forEach((c, i) => visit(c, `${pointer}/children/${i}`, self));
  };
  (Array.isArray(doc.objects) ? doc.objects : []).forEach((o, i) => visit(o, `/objects/${escape(i)}`, root));

  // The hero's route: its own place, then each point its controller names, in order.
  const hero = items.find((i) => i.kind === 'hero');
  const route = [];
  const player = hero && hero.object.set && hero.object.set.PlayerController;
  if (hero && player && Array.isArray(player.path)) {
    route.push({ pos: hero.pos });
    let stop = 0;
    player.path.forEach((ref, pathIndex) => {
      const target = typeof ref === 'string' && ref.startsWith('#') ? byId.get(ref.slice(1).split('/')[0]) : null;
      if (!target) return;
      const isStop = target.kind === 'stop';
      route.push({ pos: target.pos, stop: isStop ? ++stop : 0, item: target, pathIndex });
      if (isStop) target.stopNumber = stop;
    });
  }
  return { items, route, hero };
}

// The local position an object needs so that it lands at world (x, z), keeping its height.
export function localFor(item, x, z) {
  const p = item.parent;
  const a = (p.yaw * Math.PI) / 180;
  const dx = x - p.pos[0], dz = z - p.pos[2];
  const lx = dx * Math.cos(a) - dz * Math.sin(a);
  const lz = dx * Math.sin(a) + dz * Math.cos(a);
  const local = vec(item.object.position, [0, 0, 0]);
  return [lx / p.scale[0], local[1], lz / p.scale[2]];
}

// Where a new point of the path at world (x, z) goes in the hero's path: after the route point
// that starts the leg nearest to it (the end when the route has no leg).
export function pathSlot(level, x, z) {
  const r = level.route;
  let best = r.length ? r[r.length - 1] : null, bestD = Infinity;
  let past = false;  // beyond the route's last point: it goes after it
  for (let k = 0; k + 1 < r.length; k++) {
    const [ax, az] = [r[k].pos[0], r[k].pos[2]], [bx, bz] = [r[k + 1].pos[0], r[k + 1].pos[2]];
    const len2 = (bx - ax) ** 2 + (bz - az) ** 2 || 1;
    const t = Math.max(0, Math.min(1, ((x - ax) * (bx - ax) + (z - az) * (bz - az)) / len2));
    const d = Math.hypot(x - (ax + t * (bx - ax)), z - (az + t * (bz - az)));
    if (d < bestD) [best, bestD, past] = [r[k], d, t === 1 && k + 2 === r.length];
  }
  if (past) best = r[r.length - 1];
  return best && best.pathIndex !== undefined ? best.pathIndex + 1 : 0;
}

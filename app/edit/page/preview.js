// What the player sees at each stop: the level's boxes, characters and props drawn through the main
// camera as it stands when the stop's buttons appear, on the portrait canvas, with the part of it
// the HUD leaves free (the staging safe area) outlined. The camera and the safe area come from a
// headless play of the saved level (GET /api/stops); the objects are the page's, edits included.
import { KINDS } from './level.js';

// three.js, served by the editor from its own build folder (tools/edit-deps installs it), is loaded
// when the preview starts: without it the rest of the page still works.
let THREE = null;

const CHARACTER = { hero: true, enemy: true, hostage: true };
const vec = (v, d) => (Array.isArray(v) && v.length === 3 && v.every((n) => typeof n === 'number') ? v : d);
const component = (o, type) => (Array.isArray(o.components) ? o.components : []).find((c) => c && c.type === type);

// The world scale of an item: its parent's times its own.
const worldScale = (it) => vec(it.object.scale, [1, 1, 1]).map((s, i) => s * it.parent.scale[i]);

function meshOf(it) {
  const kind = KINDS[it.kind];
  const mesh = component(it.object, 'MeshRenderer');
  const color = (mesh && mesh.material && mesh.material.color) || (kind && kind.color) || '#888888';
  const material = new THREE.MeshLambertMaterial({ color });
  const at = new THREE.Vector3(...it.pos);
  const yaw = (it.yaw * Math.PI) / 180;
  if (CHARACTER[it.kind]) {
    const body = new THREE.Mesh(new THREE.CapsuleGeometry(0.35, 1.1, 4, 12), material);
    body.position.set(at.x, at.y + 0.9, at.z);
    return body;
  }
  const box = component(it.object, 'BoxCollider');
  const shape = mesh && mesh.shape;
  if (!box && !shape && it.kind !== 'prop') return null;
  const scale = worldScale(it);
  const size = vec(box && box.size, [1, 1, 1]).map((n, i) => n * scale[i]);
  const centre = vec(box && box.center, [0, 0, 0]).map((n, i) => n * scale[i]);
  let geometry;
  if (shape === 'sphere') geometry = new THREE.SphereGeometry(0.5 * Math.max(...size), 16, 12);
  else if (shape === 'capsule') geometry = new THREE.CapsuleGeometry(0.5 * Math.max(size[0], size[2]), Math.max(size[1] - size[0], 0.01), 4, 12);
  else geometry = new THREE.BoxGeometry(...size);
  const m = new THREE.Mesh(geometry, material);
  // The collider's centre turns with the object about the vertical, as the map draws it.
  m.position.set(
    at.x + centre[0] * Math.cos(yaw) + centre[2] * Math.sin(yaw),
    at.y + centre[1],
    at.z - centre[0] * Math.sin(yaw) + centre[2] * Math.cos(yaw),
  );
  m.rotation.y = yaw;
  return m;
}

// The safe area over the picture: the rest dimmed, its edge outlined. `area` is [minX, minY, maxX,
// maxY] in canvas units, y up from the bottom left.
function drawArea(overlay, canvasSize, area) {
  const g = overlay.getContext('2d');
  const { width: w, height: h } = overlay;
  g.clearRect(0, 0, w, h);
  if (!area) return;
  const sx = w / canvasSize[0], sy = h / canvasSize[1];
  const x = area[0] * sx, y = h - area[3] * sy, rw = (area[2] - area[0]) * sx, rh = (area[3] - area[1]) * sy;
  g.fillStyle = 'rgba(0, 0, 0, 0.35)';
  g.fillRect(0, 0, w, h);
  g.clearRect(x, y, rw, rh);
  g.strokeStyle = '#ffeb3b';
  g.lineWidth = 2;
  g.setLineDash([6, 4]);
  g.strokeRect(x + 1, y + 1, rw - 2, rh - 2);
  g.fillStyle = '#ffeb3b';
  g.font = '12px sans-serif';
  g.fillText('safe area', x + 6, y + 16);
}

// What the right answer acts on, where the player sees it: green when in the safe area and in
// sight, red when the HUD covers it, it is behind the camera or scenery hides it.
function drawActedOn(overlay, canvasSize, actedOn) {
  const g = overlay.getContext('2d');
  const sx = overlay.width / canvasSize[0], sy = overlay.height / canvasSize[1];
  g.setLineDash([]);
  g.font = '11px sans-serif';
  for (const a of actedOn || []) {
    if (!a.inFront || !Array.isArray(a.canvas)) continue;
    const seen = a.inSafeArea && !a.hiddenBy;
    const x = a.canvas[0] * sx, y = overlay.height - a.canvas[1] * sy;
    g.strokeStyle = g.fillStyle = seen ? '#00e676' : '#ff1744';
    g.lineWidth = 2;
    g.beginPath();
    g.arc(x, y, 7, 0, 2 * Math.PI);
    g.stroke();
    g.fillText(a.name + (a.hiddenBy ? ` (behind ${a.hiddenBy})` : seen ? '' : ' (off the safe area)'), x + 10, y + 4);
  }
}

async function stopViews(index) {
  try {
    const res = await fetch(`/api/stops?scene=${encodeURIComponent(index)}`, { credentials: 'same-origin' });
    const data = await res.json().catch(() => ({ error: `unexpected answer (${res.status})` }));
    return { ok: res.ok, data };
  } catch (e) {
    return { ok: false, data: { error: 'the editor server does not answer (was it stopped?)' } };
  }
}

export class StopPreview {
  constructor(pane) {
    this.pane = pane;
    this.canvas = pane.querySelector('#preview');
    this.overlay = pane.querySelector('#preview-area');
    this.buttons = pane.querySelector('#preview-stops');
    this.note = pane.querySelector('#preview-note');
    this.level = null;
    this.views = null;  // the last answer of /api/stops
    this.key = '';  // scene and file version the views were played from
    this.stop = 1;
    this.run = 0;
    this.renderer = null;
    this.ready = import('/three/three.module.js').then(
      (three) => {
        THREE = three;
        try {
          this.renderer = new THREE.WebGLRenderer({ canvas: this.canvas, antialias: true, preserveDrawingBuffer: true });
        } catch (e) {
          this.say(`No 3D preview: this browser gives the page no WebGL (${e.message}).`, true);
        }
      },
      () => this.say('No 3D preview: the editor serves no three.js (tools/edit-deps installs it).', true),
    );
    pane.querySelector('#preview-replay').addEventListener('click', () => this.fetch(true));
  }

  say(text, error) {
    this.note.textContent = text;
    this.note.classList.toggle('error', !!error);
  }

  // The level as the page has it now; `scene` is its build entry, `version` the saved file's.
  setLevel(scene, level, version) {
    this.level = level;
    this.scene = scene;
    const key = scene ? `${scene.index}@${version}` : '';
    if (key !== this.key) {
      this.key = key;
      this.fetch(false);
    } else this.queueDraw();
  }

  // A drag changes the level every pointer move: one picture a display frame is enough.
  queueDraw() {
    if (this.queued) return;
    this.queued = true;
    requestAnimationFrame(() => {
      this.queued = false;
      this.draw();
    });
  }

  // Shows the stop a map selection names (a stop marker of the hero's path).
  showItem(it) {
    if (it && it.kind === 'stop' && it.stopNumber && it.stopNumber !== this.stop) {
      this.stop = it.stopNumber;
      this.draw();
    }
  }

  async fetch(again) {
    const run = ++this.run;
    this.views = null;
    this.renderButtons();
    if (!this.scene) return this.draw();
    if (this.scene.index < 1) {
      this.say('The boot scene has no stops: pick a level.');
      return this.draw();
    }
    await this.ready;
    if (!this.renderer || run !== this.run) return;  // no preview, or a newer scene or save asked since
    this.say(again ? 'playing the saved level again...' : 'playing the saved level to find the camera at each stop...');
    const res = await stopViews(this.scene.index);
    if (run !== this.run) return;
    if (!res.ok) {
      this.say(res.data.error || 'the play failed', true);
      return this.draw();
    }
    this.views = res.data;
    if (!this.views.stops.some((s) => s.stop === this.stop)) this.stop = this.views.stops.length ? this.views.stops[0].stop : 1;
    this.renderButtons();
    this.draw();
  }

  renderButtons() {
    this.buttons.replaceChildren();
    for (const s of (this.views && this.views.stops) || []) {
      const b = document.createElement('button');
      b.textContent = `stop ${s.stop}`;
      b.dataset.stop = s.stop;
      b.classList.toggle('selected', s.stop === this.stop);
      b.addEventListener('click', () => {
        this.stop = s.stop;
        this.draw();
      });
      this.buttons.append(b);
    }
  }

  draw() {
    for (const b of this.buttons.children) b.classList.toggle('selected', Number(b.dataset.stop) === this.stop);
    const view = this.views && this.views.stops.find((s) => s.stop === this.stop);
    this.pane.dataset.stop = view ? view.stop : '';
    if (!this.renderer || !this.level) return;
    const scene = new THREE.Scene();
    scene.background = new THREE.Color('#b3e5fc');
    scene.add(new THREE.HemisphereLight('#ffffff', '#8d6e63', 2.2));
    const sun = new THREE.DirectionalLight('#ffffff', 1.2);
    sun.position.set(-3, 10, -4);
    scene.add(sun);
    // The hero stands where the play had brought it; the rest stand where the page has them.
    const hero = view && (view.characters || []).find((c) => c.kind === 'hero');
    for (const it of this.level.items) {
      if (it.kind === 'stop' || it.kind === 'waypoint' || it.kind === 'camera') continue;
      const m = meshOf(it.kind === 'hero' && hero ? { ...it, pos: hero.position } : it);
      if (m) scene.add(m);
    }
    const canvasSize = (this.views && this.views.canvas) || [1080, 1920];
    const width = this.canvas.clientWidth || 270;
    const height = Math.round((width * canvasSize[1]) / canvasSize[0]);
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.renderer.setSize(width, height, false);
    this.overlay.width = this.canvas.width;
    this.overlay.height = this.canvas.height;
    const camera = new THREE.Camera();
    if (view && view.camera && Array.isArray(view.camera.viewProjection)) {
      // The game's own matrix takes world points straight to clip space, so the camera itself
      // stands at the origin unturned.
      camera.projectionMatrix.fromArray(view.camera.viewProjection);
      camera.projectionMatrixInverse.copy(camera.projectionMatrix).invert();
      this.say(`stop ${view.stop}: the main camera at frame ${view.frame} of the saved level's play` +
        (view.area ? '; outlined: the safe area, what no HUD covers; ringed: what the right answer acts on' : '; this level has no HUD to leave a safe area'));
    } else {
      this.renderer.clear();
      drawArea(this.overlay, canvasSize, null);
      if (this.views) this.say(this.views.stops.length ? `no camera at stop ${this.stop}` : 'the right answers reach no stop of this level', !this.views.stops.length);
      return;
    }
    this.renderer.render(scene, camera);
    drawArea(this.overlay, canvasSize, view.area);
    drawActedOn(this.overlay, canvasSize, view.actedOn);
    for (const o of scene.children) {
      if (o.geometry) o.geometry.dispose();
      if (o.material) o.material.dispose();
    }
  }
}

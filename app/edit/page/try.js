// Try: plays the saved level on the server (verify, or one run with chosen answers), shows the
// run log as a timeline and replays the trace over the map, scrubbable.
import { call } from './api.js';
import { renderTimeline } from './timeline.js';

const COLORS = { hero: '#1e88e5', enemy: '#d81b60', hostage: '#43a047' };
const REACH = 80;  // metres of the camera's view drawn when it looks above the horizon

// Inverse of a 4x4 matrix given column by column; null when singular.
export function invert4(m) {
  const a = (c, r) => m[c * 4 + r];
  const inv = new Array(16);
  for (let c = 0; c < 4; c++)
    for (let r = 0; r < 4; r++) {
      // Minor of row c, column r: its cofactor is the inverse at row r, column c.
      const rows = [0, 1, 2, 3].filter((k) => k !== c), cols = [0, 1, 2, 3].filter((k) => k !== r);
      const d = (i, j) => a(cols[j], rows[i]);
      const det3 = d(0, 0) * (d(1, 1) * d(2, 2) - d(1, 2) * d(2, 1)) - d(0, 1) * (d(1, 0) * d(2, 2) - d(1, 2) * d(2, 0)) +
        d(0, 2) * (d(1, 0) * d(2, 1) - d(1, 1) * d(2, 0));
      inv[c * 4 + r] = ((r + c) % 2 ? -1 : 1) * det3;
    }
  let det = 0;
  for (let k = 0; k < 4; k++) det += a(k, 0) * inv[0 * 4 + k];
  if (!det || !Number.isFinite(det)) return null;
  return inv.map((v) => v / det);
}

function unproject(inv, x, y, z) {
  const v = [0, 0, 0, 0];
  for (let r = 0; r < 4; r++) v[r] = inv[r] * x + inv[4 + r] * y + inv[8 + r] * z + inv[12 + r];
  return [v[0] / v[3], v[1] / v[3], v[2] / v[3]];
}

// Where the canvas's corners meet the ground (y = 0), seen from above: the camera's view.
export function viewOnGround(matrix) {
  const inv = Array.isArray(matrix) && matrix.length === 16 ? invert4(matrix) : null;
  if (!inv) return null;
  return [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([x, y]) => {
    const near = unproject(inv, x, y, -1), far = unproject(inv, x, y, 1);
    const dir = far.map((v, k) => v - near[k]);
    const len = Math.hypot(...dir) || 1;
    const t = dir[1] < 0 && near[1] > 0 ? -near[1] / dir[1] : Infinity;
    const s = Math.min(t, REACH / len);
    return [near[0] + dir[0] * s, near[2] + dir[2] * s];
  });
}

function parseAnswers(text) {
  const answers = {};
  for (const pair of text.split(',').map((s) => s.trim()).filter(Boolean)) {
    const m = pair.match(/^(\d+):(\d+)$/);
    if (!m) return null;
    answers[m[1]] = Number(m[2]);
  }
  return answers;
}

// The right answers with stop `stop` answered `option` instead.
export function withAnswer(right, stop, option) {
  const pairs = right.split(',').filter(Boolean).filter((p) => p.split(':')[0] !== stop);
  pairs.push(`${stop}:${option}`);
  return pairs.sort((a, b) => Number(a.split(':')[0]) - Number(b.split(':')[0])).join(',');
}

function el(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

export class TryPanel {
  // `scene()`: the open level ({ index, name }) or null; `dirty()`: unsaved edits.
  constructor(root, map, { scene, dirty }) {
    this.map = map;
    this.scene = scene;
    this.dirty = dirty;
    this.trace = [];
    this.index = 0;
    this.timer = 0;
    this.drawn = '';
    this.mode = el('select', { id: 'try-mode', title: 'verify: every answer of the level; run: one play' },
      el('option', { value: 'run', textContent: 'run' }), el('option', { value: 'verify', textContent: 'verify' }));
    this.policy = el('select', { id: 'try-policy', title: 'who taps at stops the answers do not list' },
      ...['correct', 'wrong', 'random', 'timeout'].map((p) => el('option', { value: p, textContent: p })));
    this.answers = el('input', { id: 'try-answers', placeholder: 'answers 1:2,2:3', title: 'stop:option pairs, from 1' });
    this.button = el('button', { id: 'try-run', textContent: 'Try' });
    this.status = el('p', { id: 'try-status', className: 'hint', textContent: 'Plays the saved files of this level.' });
    this.report = el('pre', { id: 'try-report', hidden: true });
    this.timeline = el('div', { id: 'timeline' });
    this.scrub = el('input', { id: 'try-scrub', type: 'range', min: 0, max: 0, value: 0, disabled: true });
    this.play = el('button', { id: 'try-play', textContent: '▶', disabled: true, title: 'replay the trace' });
    this.frameLabel = el('span', { id: 'try-frame' });
    this.log = el('details', {}, el('summary', { textContent: 'run output' }), el('pre', { id: 'try-log' }));
    this.log.hidden = true;
    root.append(
      el('div', { className: 'try-row' }, this.mode, this.policy, this.button),
      el('div', { className: 'try-row' }, this.answers),
      this.status, this.report,
      el('div', { className: 'try-row' }, this.play, this.scrub, this.frameLabel),
      this.timeline, this.log);
    this.mode.addEventListener('change', () => {
      this.policy.disabled = this.answers.disabled = this.mode.value === 'verify';
    });
    this.button.addEventListener('click', () => this.run());
    this.scrub.addEventListener('input', () => this.show(Number(this.scrub.value)));
    this.play.addEventListener('click', () => this.toggle());
    this.overlay = el('canvas', { id: 'trace-overlay' });
    map.canvas.after(this.overlay);
    const loop = () => {
      this.paint();
      requestAnimationFrame(loop);
    };
    requestAnimationFrame(loop);
  }

  async run() {
    const scene = this.scene();
    if (!scene || scene.index < 1) {
      this.say('Open a level first (the boot scene is not played).', true);
      return;
    }
    const body = { scene: scene.index, mode: this.mode.value };
    if (body.mode === 'run') {
      const answers = parseAnswers(this.answers.value);
      if (!answers) {
        this.say('Answers are stop:option pairs of whole numbers from 1, like 1:2,2:3.', true);
        this.answers.classList.add('invalid');
        return;
      }
      this.answers.classList.remove('invalid');
      body.policy = this.policy.value;
      body.answers = answers;
    }
    this.stop();
    this.button.disabled = true;
    this.say(`${body.mode === 'verify' ? 'verifying' : 'playing'} ${scene.name}...` +
      (this.dirty() ? ' (the saved files: your unsaved changes are not played)' : ''));
    const res = await call('POST', '/api/try', body);
    this.button.disabled = false;
    if (!res.ok) {
      this.say(res.data.error || 'the try failed', true);
      return;
    }
    this.result(res.data, scene);
  }

  result(data, scene) {
    const failed = data.timedOut || data.exitStatus !== 0;
    this.report.hidden = data.mode !== 'verify';
    this.showReport(data.report || '');
    this.timeline.hidden = this.scrub.parentElement.hidden = data.mode === 'verify';
    this.log.hidden = data.mode !== 'run';
    this.log.querySelector('pre').textContent = data.log || '';
    const events = data.events || [];
    // The boot scene's frames before the level say nothing about this map.
    this.trace = (data.trace || []).filter((f) => f.scene === scene.name);
    const end = events.find((e) => e.kind === 'level');
    if (data.mode === 'verify') this.say(data.error || (failed ? `verify finds faults in ${scene.name}` : `${scene.name} verifies`), failed);
    else this.say(data.error || (end ? `${scene.name}: level ${end.result} at frame ${end.frame}` : `${scene.name}: no result in the run`), failed || !end || end.result !== 'won');
    const last = this.trace.length ? this.trace[this.trace.length - 1].frame : 0;
    this.line = renderTimeline(this.timeline, events, last, (frame) => this.seek(frame));
    this.scrub.max = Math.max(0, this.trace.length - 1);
    this.scrub.disabled = this.play.disabled = !this.trace.length;
    this.show(0);
  }

  // Each play of the report replays as a run with its answers, on a click.
  showReport(text) {
    this.report.replaceChildren();
    const right = (text.match(/right answers ([\d:,]+)/) || [])[1] || '';
    for (const line of text.split('\n')) {
      const span = el('span', { textContent: line + '\n' });
      const wrong = line.match(/^\s+stop (\d+) option (\d+)\b/);
      const answers = /right answers/.test(line) ? right : wrong ? withAnswer(right, wrong[1], wrong[2]) : '';
      if (answers && /^[\d:,]+$/.test(answers)) {
        span.className = 'replayable';
        span.title = `run with answers ${answers}`;
        span.addEventListener('click', () => {
          this.mode.value = 'run';
          this.mode.dispatchEvent(new Event('change'));
          this.answers.value = answers;
          this.run();
        });
      }
      this.report.append(span);
    }
  }

  say(text, error) {
    this.status.textContent = text;
    this.status.classList.toggle('error', !!error);
  }

  // The trace frame at or just before `frame`.
  seek(frame) {
    let k = 0;
    while (k + 1 < this.trace.length && this.trace[k + 1].frame <= frame) k++;
    this.show(k);
  }

  show(k) {
    this.index = Math.max(0, Math.min(k, this.trace.length - 1));
    this.scrub.value = String(this.index);
    const f = this.trace[this.index];
    this.frameLabel.textContent = f ? `frame ${f.frame}` : '';
    if (this.line) this.line.at(f ? f.frame : 0);
  }

  toggle() {
    if (this.timer) return this.stop();
    if (this.index >= this.trace.length - 1) this.show(0);
    this.play.textContent = '❚❚';
    // At the game's own speed, whatever frames the trace kept.
    const from = this.trace[this.index].frame, start = performance.now();
    this.timer = setInterval(() => {
      const frame = from + ((performance.now() - start) / 1000) * 60;
      let k = this.index;
      while (k + 1 < this.trace.length && this.trace[k + 1].frame <= frame) k++;
      this.show(k);
      if (k >= this.trace.length - 1) this.stop();
    }, 16);
  }

  stop() {
    clearInterval(this.timer);
    this.timer = 0;
    this.play.textContent = '▶';
  }

  // Redrawn when the frame or the map's view changes, so pans and zooms keep the replay in place.
  paint() {
    const c = this.overlay, map = this.map;
    const r = map.canvas.getBoundingClientRect();
    const key = `${this.index}|${this.trace.length}|${map.view.cx}|${map.view.cz}|${map.view.scale}|${r.width}|${r.height}`;
    if (key === this.drawn) return;
    this.drawn = key;
    const dpr = window.devicePixelRatio || 1;
    c.width = Math.round(r.width * dpr);
    c.height = Math.round(r.height * dpr);
    const ctx = c.getContext('2d');
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.clearRect(0, 0, r.width, r.height);
    const f = this.trace[this.index];
    if (!f) return;
    // The level as written fades back, so the replay's bodies stand out from its markers.
    ctx.fillStyle = 'rgba(238, 241, 245, 0.55)';
    ctx.fillRect(0, 0, r.width, r.height);
    const at = (p) => map.toScreen(p[0], p[2]);
    if (f.camera) {
      const ground = viewOnGround(f.camera.viewProjection);
      if (ground) {
        ctx.beginPath();
        ground.forEach(([x, z], k) => (k ? ctx.lineTo : ctx.moveTo).call(ctx, ...map.toScreen(x, z)));
        ctx.closePath();
        ctx.fillStyle = 'rgba(55, 71, 79, 0.12)';
        ctx.strokeStyle = 'rgba(55, 71, 79, 0.6)';
        ctx.fill();
        ctx.stroke();
      }
      const [x, y] = at(f.camera.position);
      ctx.fillStyle = '#37474f';
      ctx.fillRect(x - 5, y - 5, 10, 10);
    }
    // The hero's way so far.
    ctx.beginPath();
    let drawn = 0;
    for (let k = 0; k <= this.index; k++) {
      const hero = (this.trace[k].characters || []).find((ch) => ch.kind === 'hero');
      if (!hero) continue;
      const [x, y] = at(hero.position);
      (drawn++ ? ctx.lineTo : ctx.moveTo).call(ctx, x, y);
    }
    ctx.strokeStyle = 'rgba(30, 136, 229, 0.5)';
    ctx.lineWidth = 2;
    ctx.stroke();
    ctx.lineWidth = 1;
    for (const p of f.props || []) {
      const [x, y] = at(p.position);
      ctx.fillStyle = '#fb8c00';
      ctx.fillRect(x - 4, y - 4, 8, 8);
    }
    for (const ch of f.characters || []) {
      ctx.fillStyle = COLORS[ch.kind] || '#546e7a';
      for (const piece of ch.ragdoll || []) {
        const [x, y] = at(piece.position);
        ctx.fillRect(x - 2, y - 2, 4, 4);
      }
      const [x, y] = at(ch.position);
      ctx.beginPath();
      ctx.arc(x, y, 7, 0, 2 * Math.PI);
      ctx.globalAlpha = ch.ragdoll ? 0.45 : 1;
      ctx.fill();
      ctx.globalAlpha = 1;
      ctx.strokeStyle = '#fff';
      ctx.lineWidth = 2;
      ctx.stroke();
      ctx.lineWidth = 1;
      if (map.view.scale >= 8) {
        ctx.fillStyle = '#263238';
        ctx.font = '11px system-ui, sans-serif';
        ctx.fillText(ch.name, x + 9, y + 12);
      }
    }
    for (const p of f.powers || []) {
      const [x, y] = at(p.position);
      ctx.beginPath();
      ctx.arc(x, y, 3, 0, 2 * Math.PI);
      ctx.fillStyle = p.tag === 'Power' ? '#fdd835' : '#212121';
      ctx.fill();
    }
  }
}

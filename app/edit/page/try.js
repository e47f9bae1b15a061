// Try: plays the saved level on the server (verify, or one run with chosen answers), shows the
// run log as a timeline and replays the trace over the map, scrubbable.
import { call } from './api.js';
import { renderTimeline } from './timeline.js';
import { paintTrace } from './trace.js';

// "1:2, 2:3" as {"1": 2, "2": 3}; null when it is not stop:option pairs.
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
    paintTrace(ctx, map, this.trace, this.index, r);
  }
}

// The run log of a try as a timeline: one mark per fact a designer follows, placed by frame.
const FACTS = {
  scene: { label: 'scene', color: '#78909c' },
  stop: { label: 'stop', color: '#e53935' },
  select: { label: 'choice', color: '#8e24aa' },
  power: { label: 'power', color: '#1e88e5' },
  death: { label: 'death', color: '#212121' },
  hostage: { label: 'hostage', color: '#43a047' },
  prop: { label: 'prop', color: '#fb8c00' },
  level: { label: 'result', color: '#00897b' },
};
const PROP_KINDS = new Set(['explode', 'loose', 'fall', 'drop', 'demolish']);
// What the run log says that a timeline leaves out: plumbing, not play.
const QUIET = new Set(['spawn', 'destroy', 'call', 'log', 'shake']);

export function factOf(e) {
  if (FACTS[e.kind]) return e.kind;
  if (PROP_KINDS.has(e.kind)) return 'prop';
  if (QUIET.has(e.kind)) return null;
  return 'power';  // the powers' own lines, whatever the game names them
}

export function describe(e) {
  switch (e.kind) {
    case 'scene': return `scene ${e.name ?? ''} loaded`;
    case 'stop': return `stop ${e.stop}`;
    case 'select':
      return `stop ${e.stop}: option ${e.option} ${e.correct ? 'right' : 'wrong'}` +
        (e.timedOut ? ' (timed out)' : '') + (e.clip ? `, clip ${e.clip}` : '');
    case 'death': return `${e.object} (${e.tag}) dies: ${e.cause}`;
    case 'hostage': return `hostage ${e.object} ${e.state}`;
    case 'power': return `${e.power} by ${e.object}` + (e.target && e.target !== 'void' ? ` at ${e.target}` : '');
    case 'level': return `level ${e.result}` + (e.seconds !== undefined ? ` after ${Number(e.seconds).toFixed(1)} s` : '') +
      (e.stops !== undefined ? `, stops ${e.stopsPassed ?? '?'}/${e.stops}` : '');
    default: {
      const rest = Object.entries(e).filter(([k]) => k !== 'frame' && k !== 'kind').map(([k, v]) => `${k} ${typeof v === 'object' ? JSON.stringify(v) : v}`);
      return [e.kind, ...rest].join(' ');
    }
  }
}

// Draws into `root`; `onPick(frame)` when a mark or a line is clicked.
export function renderTimeline(root, events, lastFrame, onPick) {
  root.replaceChildren();
  const shown = events.filter((e) => factOf(e));
  const end = Math.max(1, lastFrame, ...shown.map((e) => e.frame || 0));
  const strip = document.createElement('div');
  strip.className = 'timeline-strip';
  const cursor = document.createElement('div');
  cursor.className = 'timeline-cursor';
  strip.append(cursor);
  const list = document.createElement('ol');
  list.className = 'timeline-list';
  for (const e of shown) {
    const fact = FACTS[factOf(e)];
    const mark = document.createElement('button');
    mark.className = 'timeline-mark';
    mark.style.left = `${(100 * (e.frame || 0)) / end}%`;
    mark.style.background = fact.color;
    mark.title = `frame ${e.frame}: ${describe(e)}`;
    mark.addEventListener('click', () => onPick(e.frame || 0));
    strip.append(mark);
    const li = document.createElement('li');
    li.dataset.kind = e.kind;
    li.dataset.frame = e.frame || 0;
    const tag = document.createElement('span');
    tag.className = 'timeline-fact';
    tag.style.borderColor = fact.color;
    tag.textContent = fact.label;
    const frame = document.createElement('code');
    frame.textContent = String(e.frame);
    li.append(frame, tag, document.createTextNode(describe(e)));
    li.addEventListener('click', () => onPick(e.frame || 0));
    list.append(li);
  }
  root.append(strip, list);
  return {
    // The cursor follows the replay; lines up to it are the past.
    at(frameNumber) {
      cursor.style.left = `${(100 * frameNumber) / end}%`;
      for (const li of list.children) li.classList.toggle('past', Number(li.dataset.frame) <= frameNumber);
    },
  };
}

// A try's trace over the map: the bodies, ragdolls, props and shots of one frame, the hero's way
// so far and what of the ground the camera sees.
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

// Frame `index` of `trace` onto `ctx`, a canvas the size `r` of the map's.
export function paintTrace(ctx, map, trace, index, r) {
const f = trace[index];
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
  for (let k = 0; k <= index; k++) {
    const hero = (trace[k].characters || []).find((ch) => ch.kind === 'hero');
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

// The editor server's API. Every call is same-origin, so the token's cookie goes with it.
export async function call(method, url, body) {
  const init = { method, credentials: 'same-origin', headers: {} };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  let res;
  try {
    res = await fetch(url, init);
  } catch (e) {
    return { status: 0, ok: false, data: { error: 'the editor server does not answer (was it stopped?)' } };
  }
  let data = {};
  try {
    data = await res.json();
  } catch (e) {
    data = { error: `unexpected answer (${res.status})` };
  }
  return { status: res.status, ok: res.ok, data };
}

// A list of {pointer, value} or {pointer, remove: true}, or a Map of pointer -> value.
const asEdits = (edits) => (Array.isArray(edits) ? edits : [...edits].map(([pointer, value]) => ({ pointer, value })));

export const api = {
  scenes: () => call('GET', '/api/scenes'),
  read: (path) => call('GET', '/api/file?path=' + encodeURIComponent(path)),
  write: (path, version, edits) => call('POST', '/api/file', { path, version, edits: asEdits(edits) }),
  check: (path, edits) => call('POST', '/api/check', { path, edits: asEdits(edits) }),
  versions: () => call('GET', '/api/versions'),
  sceneOp: (op, body) => call('POST', `/api/scenes/${op}`, body),
  saveFiles: (files) => call('POST', '/api/files', { files }),
};

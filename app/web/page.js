// Starts the game in the page. `?policy=correct&levels=N&seed=S` lets the headless player play, as
// `run --policy` does; with `?play` the game is drawn on the canvas and taps play it (`play`), the
// headless player tapping too when a policy is given. The save lives in the browser's storage
// (IndexedDB) between visits.
const status = document.getElementById("status");
const notice = document.getElementById("notice");
const say = (line) => {
  status.textContent += line + "\n";
  console.log(line);
};

const query = new URLSearchParams(location.search);
const wholeNumber = (name, fallback) => {
  const text = query.get(name);
  return text !== null && /^[0-9]{1,6}$/.test(text) ? text : fallback;
};
const policies = ["correct", "wrong", "random", "timeout"];
const policy = policies.includes(query.get("policy")) ? query.get("policy") : "correct";
const playing = query.has("play");
const args = [playing ? "play" : "run", "--levels", wholeNumber("levels", "1"), "--seed", wholeNumber("seed", "1"),
              "--content", "/content", "--data-dir", "/save"];
if (!playing || query.has("policy")) args.push("--policy", policy);
// The headless player's taps land on the same frames as the desktop window's.
if (playing && query.has("policy")) args.push("--fixed-step");
const frames = wholeNumber("frames", null);  // stop after that many frames, the last one left shown
if (playing && frames !== null) args.push("--frames", frames, "--screenshot", "/shot.png");
if (playing && query.has("stats")) args.push("--stats");  // frame times, said when the run ends
if (query.has("verbose")) args.push("--verbose");  // the engine's info lines too
document.body.dataset.mode = playing ? "play" : "run";
const scene = wholeNumber("scene", null);
if (scene !== null) args.push("--scene", scene);

let kept = true;  // whether the save reaches the browser's storage
let storing = null;  // one store at a time; a later ask waits for it and stores again
let failing = false;  // a store that keeps failing (a full disk) is said once, until one works again
const storeOnce = () =>
  new Promise((resolve) => {
    FS.syncfs(false, (error) => {
      if (error && !failing) say("the save could not be stored: " + error);
      failing = Boolean(error);
      resolve();
    });
  });
const storeSave = () => {
  if (!kept) return Promise.resolve();
  storing = (storing ?? Promise.resolve()).then(storeOnce);
  return storing;
};

window.Module = {
  arguments: args,
  canvas: document.getElementById("canvas"),
  print: say,
  printErr: say,
  preRun: [() => {
    FS.mkdir("/save");
    const cannotKeep = () => {
      kept = false;
      notice.textContent = "Progress will not be kept: this browser does not let the page store it.";
      notice.hidden = false;
    };
    // With no IndexedDB at all (or one a browser forbids even looking at) the store would end the
    // runtime: the save stays in memory instead.
    let storage = null;
    try {
      storage = window.indexedDB;
    } catch {}
    if (!storage) cannotKeep();
    else {
      FS.mount(IDBFS, {}, "/save");
      Module.addRunDependency("save");
      FS.syncfs(true, (error) => {
        if (error) cannotKeep();
        Module.removeRunDependency("save");
      });
    }
    // A window's run may never end (the player closes the tab): its save is stored as it goes.
    if (playing) setInterval(storeSave, 3000);
  }],
  // The game's sound: browsers start it on a gesture only, so it is started on each one until it
  // runs (a touch's end and a click count where a touch's start may not); its state is said.
  onAudioContext: (context) => {
    const tell = () => say("sound " + context.state);
    tell();
    context.addEventListener("statechange", tell);
    const start = () => {
      if (context.state === "suspended") context.resume();
    };
    for (const type of ["pointerup", "touchend", "click", "keydown"]) document.addEventListener(type, start, true);
  },
  // A runtime that breaks down shows its lines over the canvas, and the page's end is marked.
  onAbort: () => {
    document.body.dataset.mode = "run";
    document.body.dataset.exit = "aborted";
  },
  onExit: (code) => {
    if (document.body.dataset.exiting) return;  // said once, however the runtime ends
    document.body.dataset.exiting = "1";
    storeSave().then(() => {
      document.body.dataset.exit = String(code);
      say("exit " + code);
    });
  },
};

const script = document.createElement("script");
script.src = "freezeframe.js";
document.body.appendChild(script);

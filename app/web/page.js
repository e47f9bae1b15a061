// Starts the game in the page. `?policy=correct&levels=N&seed=S` lets the headless player play, as
// `run --policy` does; the save lives in the browser's storage (IndexedDB) between visits.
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
const args = ["run", "--policy", policy, "--levels", wholeNumber("levels", "1"), "--seed", wholeNumber("seed", "1"),
              "--content", "/content", "--data-dir", "/save"];
const scene = wholeNumber("scene", null);
if (scene !== null) args.push("--scene", scene);

let kept = true;  // whether the save reaches the browser's storage
const storeSave = () =>
  new Promise((resolve) => {
    if (!kept) return resolve();
    FS.syncfs(false, (error) => {
      if (error) say("the save could not be stored: " + error);
      resolve();
    });
  });

window.Module = {
  arguments: args,
  canvas: document.getElementById("canvas"),
  print: say,
  printErr: say,
  preRun: [() => {
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    Module.addRunDependency("save");
    FS.syncfs(true, (error) => {
      if (error) {
        kept = false;
        notice.textContent = "Progress will not be kept: this browser does not let the page store it.";
        notice.hidden = false;
      }
      Module.removeRunDependency("save");
    });
  }],
  onExit: (code) => {
    storeSave().then(() => {
      document.body.dataset.exit = String(code);
      say("exit " + code);
    });
  },
};

const script = document.createElement("script");
script.src = "freezeframe.js";
document.body.appendChild(script);

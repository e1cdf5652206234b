// warm.js: a first visit's rehearsal in a worker, on the page's compiled module (web_game.h).
"use strict";
self.onmessage = (event) => {
  const { module, width, height } = event.data, started = performance.now();
  let over = false;
  const tell = (m) => {
    if (over) return;
    over = m.done !== undefined || m.failed !== undefined;
    self.postMessage(m);
    if (over) self.close();
  };
  if (typeof OffscreenCanvas !== "function") return tell({ failed: "no OffscreenCanvas" });
  const canvas = new OffscreenCanvas(Math.max(1, width | 0), Math.max(1, height | 0));
  self.Module = {
    tallorderWarm: { width: canvas.width, height: canvas.height },
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports).then((i) => receive(i, module)).catch((e) => tell({ failed: "" + e }));
      return {};
    },
    preRun: [() => { specialHTMLTargets["#canvas"] = canvas; }], // the game's canvas, by its name
    tallorderWarmProgress: (done) => tell({ progress: done }),
    tallorderWarmDone: () => tell({ done: performance.now() - started }),
    tallorderMessage: (text) => tell({ failed: text }),
    onAbort: (what) => tell({ failed: "" + what }),
    print: () => {},
    printErr: () => {},
  };
  try { importScripts("tallorder.js"); } catch (e) { tell({ failed: "" + e }); }
};

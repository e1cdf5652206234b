// warm.js: a first visit's rehearsal in a worker, beside the player's own start on the page.
// The page posts the game's compiled module (a module posted to a worker shares its compiled
// code: each function the rehearsal compiles as it first runs is compiled for the page too), and
// the size of the canvas. The worker runs the same game code on its own memory, draws the
// rehearsal's small pictures on an offscreen canvas, keeps its saves in its memory and tells the
// page how far it is, then ends.
//   in:  { module: WebAssembly.Module, width, height }
//   out: { progress: 0..1 }, then { done: milliseconds } or { failed: why }
"use strict";
self.onmessage = (event) => {
  const { module, width, height } = event.data;
  const started = performance.now();
  let over = false;
  const tell = (message) => {
    if (over) return;
    if (message.done !== undefined || message.failed !== undefined) over = true;
    self.postMessage(message);
    if (over) self.close();
  };
  if (typeof OffscreenCanvas !== "function") { tell({ failed: "no OffscreenCanvas in a worker" }); return; }
  const canvas = new OffscreenCanvas(Math.max(1, width | 0), Math.max(1, height | 0));
  self.Module = {
    tallorderWarm: { width: canvas.width, height: canvas.height },
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module))
        .catch((e) => tell({ failed: "instantiate: " + e }));
      return {};
    },
    // The game's canvas, by the name the game asks for: the offscreen one.
    preRun: [() => { specialHTMLTargets["#canvas"] = canvas; }],
    tallorderWarmProgress: (done) => tell({ progress: done }),
    tallorderWarmDone: () => tell({ done: performance.now() - started }),
    tallorderMessage: (text) => tell({ failed: text }),
    onAbort: (what) => tell({ failed: "stopped: " + what }),
    print: () => {},
    printErr: () => {},
  };
  try {
    importScripts("tallorder.js");
  } catch (e) {
    tell({ failed: "tallorder.js: " + e });
  }
};

// The page around the game: it checks that the browser can run the game, loads the module with a
// progress bar, waits for a tap (which lets the page start sound, go fullscreen and lock portrait),
// starts the game, and shows the end page when the game quits. It starts the module's script itself,
// and only in a browser that can run it.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  function show(pageId) {
    for (const id of ["loading", "problem", "ended"]) $(id).hidden = id !== pageId;
  }
  function problem(text) {
    $("problem-text").textContent = text;
    show("problem");
  }
  function progress(fraction, text) {
    const percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    $("progress").style.width = percent + "%";
    document.querySelector(".bar").setAttribute("aria-valuenow", String(percent));
    if (text) $("status").textContent = text;
  }

  // What stops the game before anything loads: no WebGL 2, or no shared memory for its threads (a page
  // served without cross-origin isolation).
  function whyNot() {
    const probe = document.createElement("canvas");
    if (!probe.getContext("webgl2"))
      return "This browser cannot draw the game: it needs WebGL 2, which is off or missing here. " +
             "Try another browser, or turn on hardware acceleration.";
    if (typeof SharedArrayBuffer === "undefined" || !self.crossOriginIsolated)
      return "This page was served without the isolation the game's threads need " +
             "(Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers).";
    if (typeof WebAssembly !== "object") return "This browser cannot run WebAssembly.";
    return "";
  }

  // The game's command line from the address (web/scenario.js): ?arg=--seed&arg=7 gives "--seed 7", and an
  // input script and a trace given there become files of the module.
  function gameArguments() {
    return window.lanerunnerScenario.prepare(Module);
  }

  // Reads a response's body counting bytes; total is the expected size when known.
  async function readCounting(response, total, onBytes) {
    if (!response.body || !response.body.getReader) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      onBytes(received, total);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    return bytes;
  }

  // The build writes the files' uncompressed sizes beside them: a compressed transfer's length says
  // nothing of the bytes the stream gives.
  async function expectedSizes() {
    try {
      const r = await fetch("lanerunner.sizes.json", { cache: "no-cache" });
      if (r.ok) return await r.json();
    } catch (e) { /* the bar then counts without a total */ }
    return {};
  }

  const reason = whyNot();
  if (reason) {
    problem(reason);
    return;
  }

  const sizesReady = expectedSizes();
  let started = false;

  function start() {
    if (started) return;
    started = true;
    const root = document.documentElement;
    // Fullscreen and the portrait lock are offers a browser may refuse; the game plays either way.
    if (root.requestFullscreen) root.requestFullscreen({ navigationUI: "hide" }).catch(() => {}).then(lockPortrait);
    else lockPortrait();
    show(null);
    canvas.focus();
    Module.callMain(gameArguments());
    resumeSound();
    // A main that returns without entering the frame loop has ended the game (a bad argument, no
    // WebGL context for SDL).
    if (!Module.lrLoopStarted) Module.lrGameEnded(1);
  }
  function lockPortrait() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock("portrait").catch(() => {});
  }
  // Sound starts only from a gesture: the tap that starts the game, and any later one if it was refused.
  function resumeSound() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === "suspended") context.resume().catch(() => {});
  }
  for (const kind of ["pointerdown", "touchend", "keydown"]) window.addEventListener(kind, resumeSound, true);

  window.Module = {
    canvas,
    noInitialRun: true,
    print: (line) => console.log(line),
    // The engine's log lines go to standard error, tagged: only its errors are the console's errors.
    printErr: (line) => (/^\[(error|exception)\]/.test(line) ? console.error(line) : console.log(line)),
    // The module's bytes are fetched here, so the bar can follow them.
    instantiateWasm(imports, receiveInstance) {
      (async () => {
        const sizes = await sizesReady;
        const response = await fetch("lanerunner.wasm");
        if (!response.ok) throw new Error("lanerunner.wasm: HTTP " + response.status);
        const bytes = await readCounting(response, sizes["lanerunner.wasm"] || 0, (got, total) =>
          progress(total ? got / total : 0.5, "Loading… " + (got / 1048576).toFixed(1) + " MB"));
        progress(1, "Starting…");
        const { instance, module } = await WebAssembly.instantiate(bytes, imports);
        receiveInstance(instance, module);
      })().catch((e) => problem("The game could not be loaded: " + e.message));
      return {};
    },
    onRuntimeInitialized() {
      progress(1, "");
      $("status").hidden = true;
      document.querySelector(".bar").hidden = true;
      const play = $("play");
      play.hidden = false;
      play.addEventListener("click", start, { once: true });
      play.focus();
    },
    onAbort: (what) => problem("The game stopped with an error: " + what),
    lrLoopStarted: false,
    lrGameEnded(status) {
      if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
      console.log("game ended with status " + status);
      show("ended");
    },
  };
  $("again").addEventListener("click", () => location.reload());

  const held = $("module-script").content.querySelector("script");
  const script = document.createElement("script");
  script.src = held.getAttribute("src");
  script.onerror = () => problem("The game could not be loaded (" + script.src + ").");
  document.body.appendChild(script);
})();

// Drives the web build as the command line drives the native one, from the address alone:
//   ?arg=--seed&arg=7&arg=--start&arg=main   the program's arguments, in order (as the page passes them)
//   &script=TEXT   an input script itself (its lines, URL-encoded): written to a file of the module's file
//                  system before the program starts, and given to it as --script FILE
//   &trace         the program writes its trace to a file; window.lanerunner.trace() returns the frames
//                  written so far, parsed (every finished frame: the trace is written through)
// The page calls lanerunnerScenario.prepare(Module) once the runtime is up and starts the program with the
// arguments it returns.
(function () {
  'use strict';
  const folder = '/scenario';
  const scriptFile = folder + '/script.txt';
  const traceFile = folder + '/trace.jsonl';

  // The program's arguments and the files to write before it starts, from a query string.
  function argumentsOf(query) {
    const params = new URLSearchParams(query);
    const args = params.getAll('arg');
    const files = {};
    if (params.has('script')) {
      const text = params.get('script');
      files[scriptFile] = text.endsWith('\n') ? text : text + '\n';
      args.push('--script', scriptFile);
    }
    if (params.has('trace')) args.push('--trace', traceFile);
    return { args, files };
  }

  function readTrace(Module) {
    let text;
    try {
      text = Module.FS.readFile(traceFile, { encoding: 'utf8' });
    } catch (error) {
      return [];
    }
    return text.split('\n').filter((line) => line.length > 0).map((line) => JSON.parse(line));
  }

  // Writes the files and returns the arguments; window.lanerunner.trace() reads this module's trace.
  function prepare(Module, query = window.location.search) {
    const { args, files } = argumentsOf(query);
    Module.FS.mkdirTree(folder);
    for (const [path, text] of Object.entries(files)) Module.FS.writeFile(path, text);
    const api = window.lanerunner || (window.lanerunner = {});
    api.trace = () => readTrace(Module);
    return args;
  }

  window.lanerunnerScenario = { argumentsOf, prepare, traceFile };
})();

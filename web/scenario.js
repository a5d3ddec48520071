// Drives the web build as the command line drives the native one: the address's query becomes the
// program's arguments, and the per-frame trace can be read back from the page.
//   ?seed=N&start=main&frames=N&tuning=KEY=VALUE&autoplay=N&autoplay-distance=D&size=WxH
//   &script=TEXT   the input script itself (its lines, URL-encoded); written to a file the program reads
//   &trace         the program writes its trace; window.lanerunner.trace() returns its frames (parsed)
// Only these names pass: an address someone sends cannot make the program write or read other files.
// Include it before the program's script and call lanerunnerScenario(Module) on the module object.
(function () {
  'use strict';
  const folder = '/scenario';
  const scriptFile = folder + '/script.txt';
  const traceFile = folder + '/trace.jsonl';
  const valued = ['seed', 'start', 'frames', 'tuning', 'autoplay', 'autoplay-distance', 'size'];

  // The program's arguments and the files to write first, from a query string. Unknown names are returned
  // so the page can say what it ignored.
  function argumentsOf(query) {
    const params = new URLSearchParams(query);
    const args = [];
    const files = {};
    const ignored = [];
    for (const [name, value] of params) {
      if (valued.includes(name)) {
        args.push('--' + name, value);
      } else if (name === 'script') {
        files[scriptFile] = value.endsWith('\n') ? value : value + '\n';
        args.push('--script', scriptFile);
      } else if (name === 'trace') {
        args.push('--trace', traceFile);
      } else if (name === 'offline' || name === 'headless') {
        args.push('--' + name);
      } else {
        ignored.push(name);
      }
    }
    return { args, files, ignored };
  }

  function lanerunnerScenario(Module, query = window.location.search) {
    const { args, files, ignored } = argumentsOf(query);
    if (ignored.length) console.warn('ignored in the address: ' + ignored.join(', '));
    Module.arguments = (Module.arguments || []).concat(args);
    Module.preRun = [].concat(Module.preRun || [], () => {
      Module.FS.mkdirTree(folder);
      for (const [path, text] of Object.entries(files)) Module.FS.writeFile(path, text);
    });
    const api = window.lanerunner || (window.lanerunner = {});
    // The frames written so far; the file is complete once the program has ended.
    api.trace = () => {
      let text;
      try {
        text = Module.FS.readFile(traceFile, { encoding: 'utf8' });
      } catch (error) {
        return [];
      }
      return text.split('\n').filter((line) => line.length > 0).map((line) => JSON.parse(line));
    };
    api.arguments = args.slice();
  }

  window.lanerunnerScenario = lanerunnerScenario;
  window.lanerunnerScenario.argumentsOf = argumentsOf;
})();

// The page's reading of the address into the program's arguments and files (web/scenario.js), on the
// page script itself with a stand-in for the module's file system: no build needed.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

function loadScenario() {
  const window = { location: { search: '' } };
  vm.runInContext(readFileSync(new URL('../../web/scenario.js', import.meta.url), 'utf8'), vm.createContext({ window, URLSearchParams }));
  return window;
}

test('the address gives the arguments in order, then the script and trace files', () => {
  const { lanerunnerScenario } = loadScenario();
  const cases = [
    ['?arg=--seed&arg=7&arg=--start&arg=main', ['--seed', '7', '--start', 'main']],
    ['?trace&arg=--frames&arg=600', ['--frames', '600', '--trace', '/scenario/trace.jsonl']],
    ['?script=10%20tap', ['--script', '/scenario/script.txt']],
    ['?arg=--seed&script=1%20tap&arg=3&trace=/elsewhere', ['--seed', '3', '--script', '/scenario/script.txt', '--trace', '/scenario/trace.jsonl']],
    ['', []],
  ];
  for (const [query, args] of cases) assert.deepEqual([...lanerunnerScenario.argumentsOf(query).args], args, query);
});

test('prepare writes the script before the program starts, and the trace is read back parsed', () => {
  const window = loadScenario();
  const files = {};
  const Module = {
    FS: {
      mkdirTree: () => {},
      writeFile: (path, text) => { files[path] = text; },
      readFile: (path) => {
        if (!(path in files)) throw new Error('no such file');
        return files[path];
      },
    },
  };
  const args = window.lanerunnerScenario.prepare(Module, '?arg=--seed&arg=3&script=' + encodeURIComponent('10 swipe left\n20 tap') + '&trace');
  assert.deepEqual([...args], ['--seed', '3', '--script', '/scenario/script.txt', '--trace', '/scenario/trace.jsonl']);
  assert.equal(files['/scenario/script.txt'], '10 swipe left\n20 tap\n');
  assert.deepEqual([...window.lanerunner.trace()], [], 'no trace before the program wrote one');
  files['/scenario/trace.jsonl'] = '{"frame":0,"events":[]}\n{"frame":1,"events":["tap"]}\n';
  assert.deepEqual(JSON.parse(JSON.stringify(window.lanerunner.trace())), [{ frame: 0, events: [] }, { frame: 1, events: ['tap'] }]);
});

// The page's reading of the address into the program's arguments, on the page script itself (no build
// needed): what passes, what is refused, and the script text reaching the file the program reads.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

function loadScenario() {
  const window = { location: { search: '' } };
  const warnings = [];
  const context = vm.createContext({ window, URLSearchParams, console: { warn: (m) => warnings.push(m) } });
  vm.runInContext(readFileSync(new URL('../../web/scenario.js', import.meta.url), 'utf8'), context);
  return { window, warnings };
}

test('the query becomes the program arguments, and only the known names pass', () => {
  const { window } = loadScenario();
  const cases = [
    ['?seed=7&start=main&frames=600', ['--seed', '7', '--start', 'main', '--frames', '600']],
    ['?tuning=MovementSpeed=14&tuning=JumpSpeed=9', ['--tuning', 'MovementSpeed=14', '--tuning', 'JumpSpeed=9']],
    ['?autoplay=2&autoplay-distance=300', ['--autoplay', '2', '--autoplay-distance', '300']],
    ['?trace', ['--trace', '/scenario/trace.jsonl']],
    ['?offline', ['--offline']],
    ['?record=/etc/x&replay=/x&screenshot=/y', []],
    ['?trace=/elsewhere', ['--trace', '/scenario/trace.jsonl']],
  ];
  for (const [query, args] of cases) {
    const got = window.lanerunnerScenario.argumentsOf(query);
    assert.deepEqual([...got.args], args, query);
  }
});

test('the script text is written before the program starts, and the trace is read back parsed', () => {
  const { window, warnings } = loadScenario();
  const files = {};
  const Module = {
    arguments: ['--headless'],
    FS: {
      mkdirTree: () => {},
      writeFile: (path, text) => { files[path] = text; },
      readFile: (path) => {
        if (!(path in files)) throw new Error('no such file');
        return files[path];
      },
    },
  };
  window.lanerunnerScenario(Module, '?seed=3&script=' + encodeURIComponent('10 swipe left\n20 tap') + '&trace&bogus=1');
  assert.deepEqual([...Module.arguments], ['--headless', '--seed', '3', '--script', '/scenario/script.txt', '--trace', '/scenario/trace.jsonl']);
  assert.deepEqual(warnings, ['ignored in the address: bogus']);
  assert.deepEqual([...window.lanerunner.trace()], [], 'no trace before the program wrote one');
  for (const step of Module.preRun) step();
  assert.equal(files['/scenario/script.txt'], '10 swipe left\n20 tap\n');
  files['/scenario/trace.jsonl'] = '{"frame":0,"events":[]}\n{"frame":1,"events":["tap"]}\n';
  assert.deepEqual(JSON.parse(JSON.stringify(window.lanerunner.trace())), [{ frame: 0, events: [] }, { frame: 1, events: ['tap'] }]);
});

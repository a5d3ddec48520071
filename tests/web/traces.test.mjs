// The trace comparison the native-against-browser check rests on: it must pass rounding noise and catch
// every other change.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { compareTraces } from './traces.mjs';

const frame = (n, x, events = []) => ({ frame: n, t: n / 120, state: 'Running', player: { x, y: 0, line: 1 }, events });
const native = [frame(0, 0), frame(1, 0.5, ['swipe:Right']), frame(2, 1.25, ['sound:Jump', 'spawn:HurdleRow'])];

test('traces that agree within the tolerance pass', () => {
  const played = structuredClone(native);
  played[2].player.x += 0.00009;
  assert.deepEqual(compareTraces(native, played), []);
});

test('every kind of change is caught and named', () => {
  const cases = [
    ['a position beyond the tolerance', (t) => { t[1].player.x += 0.0002; }, 'frame 1.player.x'],
    ['a missing frame', (t) => { t.pop(); }, 'frames: 3 expected, 2 played'],
    ['an event missing', (t) => { t[2].events.pop(); }, 'frame 2.events'],
    ['events out of order', (t) => { t[2].events.reverse(); }, 'frame 2.events[0]'],
    ['an event a frame late', (t) => { t[1].events = []; t[2].events.unshift('swipe:Right'); }, 'frame 1.events'],
    ['another state', (t) => { t[0].state = 'Over'; }, 'frame 0.state'],
    ['a field only in one', (t) => { delete t[0].player.line; }, 'frame 0.player.line: only in the expected'],
    ['a number where null was', (t) => { t[0].state = null; }, 'frame 0.state'],
    ['not a number', (t) => { t[0].t = NaN; }, 'frame 0.t'],
  ];
  for (const [what, change, named] of cases) {
    const played = structuredClone(native);
    change(played);
    const differences = compareTraces(native, played);
    assert.ok(differences.some((d) => d.startsWith(named)), `${what}: ${JSON.stringify(differences)}`);
  }
});

// One seed and one input script through the native headless runner and through the web build's in the
// browser: the same frames with the same events, and the same state with positions within 1e-4 units.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, phonePage } from './browser.mjs';
import { frames, gameUrl } from './game.mjs';
import { compareTraces } from './traces.mjs';

const nativeGame = process.env.LR_NATIVE_GAME;
// A run started from the lobby, swipes both ways, a jump and a slide, and a tap.
const script = ['10 button PlayGame', '360 swipe right', '421 swipe left', '450 swipe left', '520 swipe up',
  '600 swipe down', '660 swipe right', '700 tap', ''].join('\n');
const options = ['--headless', '--start', 'main', '--seed', '7', '--frames', '900'];

let browser;
let work;
before(async () => {
  work = mkdtempSync(join(tmpdir(), 'lr-trace-'));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

test('the browser plays a seed and script to the native trace, frame by frame', async () => {
  assert.ok(nativeGame, 'LR_NATIVE_GAME names the native game');
  writeFileSync(join(work, 'script.txt'), script);
  const native = spawnSync(nativeGame, [...options, '--script', join(work, 'script.txt'), '--trace', join(work, 'native.jsonl')], {
    env: { ...process.env, LR_DATA_DIR: join(work, 'data') },
    encoding: 'utf8',
  });
  assert.equal(native.status, 0, native.stderr);
  const expected = readFileSync(join(work, 'native.jsonl'), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));

  const { context, page } = await phonePage(browser);
  await page.goto(gameUrl([...options, '--script', '/lr-script.txt']));
  await page.locator('#play').waitFor({ state: 'visible', timeout: 90000 });
  await page.evaluate((text) => window.Module.FS.writeFile('/lr-script.txt', text), script);
  await page.locator('#play').tap();
  await page.locator('#ended').waitFor({ state: 'visible', timeout: 120000 });
  const played = await frames(page);
  await context.close();

  assert.equal(expected.length, 900);
  assert.deepEqual(compareTraces(expected, played, { tolerance: 1e-4 }), []);
});

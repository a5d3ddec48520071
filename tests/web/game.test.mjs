// The web build on an emulated phone against a real backend: first start and the nickname typed on the
// page's keyboard path, the lobby, a reload that logs in again, no backend, no WebGL 2, no storage.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { baseUrl, launch, phonePage } from './browser.mjs';
import { frames, gameUrl, leaderboard, startGame, waitForFrame } from './game.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('a first start registers the typed nickname and opens the lobby; a reload logs in without the panel', async () => {
  const { context, page, problems } = await phonePage(browser);
  await startGame(page);
  await waitForFrame(page, (f) => f.panel === 'PlayerId', 'the nickname panel');
  // The page's own text field follows the game's, so the phone's keyboard (Arabic included) types into it.
  const field = page.locator('input');
  await field.waitFor({ state: 'visible' });
  await field.tap();
  const nickname = 'عدّاء Läufer';
  await page.keyboard.type(nickname);
  await page.keyboard.press('Enter');
  const lobby = await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby');
  // The picture of the game in a phone's page that the README shows beside the Linux ones.
  if (process.env.LR_WEB_PICTURE) await page.screenshot({ path: process.env.LR_WEB_PICTURE });
  assert.equal(typeof lobby.energy, 'number');
  assert.ok((await leaderboard(page)).some((row) => row.NickName === nickname), 'the backend has the typed nickname');
  assert.deepEqual(problems, []);

  await startGame(page);
  await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby after the reload');
  assert.ok(!(await frames(page)).some((f) => f.panel === 'PlayerId'), 'the saved login skips the nickname panel');
  assert.deepEqual(problems, []);
  await context.close();
});

test('without a backend the game shows the connection-error message', async () => {
  const { context, page } = await phonePage(browser);
  await page.route('**/api/**', (route) => route.abort('connectionrefused'));
  await startGame(page);
  await waitForFrame(page, (f) => f.message === 'ShowConnectionErrorDialogue', 'the connection-error message');
  await context.close();
});

test('with storage refused the game still starts and plays to the nickname panel', async () => {
  const { context, page } = await phonePage(browser);
  await page.addInitScript(() => {
    for (const name of ['localStorage', 'sessionStorage', 'indexedDB']) {
      Object.defineProperty(window, name, { get() { throw new DOMException('storage is off', 'SecurityError'); } });
    }
  });
  await startGame(page);
  await waitForFrame(page, (f) => f.panel === 'PlayerId', 'the nickname panel');
  await context.close();
});

test('a browser without WebGL 2 gets a readable message instead of a blank canvas', async () => {
  const noGl = await launch(['--disable-webgl2']);
  try {
    const { page } = await phonePage(noGl);
    await page.goto(baseUrl);
    const message = page.locator('#problem');
    await message.waitFor({ state: 'visible', timeout: 30000 });
    assert.match(await message.innerText(), /WebGL 2/);
    assert.equal(await page.locator('#play').isVisible(), false);
  } finally {
    await noGl.close();
  }
});

test('the page loads to "tap to play" with no console error', async () => {
  const { context, page, problems } = await phonePage(browser);
  await page.goto(gameUrl());
  await page.locator('#play').waitFor({ state: 'visible', timeout: 90000 });
  assert.deepEqual(problems, []);
  await context.close();
});

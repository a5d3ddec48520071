// The web build on an emulated phone against a real backend: first start and the nickname typed on the
// page's keyboard path, the lobby, a reload that logs in again, the leaderboard, a run steered by touch and
// paused by hiding the page, no backend, no WebGL 2, no storage.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { baseUrl, launch, phonePage } from './browser.mjs';
import { emojiYellowPixels, frames, gameUrl, leaderboard, lobbyButtons, settingsFile, startGame, swipe, tapOnLobbyFrame, typeNickname, waitForFrame } from './game.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('a first start registers the typed nickname and opens the lobby; a reload logs in without the panel', async () => {
  const { context, page, problems } = await phonePage(browser);
  await startGame(page);
  await waitForFrame(page, (f) => f.panel === 'AndroidLogIn', 'the nickname panel');
  // A tap on the game's name field (the middle of the screen) brings the page's own text element over it,
  // focused, so the phone's keyboard (Arabic and emoji included) types into it. The joiners of the family
  // pass the nickname rules only where the emoji properties are read.
  const nickname = 'عدّاء Läufer 👨‍👩‍👧😀';
  await typeNickname(page, nickname);
  const shown = await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby');
  // The picture waits until the lobby's bars have slid into place (0.45 s).
  const lobby = await waitForFrame(page, (f) => f.frame >= shown.frame + 60, 'the lobby at rest');
  // The picture of the game in a phone's page that the README shows beside the Linux ones.
  const picture = await page.screenshot(process.env.LR_WEB_PICTURE ? { path: process.env.LR_WEB_PICTURE } : {});
  // The nickname's bar below the counters shows the emoji in colour, not as the boxes of a face without them.
  assert.ok(await emojiYellowPixels(context, picture, [0.08, 0.16]) > 400, "the nickname's emoji are not drawn in colour");
  assert.equal(typeof lobby.energy, 'number');
  assert.ok((await leaderboard(page)).some((row) => row.NickName === nickname), 'the backend has the typed nickname');
  assert.deepEqual(problems, []);

  await startGame(page);
  await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby after the reload');
  assert.ok(!(await frames(page)).some((f) => f.panel === 'AndroidLogIn'), 'the saved login skips the nickname panel');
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
  await waitForFrame(page, (f) => f.panel === 'AndroidLogIn', 'the nickname panel');
  await typeNickname(page, 'Ohne-Speicher');
  await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby');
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

test('the page loads to "tap to play" with no console error, its packaged files at fixed paths', async () => {
  const { context, page, problems } = await phonePage(browser);
  await page.goto(gameUrl());
  await page.locator('#play').waitFor({ state: 'visible', timeout: 90000 });
  assert.deepEqual(problems, []);
  // What the package put in the module's file system, the runtime's own folders aside: the same paths
  // whichever tree built it.
  const files = await page.evaluate(() => {
    const { FS } = window.Module;
    const found = [];
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        const path = `${dir === '/' ? '' : dir}/${name}`;
        if (name === '.' || name === '..' || ['/dev', '/proc'].includes(path)) continue;
        if (FS.isDir(FS.stat(path).mode)) walk(path);
        else found.push(path);
      }
    };
    walk('/');
    return found.sort();
  });
  for (const file of files) assert.match(file, /^\/(fonts\/[\w-]+\.ttf|settings\/game\.toml|icu\/icudt\d+[lb]\/uemoji\.icu)$/);
  assert.ok(files.includes(settingsFile), `no ${settingsFile} among ${files}`);
  assert.ok(files.includes('/fonts/NotoColorEmoji.ttf'), `no emoji face among ${files}`);
  await context.close();
});

// From the lobby into a run: the main scene without a login, and a tap on the play button as soon as the
// lobby shows.
async function startRun(page) {
  await startGame(page, gameUrl(['--start', 'main']));
  await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby');
  await page.touchscreen.tap(lobbyButtons.play.x, lobbyButtons.play.y);
  return waitForFrame(page, (f) => f.state === 'Running', 'the run');
}

test('a run is steered by touch swipes', async () => {
  const { context, page, problems } = await phonePage(browser);
  const running = await startRun(page);
  // The page asks the browser for its screen wake lock during the run, though this start skipped the entry
  // scene (whether headless chromium grants it is its own affair).
  await page.waitForFunction(() => window.Module.lrWakeLock?.want === true, null, { timeout: 2000 });
  await swipe(page, { x: 150, y: 600 }, { x: 290, y: 600 });
  const swiped = await waitForFrame(page, (f) => f.events.includes('swipe:Right'), 'the swipe to the right');
  await waitForFrame(page, (f) => f.frame >= swiped.frame && f.player?.line === running.player.line + 1, 'the figure in the lane to the right');
  await swipe(page, { x: 290, y: 600 }, { x: 150, y: 600 });
  await waitForFrame(page, (f) => f.frame > swiped.frame && f.events.includes('swipe:Left'), 'the swipe to the left');
  assert.deepEqual(problems, []);
  await context.close();
});

test('hiding the page pauses the run', async () => {
  const { context, page } = await phonePage(browser);
  const running = await startRun(page);
  // Another app or the screen going off hides the page. Headless chromium never hides a page of its own
  // accord (not even behind another tab), so the page learns it as a browser tells it: the document's
  // visibility, then its visibilitychange event.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await new Promise((r) => setTimeout(r, 300));
  await setHidden(false);
  await waitForFrame(page, (f) => f.frame > running.frame && f.message === 'ShowGamePausedDialogue', 'the pause');
  await context.close();
});

test('the leaderboard button of the lobby shows the leaderboard', async () => {
  const { context, page } = await phonePage(browser);
  await startGame(page, gameUrl(['--start', 'main']));
  await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby');
  await page.touchscreen.tap(lobbyButtons.leaderboard.x, lobbyButtons.leaderboard.y);
  await waitForFrame(page, (f) => f.panel === 'LeaderBoard', 'the leaderboard');
  await context.close();
});

// The lobby's bars slide in as it opens: a tap where a button comes to rest must reach it from the first
// frame the lobby is drawn in, while the bar is still on its way.
test('a tap on the lobby\'s first frames reaches its buttons', async () => {
  const reached = {
    play: (tapped) => (f) => f.frame > tapped && f.state !== 'Lobby',
    leaderboard: (tapped) => (f) => f.frame > tapped && f.panel === 'LeaderBoard',
  };
  for (const [button, afterFrames] of [['play', 0], ['play', 1], ['play', 3], ['leaderboard', 0], ['leaderboard', 2]]) {
    const { context, page, problems } = await phonePage(browser);
    const tapped = await startGame(page, gameUrl(['--start', 'main']), () => tapOnLobbyFrame(page, lobbyButtons[button], afterFrames));
    await waitForFrame(page, reached[button](tapped), `${button} tapped after frame ${tapped} (the lobby shows from frame 1)`, 15000);
    assert.deepEqual(problems, []);
    await context.close();
  }
});

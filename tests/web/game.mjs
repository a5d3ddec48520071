// Playing the web build from a test: the address that starts the game with a trace, the tap that starts it,
// and the game's state read back from its trace (the program's own per-frame record) through the module's
// file system.
import { readFileSync } from 'node:fs';
import { baseUrl } from './browser.mjs';

export const traceFile = '/lr-trace.jsonl';

// The page passes each `arg` of the address to the program, in order.
export function gameUrl(args = []) {
  const query = new URLSearchParams();
  for (const arg of ['--trace', traceFile, ...args]) query.append('arg', arg);
  return new URL('/?' + query, baseUrl).href;
}

// The game's settings as the native game reads them from the repository's .dev/game.toml: this page's
// origin as the backend, and the payload key and IV the test's server was given (serve-and-run
// --payload-from). Written into the module's file system at the same path before the game starts.
function gameSettings() {
  const repo = process.env.LR_REPO;
  const server = process.env.LR_WEB_PAYLOAD_FROM;
  if (!repo || !server) return null;
  const text = readFileSync(server, 'utf8');
  const value = (name) => text.match(new RegExp(`^${name} = "([A-Za-z0-9]{8})"$`, 'm'))?.[1];
  const origin = new URL(baseUrl).origin;
  return { dir: `${repo}/.dev`, toml: `[backend]\nurl = "${origin}"\n[payload]\nkey = "${value('key')}"\niv = "${value('iv')}"\n` };
}

// `watching`, when given, starts something in the page before the tap (a watcher of the game's first
// frames, say); startGame then resolves to what it resolves to.
export async function startGame(page, url = gameUrl(), watching = null) {
  await page.goto(url);
  const play = page.locator('#play');
  await play.waitFor({ state: 'visible', timeout: 90000 });
  const settings = gameSettings();
  if (settings) {
    await page.evaluate(({ dir, toml }) => {
      window.Module.FS.mkdirTree(dir);
      window.Module.FS.writeFile(dir + '/game.toml', toml);
    }, settings);
  }
  const watched = watching?.();
  await play.tap();
  return watched;
}

// Every frame traced so far.
export async function frames(page) {
  return page.evaluate((file) => {
    try {
      return window.Module.FS.readFile(file, { encoding: 'utf8' }).split('\n').filter(Boolean).map((l) => JSON.parse(l));
    } catch (error) {
      return [];
    }
  }, traceFile);
}

// Waits until a traced frame satisfies `predicate`; returns that frame.
export async function waitForFrame(page, predicate, what, timeoutMs = 60000) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    const seen = await frames(page);
    const hit = seen.find(predicate);
    if (hit) return hit;
    last = seen.at(-1) ?? last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`waited ${timeoutMs} ms for ${what}; last frame: ${JSON.stringify(last)}`);
}

// The backend's leaderboard, asked from the page (same origin, as the game asks it).
export async function leaderboard(page) {
  return page.evaluate(async () => {
    const r = await fetch('/api/Player/GetLeaderBoard', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{"PlayerId":null,"NickName":null}' });
    return r.json();
  });
}

// Types a nickname on the nickname panel as a player does: a tap on the name field (the middle of the
// screen) focuses the page's own text element over it, the keyboard types into that, and a tap on the
// confirm button below the field sends it.
export async function typeNickname(page, name) {
  const { width, height } = page.viewportSize();
  await page.touchscreen.tap(width / 2, height / 2);
  await page.waitForFunction(() => document.activeElement?.tagName === 'INPUT', null, { timeout: 10000 });
  await page.keyboard.type(name);
  await page.touchscreen.tap(width / 2, height / 2 + width * CONFIRM_BELOW_FIELD);
}

// The confirm button's centre lies this far below the name field's, in screen widths (the panel's layout
// is 1080 units wide and the button 195 units lower).
const CONFIRM_BELOW_FIELD = 195 / 1080;

// Where the lobby's buttons are on the emulated phone (390x844 CSS pixels), as a player finds them.
export const lobbyButtons = { play: { x: 195, y: 757 }, leaderboard: { x: 352, y: 303 } };

// A swipe by touch as a finger makes it: down, a few moves over about 60 ms, up.
export async function swipe(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(0) });
  for (let i = 1; i <= 6; ++i) {
    await new Promise((r) => setTimeout(r, 10));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(i / 6) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Taps a point (CSS pixels) in the animation frame after the game's `afterFrames`-th frame of the lobby
// (0: the frame the lobby is first drawn in); to be started before the game starts (startGame's
// `watching`). The touch is made inside the page, so it lands on that very frame: touches sent through
// the browser's own input channel arrive some frames late, and a tap on the lobby's first frames could not
// be aimed with them. It goes to the canvas as the browser's own would, through the same handlers.
// Resolves to the game's frame the tap followed.
export async function tapOnLobbyFrame(page, at, afterFrames = 0, timeoutMs = 60000) {
  return page.evaluate(({ at, afterFrames, file, timeoutMs }) => new Promise((resolve, reject) => {
    const canvas = document.getElementById('canvas');
    const until = performance.now() + timeoutMs;
    let lobby = null;
    const lastFrame = () => {
      try {
        return JSON.parse(window.Module.FS.readFile(file, { encoding: 'utf8' }).trimEnd().split('\n').at(-1));
      } catch (error) {
        return null;
      }
    };
    const touch = (type) => {
      const t = new Touch({ identifier: 1, target: canvas, clientX: at.x, clientY: at.y, pageX: at.x, pageY: at.y,
        screenX: at.x, screenY: at.y, radiusX: 1, radiusY: 1, force: 1 });
      const down = type === 'touchstart' ? [t] : [];
      canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches: down, targetTouches: down, changedTouches: [t] }));
    };
    const watch = () => {
      const frame = lastFrame();
      if (lobby === null && frame?.panel === 'Lobby') lobby = frame.frame;
      if (lobby !== null && frame.frame >= lobby + afterFrames) {
        touch('touchstart');
        touch('touchend');
        resolve(frame.frame);
      } else if (performance.now() > until) {
        reject(new Error(`no lobby in ${timeoutMs} ms; last frame: ${JSON.stringify(frame)}`));
      } else {
        requestAnimationFrame(watch);
      }
    };
    watch();
  }), { at, afterFrames, file: traceFile, timeoutMs });
}

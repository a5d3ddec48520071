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

// Where the page's module reads the game's settings in its own file system.
export const settingsFile = '/settings/game.toml';

// The game's settings: this page's origin as the backend, and the payload key and IV the test's server
// was given (serve-and-run --payload-from). Written over the packaged ones before the game starts.
function gameSettings() {
  const server = process.env.LR_WEB_PAYLOAD_FROM;
  if (!server) return null;
  const text = readFileSync(server, 'utf8');
  const value = (name) => text.match(new RegExp(`^${name} = "([A-Za-z0-9]{8})"$`, 'm'))?.[1];
  const origin = new URL(baseUrl).origin;
  return { file: settingsFile, toml: `[backend]\nurl = "${origin}"\n[payload]\nkey = "${value('key')}"\niv = "${value('iv')}"\n` };
}

// `watching`, when given, starts something in the page before the tap (a watcher of the game's first
// frames, say); startGame then resolves to what it resolves to.
export async function startGame(page, url = gameUrl(), watching = null) {
  await page.goto(url);
  const play = page.locator('#play');
  await play.waitFor({ state: 'visible', timeout: 90000 });
  const settings = gameSettings();
  if (settings) {
    await page.evaluate(({ file, toml }) => window.Module.FS.writeFile(file, toml), settings);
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

// How many pixels of a screenshot's band (fractions of its height, top to bottom) are the warm yellow of
// the colour emoji faces, which the game's own texts and panels don't use. Counted in a blank page of the
// browser, which decodes the PNG.
export async function emojiYellowPixels(context, png, band) {
  const blank = await context.newPage();
  try {
    return await blank.evaluate(async ({ data, top, bottom }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const draw = canvas.getContext('2d');
      draw.drawImage(image, 0, 0);
      const y0 = Math.floor(image.height * top);
      const { data: rgba } = draw.getImageData(0, y0, image.width, Math.floor(image.height * bottom) - y0);
      let count = 0;
      for (let i = 0; i < rgba.length; i += 4) {
        const [r, g, b] = [rgba[i], rgba[i + 1], rgba[i + 2]];
        if (r > 200 && g > 150 && b < 90) ++count;
      }
      return count;
    }, { data: png.toString('base64'), top: band[0], bottom: band[1] });
  } finally {
    await blank.close();
  }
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

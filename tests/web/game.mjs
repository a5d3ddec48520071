// Playing the web build from a test: the address that starts the game with a trace, the tap that starts it,
// and the game's state read back from its trace (the program's own per-frame record) through the module's
// file system.
import { baseUrl } from './browser.mjs';

export const traceFile = '/lr-trace.jsonl';

// The page passes each `arg` of the address to the program, in order.
export function gameUrl(args = []) {
  const query = new URLSearchParams();
  for (const arg of ['--trace', traceFile, ...args]) query.append('arg', arg);
  return new URL('/?' + query, baseUrl).href;
}

export async function startGame(page, url = gameUrl()) {
  await page.goto(url);
  const play = page.locator('#play');
  await play.waitFor({ state: 'visible', timeout: 90000 });
  await play.tap();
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

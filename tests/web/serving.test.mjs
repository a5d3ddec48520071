// The server's web directory as a phone's browser meets it: a page and its module load with no error, the
// module compiles while it streams (which needs application/wasm and a policy that allows compiling), a
// precompressed copy is decoded, the backend answers on the same origin, a worker shares memory with the
// page (the isolation headers of a build with threads), and the security policy holds.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { baseUrl, launch, phonePage } from './browser.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('the page, its module and a precompressed file load on a phone with no error', async () => {
  const { context, page, problems } = await phonePage(browser);
  const response = await page.goto(baseUrl);
  assert.equal(response.status(), 200);
  await page.waitForFunction(() => document.getElementById('status').textContent !== 'loading');
  assert.equal(await page.textContent('#status'), 'ready');
  const seen = await page.evaluate(() => ({ ...document.body.dataset }));
  assert.deepEqual(seen, {
    wasm: '5', data: 'the compressed copy', health: 'ok', isolated: 'true', shared: '42', ratio: '3', width: '390', touch: 'true',
  });
  assert.deepEqual(problems, []);
  await context.close();
});

test('a second visit revalidates and the unchanged module costs a 304', async () => {
  const { context, page } = await phonePage(browser);
  await page.goto(baseUrl);
  await page.waitForFunction(() => document.body.dataset.wasm === '5');
  const before304 = notModified('/module.wasm');
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.wasm === '5');
  // The server writes its log lines in batches, at the latest 50 ms after the request.
  for (let i = 0; i < 40 && notModified('/module.wasm') === before304; ++i) await new Promise((r) => setTimeout(r, 25));
  assert.equal(notModified('/module.wasm'), before304 + 1);
  await context.close();
});

// How many times the server's log shows `path` answered with 304.
function notModified(path) {
  const lines = readFileSync(process.env.LR_WEB_SERVER_LOG, 'utf8').split('\n');
  return lines.filter((line) => line.includes(` GET ${path} 304 `)).length;
}

test('the security policy refuses inline scripts and eval', async () => {
  const { context, page } = await phonePage(browser);
  await page.goto(new URL('policy.html', baseUrl).href);
  // The refusal's event is a task of its own, which may come after the load.
  await page.waitForFunction(() => window.refused.length > 0);
  const result = await page.evaluate(() => ({ inline: window.inlineRan === true, evalRan: window.evalRan, refused: window.refused }));
  assert.equal(result.inline, false);
  assert.equal(result.evalRan, false);
  assert.ok(result.refused.includes('script-src-elem'), `refused: ${result.refused}`);
  await context.close();
});

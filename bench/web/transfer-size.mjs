// Counts the first load's bytes on the wire, by part, from the browser's own network events (encoded
// lengths: what came over the connection, compressed, headers included).
import { baseUrl, launch, phonePage } from '../../tests/web/browser.mjs';

const budget = 8 * 1000 * 1000;
const settleMs = Number(process.argv[2] ?? 2000);

function partOf(path) {
  if (/\.(js|mjs|wasm)$/.test(path)) return 'code';
  if (/\.data$/.test(path)) return 'data';
  if (/\.(ttf|otf|woff2?)$/.test(path)) return 'fonts';
  return 'page';
}

const browser = await launch();
const { context, page } = await phonePage(browser);
const cdp = await context.newCDPSession(page);
await cdp.send('Network.enable');
await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
const urls = new Map();
const files = new Map();
let lastEvent = Date.now();
cdp.on('Network.responseReceived', (e) => {
  urls.set(e.requestId, { url: e.response.url, encoding: e.response.headers['content-encoding'] ?? e.response.headers['Content-Encoding'] ?? '' });
});
cdp.on('Network.loadingFinished', (e) => {
  lastEvent = Date.now();
  const seen = urls.get(e.requestId);
  if (!seen || !seen.url.startsWith(baseUrl)) return;
  const path = new URL(seen.url).pathname;
  // Only the files of the build: the game's calls after the start are not part of the load.
  if (path.startsWith('/api/') || path === '/healthz') return;
  files.set(path, { bytes: e.encodedDataLength, encoding: seen.encoding || 'none' });
});
cdp.on('Network.requestWillBeSent', () => { lastEvent = Date.now(); });

await page.goto(baseUrl, { waitUntil: 'load' });
while (Date.now() - lastEvent < settleMs) await new Promise((r) => setTimeout(r, 100));
await browser.close();

const parts = { code: 0, data: 0, fonts: 0, page: 0 };
console.log('file                                   bytes  coding');
for (const [path, { bytes, encoding }] of [...files].sort()) {
  parts[partOf(path)] += bytes;
  console.log(`${path.padEnd(32)} ${String(bytes).padStart(12)}  ${encoding}`);
}
const total = Object.values(parts).reduce((a, b) => a + b, 0);
for (const [part, bytes] of Object.entries(parts)) console.log(`${part.padEnd(6)} ${(bytes / 1e6).toFixed(3)} MB`);
console.log(`total  ${(total / 1e6).toFixed(3)} MB of at most ${(budget / 1e6).toFixed(1)} MB: ${total <= budget ? 'within' : 'OVER'} the budget`);
process.exitCode = total <= budget ? 0 : 1;

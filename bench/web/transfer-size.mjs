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
const files = new Map();
let lastEvent = Date.now();
// Page events include the requests of the page's workers (the build's threads load their script too).
page.on('request', () => { lastEvent = Date.now(); });
let counting = true;
page.on('requestfinished', async (request) => {
  lastEvent = Date.now();
  if (!counting || !request.url().startsWith(baseUrl)) return;
  const path = new URL(request.url()).pathname;
  // Only the files of the build: the game's calls after the start are not part of the load.
  if (path.startsWith('/api/') || path === '/healthz') return;
  const response = await request.response();
  const sizes = await request.sizes();
  const entry = files.get(path) ?? { bytes: 0, encoding: response?.headers()['content-encoding'] ?? 'none', requests: 0 };
  entry.bytes += sizes.responseBodySize + sizes.responseHeadersSize;
  entry.requests += 1;
  files.set(path, entry);
});

await page.goto(baseUrl, { waitUntil: 'load' });
while (Date.now() - lastEvent < settleMs) await new Promise((r) => setTimeout(r, 100));

counting = false;
// The packaged data's files, as the module's loader lists them: how much of the data (uncompressed) is
// fonts, since the fonts travel inside it.
const packaged = await page.evaluate(async () => {
  const text = await (await fetch('lanerunner.js')).text();
  return [...text.matchAll(/"filename":"([^"]*)","start":(\d+),"end":(\d+)/g)].map((m) => [m[1], Number(m[3]) - Number(m[2])]);
});
await browser.close();
const parts = { code: 0, data: 0, fonts: 0, page: 0 };
console.log('file                                   bytes  coding  requests');
for (const [path, { bytes, encoding, requests }] of [...files].sort()) {
  parts[partOf(path)] += bytes;
  console.log(`${path.padEnd(32)} ${String(bytes).padStart(12)}  ${encoding.padEnd(6)}  ${requests}`);
}
const total = Object.values(parts).reduce((a, b) => a + b, 0);
const packedAll = packaged.reduce((a, [, n]) => a + n, 0);
const packedFonts = packaged.filter(([name]) => /\.(ttf|otf|woff2?)$/.test(name)).reduce((a, [, n]) => a + n, 0);
for (const [name, n] of packaged) console.log(`  in the data: ${name.padEnd(40)} ${String(n).padStart(10)} bytes uncompressed`);
if (packedAll) console.log(`  fonts are ${packedFonts} of the data's ${packedAll} uncompressed bytes`);
for (const [part, bytes] of Object.entries(parts)) console.log(`${part.padEnd(6)} ${(bytes / 1e6).toFixed(3)} MB`);
console.log(`total  ${(total / 1e6).toFixed(3)} MB of at most ${(budget / 1e6).toFixed(1)} MB: ${total <= budget ? 'within' : 'OVER'} the budget`);
process.exitCode = total <= budget ? 0 : 1;

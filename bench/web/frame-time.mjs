// The web side of bench/web/frame-time: plays the game in the phone-sized page with the arguments given
// and compares the window host's frame times with the native summary line given first.
import { baseUrl, launch, phonePage } from '../../tests/web/browser.mjs';

const [nativeLine, ...gameArgs] = process.argv.slice(2);

function parse(line) {
  const m = /frame times: (\d+) frames, median ([\d.]+) ms, p99 ([\d.]+) ms/.exec(line ?? '');
  if (!m) throw new Error(`not a frame-time summary: ${line}`);
  return { frames: Number(m[1]), median: Number(m[2]), p99: Number(m[3]) };
}

// No frame-rate limit and no vertical sync: the animation frames come as fast as the page takes them.
const browser = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);

// The measured frames must be of a running game: a first, traced page plays up to the first measured frame
// and its trace must show the run on there (the measured page is not traced, as the native game is not).
const skip = Number(gameArgs[gameArgs.indexOf('--frame-times') + 1]);
{
  const { context: checkContext, page: check } = await phonePage(browser);
  const args = gameArgs.map((a, i) => (gameArgs[i - 1] === '--frames' ? String(skip + 1) : a));
  const q = new URLSearchParams();
  for (const arg of args) q.append('arg', arg);
  q.append('trace', '');
  await check.goto(new URL('/?' + q, baseUrl).href);
  await check.locator('#play').waitFor({ state: 'visible', timeout: 120000 });
  await check.locator('#play').tap();
  await check.locator('#ended').waitFor({ state: 'visible', timeout: 600000 });
  const last = await check.evaluate(() => window.lanerunner.trace().at(-1));
  await checkContext.close();
  if (!last || last.state !== 'Running') {
    console.log(`web: at frame ${last?.frame} the game is in state ${last?.state}, not a running game: no figures`);
    await browser.close();
    process.exit(1);
  }
}
const { context, page, problems } = await phonePage(browser);
let webLine = '';
page.on('console', (m) => {
  const text = m.text();
  if (text.includes('frame times: ')) webLine = text;
  if (/^(played|run )/.test(text)) console.log('  ' + text);
});
const query = new URLSearchParams();
for (const arg of gameArgs) query.append('arg', arg);
await page.goto(new URL('/?' + query, baseUrl).href);
const gl = await page.evaluate(() => {
  const c = document.createElement('canvas').getContext('webgl2');
  const info = c && c.getExtension('WEBGL_debug_renderer_info');
  return info ? c.getParameter(info.UNMASKED_RENDERER_WEBGL) : c ? c.getParameter(c.RENDERER) : 'no WebGL 2';
});
const size = await page.evaluate(() => `${innerWidth}x${innerHeight} CSS pixels at pixel ratio ${devicePixelRatio}`);
console.log(`web: headless chromium, ${size}, WebGL 2 on ${gl}`);
await page.locator('#play').waitFor({ state: 'visible', timeout: 120000 });
await page.locator('#play').tap();
await page.locator('#ended').waitFor({ state: 'visible', timeout: 1800000 });
const buffer = await page.evaluate(() => {
  const c = document.getElementById('canvas');
  return `${c.width}x${c.height}`;
});
await context.close();
await browser.close();
if (problems.length) console.log('  page problems:\n    ' + problems.join('\n    '));
console.log(`  drawing buffer ${buffer}`);
console.log(`  ${webLine.replace(/^.*frame times: /, 'frame times: ')}`);

const native = parse(nativeLine);
const web = parse(webLine);
const ratio = web.median / native.median;
console.log(`median: web ${web.median.toFixed(3)} ms, native ${native.median.toFixed(3)} ms`);
console.log(`p99:    web ${web.p99.toFixed(3)} ms, native ${native.p99.toFixed(3)} ms`);
console.log(`ratio web/native of the medians ${ratio.toFixed(2)}x of at most 1.5x: ${ratio <= 1.5 ? 'within' : 'OVER'} the budget`);
process.exitCode = ratio <= 1.5 ? 0 : 1;

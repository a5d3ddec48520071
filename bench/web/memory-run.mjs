// Module heap after the first autoplay run and after M minutes of autoplay; see bench/web/memory-run.
import { baseUrl, launch, phonePage } from '../../tests/web/browser.mjs';

const minutes = Number(process.argv[2] ?? 10);
const browser = await launch();

// Plays headless in the page until the program ends; returns the module's heap size in bytes.
async function heapAfter(args, timeoutMs) {
  const { context, page } = await phonePage(browser);
  // The program's own summary lines: how many frames it played, what the bot's runs were.
  page.on('console', (m) => { if (/^(played|run )/.test(m.text())) console.log('  ' + m.text()); });
  const query = new URLSearchParams();
  for (const arg of ['--headless', '--start', 'main', '--seed', '3', ...args]) query.append('arg', arg);
  await page.goto(new URL('/?' + query, baseUrl).href);
  await page.locator('#play').waitFor({ state: 'visible', timeout: 90000 });
  await page.locator('#play').tap();
  await page.locator('#ended').waitFor({ state: 'visible', timeout: timeoutMs });
  const bytes = await page.evaluate(() => ({ memory: window.Module.HEAP8.length, inUse: window.Module._lr_heap_in_use() }));
  await context.close();
  return bytes;
}

const first = await heapAfter(['--autoplay', '1', '--autoplay-distance', '600'], 600000);
const frames = Math.round(minutes * 60 * 120);
const long = await heapAfter(['--autoplay', '100000', '--autoplay-distance', '600', '--frames', String(frames)], 3600000);
await browser.close();
const growth = ((long.inUse - first.inUse) / first.inUse) * 100;
const mib = (n) => (n / 1048576).toFixed(2);
console.log(`after the first run: ${mib(first.inUse)} MiB in use, module memory ${mib(first.memory)} MiB`);
console.log(`after ${minutes} min of autoplay (${frames} frames): ${mib(long.inUse)} MiB in use, module memory ${mib(long.memory)} MiB`);
console.log(`growth ${growth.toFixed(2)} % of at most 1 %: ${growth <= 1 ? 'within' : 'OVER'} the budget`);
process.exitCode = growth <= 1 ? 0 : 1;

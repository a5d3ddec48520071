// Module heap after the first autoplay run and after M minutes of autoplay; see bench/web/memory-run.
import { baseUrl, launch, phonePage } from '../../tests/web/browser.mjs';

const minutes = Number(process.argv[2] ?? 10);
const browser = await launch();

// Plays headless in the page until the program ends; returns the module's heap size in bytes.
async function heapAfter(args, timeoutMs) {
  const { context, page } = await phonePage(browser);
  const query = new URLSearchParams();
  for (const arg of ['--headless', '--start', 'main', '--seed', '3', ...args]) query.append('arg', arg);
  await page.goto(new URL('/?' + query, baseUrl).href);
  await page.locator('#play').waitFor({ state: 'visible', timeout: 90000 });
  await page.locator('#play').tap();
  await page.locator('#ended').waitFor({ state: 'visible', timeout: timeoutMs });
  const bytes = await page.evaluate(() => window.Module.HEAP8.length);
  await context.close();
  return bytes;
}

const first = await heapAfter(['--autoplay', '1', '--autoplay-distance', '600'], 600000);
const frames = Math.round(minutes * 60 * 120);
const long = await heapAfter(['--autoplay', '100000', '--autoplay-distance', '600', '--frames', String(frames)], 3600000);
await browser.close();
const growth = ((long - first) / first) * 100;
console.log(`heap after the first run: ${(first / 1048576).toFixed(2)} MiB`);
console.log(`heap after ${minutes} min of autoplay (${frames} frames): ${(long / 1048576).toFixed(2)} MiB`);
console.log(`growth ${growth.toFixed(2)} % of at most 1 %: ${growth <= 1 ? 'within' : 'OVER'} the budget`);
process.exitCode = growth <= 1 ? 0 : 1;

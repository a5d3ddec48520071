// The web side of bench/web/frame-time: plays the game in the phone-sized page with the arguments given,
// once for each of chromium's software WebGL paths asked for, and compares the window host's frame times
// with the native summary line given first.
//
// usage: node frame-time.mjs PATHS NATIVE_SUMMARY GAME_ARGS...   (PATHS: a comma-separated list of the
// paths below; the first one is held against the budget)
import { baseUrl, launch, phonePage } from '../../tests/web/browser.mjs';

const [pathList, nativeLine, ...gameArgs] = process.argv.slice(2);

// No frame-rate limit and no vertical sync: the animation frames come as fast as the page takes them.
const unpaced = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];
// Each path: the browser's flags, and what its WebGL renderer string must name (a browser that cannot take
// the path falls back on another one silently, and the figures would then be of the wrong rasteriser).
const glPaths = {
  // ANGLE over OpenGL ES through EGL without a display (headless), on Mesa's llvmpipe: the rasteriser the
  // native window draws with, so the ratio is what the web build itself costs.
  llvmpipe: {
    flags: ['--enable-gpu', '--ignore-gpu-blocklist', '--use-gl=angle', '--use-angle=gl-egl'],
    renderer: /llvmpipe/,
  },
  // Headless chromium's own choice: ANGLE over Vulkan on SwiftShader, the path the browser tests run on.
  swiftshader: { flags: [], renderer: /SwiftShader/ },
};
const paths = pathList.split(',');
for (const p of paths) if (!glPaths[p]) throw new Error(`unknown WebGL path ${p} (${Object.keys(glPaths).join(', ')})`);

function parse(line) {
  const m = /frame times: (\d+) frames, median ([\d.]+) ms, p99 ([\d.]+) ms/.exec(line ?? '');
  if (!m) throw new Error(`not a frame-time summary: ${line}`);
  return { frames: Number(m[1]), median: Number(m[2]), p99: Number(m[3]) };
}

function pageUrl(args, traced) {
  const q = new URLSearchParams();
  for (const arg of args) q.append('arg', arg);
  if (traced) q.append('trace', '');
  return new URL('/?' + q, baseUrl).href;
}

// The measured frames must be of a running game: a first, traced page plays up to the first measured frame
// and its trace must show the run on there (the measured page is not traced, as the native game is not).
// The game's course does not depend on the GL, so one check serves every path.
async function checkRunning(browser) {
  const skip = Number(gameArgs[gameArgs.indexOf('--frame-times') + 1]);
  const { context, page } = await phonePage(browser);
  const args = gameArgs.map((a, i) => (gameArgs[i - 1] === '--frames' ? String(skip + 1) : a));
  await page.goto(pageUrl(args, true));
  await page.locator('#play').waitFor({ state: 'visible', timeout: 120000 });
  await page.locator('#play').tap();
  await page.locator('#ended').waitFor({ state: 'visible', timeout: 600000 });
  const last = await page.evaluate(() => window.lanerunner.trace().at(-1));
  await context.close();
  if (!last || last.state !== 'Running') {
    console.log(`web: at frame ${last?.frame} the game is in state ${last?.state}, not a running game: no figures`);
    return false;
  }
  return true;
}

// Plays the measured page on one path; the frame-time summary, or null when the path is not the one asked for.
async function measure(name, checkFirst) {
  const path = glPaths[name];
  const browser = await launch([...unpaced, ...path.flags]);
  try {
    if (checkFirst && !(await checkRunning(browser))) process.exit(1);
    const { context, page, problems } = await phonePage(browser);
    let summary = '';
    page.on('console', (m) => {
      const text = m.text();
      if (text.includes('frame times: ')) summary = text;
      if (/^(played|run )/.test(text)) console.log('  ' + text);
    });
    await page.goto(pageUrl(gameArgs, false));
    const gl = await page.evaluate(() => {
      const c = document.createElement('canvas').getContext('webgl2');
      const info = c && c.getExtension('WEBGL_debug_renderer_info');
      return info ? c.getParameter(info.UNMASKED_RENDERER_WEBGL) : c ? c.getParameter(c.RENDERER) : 'no WebGL 2';
    });
    const size = await page.evaluate(() => `${innerWidth}x${innerHeight} CSS pixels at pixel ratio ${devicePixelRatio}`);
    console.log(`web (${name}): headless chromium, ${size}, WebGL 2 on ${gl}`);
    if (!path.renderer.test(gl)) {
      console.log(`  this browser did not take the ${name} path: no figures for it`);
      await context.close();
      return null;
    }
    await page.locator('#play').waitFor({ state: 'visible', timeout: 120000 });
    await page.locator('#play').tap();
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 1800000 });
    // The game's own context, as the browser made it (asking the canvas again returns that one).
    const drawn = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const a = c.getContext('webgl2')?.getContextAttributes();
      const attributes = a ? Object.entries(a).map(([k, v]) => `${k} ${v}`).join(', ') : 'none';
      return { buffer: `${c.width}x${c.height}`, attributes };
    });
    await context.close();
    if (problems.length) console.log('  page problems:\n    ' + problems.join('\n    '));
    console.log(`  drawing buffer ${drawn.buffer}; context: ${drawn.attributes}`);
    console.log(`  ${summary.replace(/^.*frame times: /, 'frame times: ')}`);
    return parse(summary);
  } finally {
    await browser.close();
  }
}

const native = parse(nativeLine);
const results = [];
for (const [i, name] of paths.entries()) results.push({ name, web: await measure(name, i === 0) });

for (const { name, web } of results) {
  if (!web) continue;
  console.log(`${name}: median web ${web.median.toFixed(3)} ms, native ${native.median.toFixed(3)} ms, ` +
              `ratio ${(web.median / native.median).toFixed(2)}x; p99 web ${web.p99.toFixed(3)} ms, native ${native.p99.toFixed(3)} ms`);
}
const judged = results[0];
if (!judged.web) {
  console.log(`no figures on the ${judged.name} path, which the budget is held against`);
  process.exit(1);
}
const ratio = judged.web.median / native.median;
console.log(`ratio web/native of the medians (${judged.name}) ${ratio.toFixed(2)}x of at most 1.5x: ` +
            `${ratio <= 1.5 ? 'within' : 'OVER'} the budget`);
process.exitCode = ratio <= 1.5 ? 0 : 1;

// Times navigation to the lobby with a saved login; see bench/web/lobby-time.
import { launch, phonePage } from '../../tests/web/browser.mjs';
import { frames, gameUrl, startGame, typeNickname, waitForFrame } from '../../tests/web/game.mjs';

const visits = Number(process.argv[2] ?? 10);
const budgetMs = 3000;
const browser = await launch();
const { context, page } = await phonePage(browser);

// The first visit registers, so the browser's storage holds the device's login.
await startGame(page);
await waitForFrame(page, (f) => f.panel === 'AndroidLogIn', 'the nickname panel');
await typeNickname(page, `Bench-${Date.now() % 100000}`);
await waitForFrame(page, (f) => f.panel === 'Lobby', 'the lobby');

const times = [];
for (let i = 0; i < visits; ++i) {
  const started = Date.now();
  await startGame(page);
  await waitForFrame(page, (f) => f.panel === "Lobby", "the lobby", 30000);
  const ms = Date.now() - started;
  if ((await frames(page)).some((f) => f.panel === 'AndroidLogIn')) throw new Error('the saved login was not used');
  times.push(ms);
  console.log(`visit ${i + 1}: ${ms} ms`);
}
await context.close();
await browser.close();
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`median ${median} ms of at most ${budgetMs} ms: ${median <= budgetMs ? 'within' : 'OVER'} the budget`);
process.exitCode = median <= budgetMs ? 0 : 1;

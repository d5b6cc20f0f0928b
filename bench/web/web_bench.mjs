// The web build's speed next to the native build's, as ratios (printed,
// never asserted): start-up to the first key wait, one operation
// (threshold) and a region analysis.
//  - in the page (chromium): each timed in the page from the key that starts
//    it to the program's next key wait, the median of several;
//  - under node: the headless runner compiled to WebAssembly, plain and with
//    Asyncify as the page has it, over the same key scripts as the native
//    runner, so the cost of unwinding the key waits shows on its own.
//   node bench/web/web_bench.mjs WEB_BUILD NATIVE_BUILD   (make web-bench)
import {execFileSync} from 'node:child_process';
import path from 'node:path';

import {typeScript} from '../../tests/web/key_script.mjs';
import {demoCopy, openPage, startSession} from '../../tests/web/session.mjs';

const [webDir, nativeDir] = process.argv.slice(2).map(d => path.resolve(d));
const session = await startSession(webDir, nativeDir);

const LOAD = 'Space F2 Enter Down Down Down Down Enter';   // COINS.IM
const THRESHOLD = ' "et" Enter';
const REGIONS = ' A-E "c" Enter';
const REPEAT = 1000;
const ROUNDS = 5;

const median = values => [...values].sort((a, b) => a - b)[values.length >> 1];

// Milliseconds of one whole run of a script (the runner ends when the keys do).
function runMs(command, script) {
  const dir = demoCopy(session);
  const t0 = process.hrtime.bigint();
  try {
    execFileSync(command[0], [...command.slice(1), '--type', script, '--dir', dir], {stdio: 'pipe'});
  } catch (err) {
    if (err.status !== 3) throw new Error(`${command.join(' ')} ended with ${err.status}: ${err.stderr}`);
  }
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

// Start-up, and one threshold and one region analysis, each the median
// difference of REPEAT of them after loading the image and the load alone.
function runnerFigures(command) {
  const ms = script => median(Array.from({length: ROUNDS}, () => runMs(command, script)));
  const loaded = ms(LOAD);
  return {
    startup: ms(''),
    threshold: (ms(LOAD + THRESHOLD.repeat(REPEAT)) - loaded) / REPEAT,
    regions: (ms(LOAD + REGIONS.repeat(REPEAT)) - loaded) / REPEAT,
  };
}

async function pageFigures() {
  const startups = [];
  for (let i = 0; i < ROUNDS; ++i) {
    const page = await openPage(session);
    startups.push(await page.evaluate(() => Halvoran.firstWaitMs - Halvoran.startMs));
  }
  const page = session.page;
  await typeScript(page, LOAD);
  // From the key that starts the work to the program's next wait.
  const timed = async (before, last) => {
    const times = [];
    for (let i = 0; i < 20; ++i) {
      await typeScript(page, before);
      await typeScript(page, last);
      times.push(await page.evaluate(() => Halvoran.idleMs - Halvoran.lastKeyMs));
    }
    return median(times);
  };
  return {startup: median(startups), threshold: await timed('"et"', 'Enter'), regions: await timed('A-E "c"', 'Enter')};
}

const node = variant => ['node', '--no-experimental-fetch', path.join(webDir, `bench/halvoran-headless-node-${variant}.js`)];
const native = runnerFigures([path.join(nativeDir, 'bin/halvoran-headless')]);
const plain = runnerFigures(node('plain'));
const asyncify = runnerFigures(node('asyncify'));
const page = await pageFigures();
await session.close();

const rows = [['start-up to the first key wait', 'startup'], ['threshold', 'threshold'], ['region analysis', 'regions']];
const ms = v => `${v.toFixed(2)} ms`.padStart(11);
const ratio = (a, b) => `x${(a / b).toFixed(1)}`.padStart(7);
console.log('                                    native   node wasm          node wasm+asyncify     page (chromium)');
for (const [what, key] of rows) {
  console.log(`${what.padEnd(31)}${ms(native[key])}${ms(plain[key])}${ratio(plain[key], native[key])}` +
              `${ms(asyncify[key])}${ratio(asyncify[key], native[key])}${ms(page[key])}${ratio(page[key], native[key])}`);
}
console.log('(node start-up includes node itself; the page\'s start-up is from main() to the first key wait;');
console.log(' the page\'s operations include drawing the screen into the canvas)');

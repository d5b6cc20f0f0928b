// The web build's speed next to the native build's, as ratios (printed,
// never asserted): start-up to the first key wait, and per operation a
// threshold and a region analysis, each over enough operations that the
// browser's coarse clock (0.1 ms) does not decide the figure.
//  - native: the headless runner, the time of N operations after loading
//    the image less the load alone, over N;
//  - under node: the headless runner compiled to WebAssembly, plain and with
//    Asyncify as the page has it, over the same key scripts;
//  - in the page (chromium), timed inside the page: N operations queued at
//    once, and N operations with each key handed over once the program
//    waits again (as a person types: the screen is drawn at every key),
//    from the key that starts each operation to the next key wait.
//   node bench/web/web_bench.mjs WEB_BUILD NATIVE_BUILD   (make web-bench)
import {execFileSync} from 'node:child_process';
import path from 'node:path';

import {parseScript, typeScript} from '../../tests/web/key_script.mjs';
import {demoCopy, openPage, startSession} from '../../tests/web/session.mjs';

const [webDir, nativeDir] = process.argv.slice(2).map(d => path.resolve(d));
const session = await startSession(webDir, nativeDir);

const LOAD = 'Space F2 Enter Down Down Down Down Enter';   // COINS.IM
const OPERATIONS = {threshold: ' "et" Enter', regions: ' A-E "c" Enter'};
const REPEAT = 1000;   // operations a native or node figure
const PAGE_REPEAT = 300;   // operations a page figure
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

function runnerFigures(command) {
  const ms = script => median(Array.from({length: ROUNDS}, () => runMs(command, script)));
  const loaded = ms(LOAD);
  const figures = {startup: ms('')};
  for (const [name, keys] of Object.entries(OPERATIONS)) figures[name] = (ms(LOAD + keys.repeat(REPEAT)) - loaded) / REPEAT;
  return figures;
}

// The page's key events for a script: code, key and modifier bits.
const MODS = {Shift: 1, Control: 2, Alt: 4};
function keyEvents(script) {
  return parseScript(script).map(({key, modifier}) => {
    const code = key.length === 1 ? (/[0-9]/.test(key) ? 'Digit' + key : 'Key' + key.toUpperCase()) : key;
    return {code, key: key === 'Space' ? ' ' : key, mods: MODS[modifier] || 0};
  });
}

// Runs in the page. Queued: every key of every operation handed over at
// once; resolves to the milliseconds until the program waits at the end.
// A key at a time: each key once the program waits with nothing left, as a
// person types; resolves to the sum over the operations of the time from
// the key that starts each (its last) to the program's next wait, which
// includes drawing the screen.
function timeKeys(operations, oneAtATime) {
  return new Promise(resolve => {
    const waiting = Halvoran.nextEvent, keys = operations.flat();
    let next = 0, total = 0, started = 0, last = new Set();
    for (let i = 0, at = 0; i < operations.length; ++i) last.add(at += operations[i].length);
    const push = () => {
      const e = keys[next++];
      if (last.has(next)) started = performance.now();
      Halvoran.pushKey(e.code, e.key, e.mods);
    };
    const t0 = performance.now();
    Halvoran.nextEvent = function () {
      const wait = waiting.call(this);
      if (!this.keys.length) {
        if (oneAtATime && last.has(next)) total += performance.now() - started;
        if (next === keys.length) {
          Halvoran.nextEvent = waiting;
          resolve(oneAtATime ? total : performance.now() - t0);
        } else if (oneAtATime) {
          queueMicrotask(push);
        }
      }
      return wait;
    };
    if (oneAtATime) {
      push();
    } else {
      for (const e of keys) Halvoran.keys.push(e);
      next = keys.length;
      Halvoran.wakeUp();
    }
  });
}

async function pageFigures() {
  const startups = [];
  for (let i = 0; i < ROUNDS; ++i) {
    const page = await openPage(session);
    startups.push(await page.evaluate(() => Halvoran.firstWaitMs - Halvoran.startMs));
  }
  const page = session.page;
  await typeScript(page, LOAD);
  const figures = {startup: median(startups)};
  for (const [name, keys] of Object.entries(OPERATIONS)) {
    const operations = Array.from({length: PAGE_REPEAT}, () => keyEvents(keys));
    for (const [how, oneAtATime] of [['queued', false], ['perKey', true]]) {
      const times = [];
      for (let i = 0; i < ROUNDS; ++i) times.push(await page.evaluate(timeKeys, operations, oneAtATime) / PAGE_REPEAT);
      figures[`${name}.${how}`] = median(times);
    }
  }
  return figures;
}

const node = variant => ['node', '--no-experimental-fetch', path.join(webDir, `bench/halvoran-headless-node-${variant}.js`)];
const native = runnerFigures([path.join(nativeDir, 'bin/halvoran-headless')]);
const plain = runnerFigures(node('plain'));
const asyncify = runnerFigures(node('asyncify'));
const page = await pageFigures();
await session.close();

const ms = v => `${v.toFixed(3)} ms`.padStart(10);
const ratio = (a, b) => `x${(a / b).toFixed(2)}`.padStart(7);
console.log(`per operation over ${REPEAT} (native, node) and ${PAGE_REPEAT} (page) operations`);
console.log('                    native      node wasm           node wasm+asyncify  page, queued        page, a key at a time');
const row = (what, n, p1, p2) => console.log(`${what.padEnd(16)}${ms(native[n])}${ms(plain[n])}${ratio(plain[n], native[n])}` +
  `${ms(asyncify[n])}${ratio(asyncify[n], native[n])}${ms(page[p1])}${ratio(page[p1], native[n])}` +
  (p2 ? `${ms(page[p2])}${ratio(page[p2], native[n])}` : ''));
row('start-up', 'startup', 'startup');
row('threshold', 'threshold', 'threshold.queued', 'threshold.perKey');
row('region analysis', 'regions', 'regions.queued', 'regions.perKey');
console.log('(start-up: node includes node itself; the page\'s is from main() to the first key wait)');

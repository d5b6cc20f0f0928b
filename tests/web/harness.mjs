// What every group of browser checks uses: pixel comparison, the page's
// folder, the runner's screen and the check runner that notes failures.
import fs from 'node:fs';
import path from 'node:path';

import {demoCopy, pngRgb, runHeadless} from './session.mjs';

export function differingPixels(a, b) {
  if (a.length !== b.length) return `sizes differ (${a.length} and ${b.length} bytes)`;
  let n = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

// Bit depth and colour type of a PNG file, from its header: an 8-bit grey
// one without alpha is GREY_PNG.
export const pngKind = bytes => `depth ${bytes[24]}, colour type ${bytes[25]}`;
export const GREY_PNG = 'depth 8, colour type 0';

// The names of the files in the page's folder, sorted, joined by spaces.
export function pageFolder(page) {
  return page.evaluate(() => FS.readdir('.').filter(n => FS.isFile(FS.stat(n).mode)).sort().join(' '));
}

export function assert(ok, message) {
  if (!ok) throw new Error(message);
}

// The native runner's screen at the end of a script, as RGB bytes, over a
// fresh copy of the demo folder or the given one.
export function nativeScreen(session, script, env = process.env, dir = demoCopy(session)) {
  const file = path.join(session.work, `native${Math.random().toString(36).slice(2)}.png`);
  runHeadless(session, `${script} @shot ${file}`, dir, {env});
  return pngRgb(file);
}

export const failures = [];
// WEB_CHECKS=REGEX runs only the checks whose names match.
const only = process.env.WEB_CHECKS ? new RegExp(process.env.WEB_CHECKS) : null;
// Longer than any check takes: one that hangs is ended, not waited for.
const CHECK_MS = 180000;
let checked = null;
// The session whose browser the checks use: each check is begun and ended
// by it (session.mjs), so that one never leans on what another left.
export function checkIn(session) { checked = session; }

// Runs one check to its verdict, noted in `into` and said by `say`; true
// when it passed.
export async function runCheck(name, body, {into = failures, limitMs = CHECK_MS, say = console.log} = {}) {
  let timer;
  try {
    if (checked) await checked.beginCheck();
    const limit = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`did not finish in ${limitMs / 1000} s`)), limitMs);
    });
    const run = body();
    run.catch(() => {});   // a check ended by its limit may fail later, unheard
    await Promise.race([run, limit]);
    say(`ok    ${name}`);
    return true;
  } catch (err) {
    into.push(name);
    say(`FAIL  ${name}: ${err.message}`);
    return false;
  } finally {
    clearTimeout(timer);
    if (checked) await checked.endCheck();
  }
}

export async function check(name, body) {
  if (only && !only.test(name)) return;
  await runCheck(name, body);
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Waits until test() holds, polling; false when it never did within ms.
export async function eventually(test, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) if (await test()) return true;
  return test();
}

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
export async function check(name, body) {
  if (only && !only.test(name)) return;
  try {
    await body();
    console.log(`ok    ${name}`);
  } catch (err) {
    failures.push(name);
    console.log(`FAIL  ${name}: ${err.message}`);
  }
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Waits until test() holds, polling; false when it never did within ms.
export async function eventually(test, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) if (await test()) return true;
  return test();
}

// The web build in a real browser (Debian's chromium through puppeteer-core):
// the page's canvas against halvoran-headless --shot for the same keys and
// folder, a picture opened in the page against halvoran-im import, the
// folder kept over a reload, and F5 kept from the browser. Prints the
// timings of the page next to the native runner's (never asserted).
//   node tests/web/browser_test.mjs WEB_BUILD NATIVE_BUILD
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {serve} from '../../scripts/web-serve.mjs';
import {settled, typeScript} from './key_script.mjs';

const [webDir, nativeDir] = process.argv.slice(2).map(d => path.resolve(d || ''));
if (!webDir || !nativeDir) {
  console.error('usage: node tests/web/browser_test.mjs WEB_BUILD NATIVE_BUILD');
  process.exit(2);
}
const headless = path.join(nativeDir, 'bin/halvoran-headless');
const imTool = path.join(nativeDir, 'bin/halvoran-im');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'halvoran-web-'));
const shotDir = path.join(webDir, 'shots');
fs.mkdirSync(shotDir, {recursive: true});

// The browser: CHROMIUM if set, else chromium on PATH, else Debian's.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir || '.', 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

// A fresh copy of the demo folder, for one run of the native runner.
function demoCopy(name) {
  const dir = path.join(work, name);
  fs.cpSync(path.join(nativeDir, 'demo'), dir, {recursive: true});
  return dir;
}

// Runs the native runner over a script; it ends with status 3 when the keys
// run out, as every script here lets it.
function runHeadless(script, dir, env = process.env) {
  try {
    execFileSync(headless, ['--type', script, '--dir', dir], {cwd: dir, stdio: 'pipe', env});
  } catch (err) {
    if (err.status !== 3) throw new Error(`halvoran-headless ended with ${err.status}: ${err.stderr}`);
  }
}

// 320 x 200 RGB bytes of a PNG, through ImageMagick.
function pngRgb(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], {maxBuffer: 1 << 22});
}

async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

function differingPixels(a, b) {
  if (a.length !== b.length) return `sizes differ (${a.length} and ${b.length} bytes)`;
  let n = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

function assert(ok, message) {
  if (!ok) throw new Error(message);
}

const server = await serve(webDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: chromiumPath(), headless: true, args,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'halvoran-chromium-')),
});
let page;

// A new tab on the page, with the program waiting at its first key.
async function openPage() {
  if (page) await page.close();
  page = await browser.newPage();
  page.on('dialog', dialog => dialog.accept());
  page.on('pageerror', err => console.error('page error:', err.message));
  await page.setViewport({width: 1000, height: 700});
  await page.goto(url);
  await settled(page, 60000);
  return page;
}

const failures = [];
async function check(name, body) {
  try {
    await body();
    console.log(`ok    ${name}`);
  } catch (err) {
    failures.push(name);
    console.log(`FAIL  ${name}: ${err.message}`);
  }
}

// ---- the screens, pixel for pixel
const SCREENS = `@shot startup.png Space A-F @shot pulldown.png Esc
  F1 @shot help.png Esc
  F2 Enter @shot list.png Down Enter "et" Enter @shot operation.png`;

await check('Screens.SameAsHeadlessRunner', async () => {
  const dir = demoCopy('screens');
  const shots = SCREENS.match(/@shot\s+\S+/g).map(s => s.split(/\s+/)[1]);
  runHeadless(SCREENS.replace(/@shot\s+(\S+)/g, (_, f) => `@shot ${path.join(work, 'native-' + f)}`), dir);
  await openPage();
  const bad = [];
  await typeScript(page, SCREENS, async name => {
    const web = await canvasRgb(page);
    const native = pngRgb(path.join(work, 'native-' + name));
    await page.screenshot({path: path.join(shotDir, 'page-' + name)});
    const diff = differingPixels(web, native);
    if (diff !== 0) {
      bad.push(`${name}: ${diff} pixels differ`);
      fs.copyFileSync(path.join(work, 'native-' + name), path.join(shotDir, 'native-' + name));
      execFileSync('convert', ['-size', '320x200', '-depth', '8', 'rgb:-', path.join(shotDir, 'canvas-' + name)],
                   {input: web});
    }
  });
  assert(shots.length === 5, 'the script captures five screens');
  assert(!bad.length, bad.join('; '));
});

// ---- F5 stays with the program (it copies the left image to the right)
await check('Keys.F5IsKeptFromTheBrowser', async () => {
  await page.evaluate(() => {
    window.notReloaded = true;
    window.addEventListener('keydown', e => { if (e.code === 'F5') window.f5Prevented = e.defaultPrevented; });
  });
  const dir = demoCopy('f5');
  const script = 'F5';
  runHeadless(`Space F2 Enter Down Enter "et" Enter F5 @shot ${path.join(work, 'native-f5.png')}`, dir);
  await typeScript(page, script);
  assert(await page.evaluate(() => window.notReloaded === true), 'the page was reloaded');
  assert(await page.evaluate(() => window.f5Prevented === true), 'F5 was left to the browser');
  assert(differingPixels(await canvasRgb(page), pngRgb(path.join(work, 'native-f5.png'))) === 0,
         'the screen after F5 differs from the runner\'s');
});

// ---- a picture through the file input, against halvoran-im import
await check('Picture.OpenedLikeImImport', async () => {
  const picture = path.join(work, 'picture.png');
  // A colour picture wider than high, so fit, crop and stretch all differ.
  execFileSync('convert', ['-size', '300x170', 'plasma:fractal', '-seed', '7', '+noise', 'Random', '-depth', '8', picture]);
  for (const [mode, flag] of [[0, '--fit'], [1, '--crop'], [2, '--stretch']]) {
    const expected = path.join(work, `expected${mode}.im`);
    execFileSync(imTool, ['import', flag, picture, expected]);
    await page.select('#fit', String(mode));
    const input = await page.$('#picture');
    await input.uploadFile(picture);
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('PICTURE.IM'),
                               {timeout: 20000});
    await settled(page);
    const made = Buffer.from(await page.evaluate(() => btoa(String.fromCharCode(...FS.readFile('PICTURE.IM')))),
                             'base64');
    assert(made.equals(fs.readFileSync(expected)), `${flag}: the page's PICTURE.IM differs from halvoran-im's`);
  }
});

// ---- a saved image is there after a reload
await check('Folder.SavedImageSurvivesReload', async () => {
  // The save prompt offers the current name (CAT.IM): six Backspaces clear it.
  await typeScript(page, 'F3 Backspace Backspace Backspace Backspace Backspace Backspace "kept.im" Enter');
  const saved = await page.evaluate(() => { try { return FS.readFile('kept.im').length; } catch (e) { return -1; } });
  assert(saved === 16512, `kept.im has ${saved} bytes`);
  await page.evaluate(() => Halvoran.stored());
  await openPage();
  const after = await page.evaluate(() => { try { return FS.readFile('kept.im').length; } catch (e) { return -1; } });
  assert(after === saved, 'kept.im is gone after the reload');
  // And the program itself finds it: the list shows it.
  await typeScript(page, 'Space F2 Enter');
  const text = await page.evaluate(() => FS.readdir('.').join(' '));
  assert(text.includes('kept.im'), 'the folder holds no kept.im');
});

// ---- no child programs in a page: the editor and the shell are not found
await check('Children.NotFoundAsOnAHostWithout', async () => {
  await openPage();
  const dir = demoCopy('children');
  const editor = 'Space A-F9 "edges.scr" Enter';
  runHeadless(`${editor} @shot ${path.join(work, 'native-editor.png')}`, dir, {...process.env, PATH: '/nonexistent'});
  const native = pngRgb(path.join(work, 'native-editor.png'));
  await typeScript(page, editor);
  assert(differingPixels(await canvasRgb(page), native) === 0, 'the editor\'s message differs from the runner\'s');
  // The shell says the same over the same screen.
  await typeScript(page, 'Space A-Z');
  assert(differingPixels(await canvasRgb(page), native) === 0, 'the shell does not report its interpreter missing');
});

// ---- figures: the page next to the native runner (printed, never asserted)
await check('Timings.Printed', async () => {
  await openPage();
  const median = values => values.sort((a, b) => a - b)[values.length >> 1];
  // Native: a script's run with and without its last keys, the median of five.
  const nativeMs = script => median([0, 1, 2, 3, 4].map(i => {
    const dir = demoCopy(`bench${Math.random().toString(36).slice(2)}`);
    const t0 = process.hrtime.bigint();
    runHeadless(script, dir);
    return Number(process.hrtime.bigint() - t0) / 1e6;
  }));
  // The page: from the key that starts the work to the program's next wait.
  const pageMs = async (before, last) => {
    await typeScript(page, before);
    await typeScript(page, last);
    return page.evaluate(() => Halvoran.idleMs - Halvoran.lastKeyMs);
  };
  const rows = [];
  const pageStart = await page.evaluate(() => Halvoran.firstWaitMs - Halvoran.startMs);
  rows.push(['start-up to the first key wait', pageStart, nativeMs('')]);
  const load = 'Space F2 Enter Down Down Down Down Enter';   // COINS.IM
  rows.push(['threshold (Exec, Threshold)', await pageMs(`${load} "et"`, 'Enter'),
             nativeMs(`${load} "et" Enter`) - nativeMs(`${load} "et"`)]);
  rows.push(['region analysis (Exec, c)', await pageMs('A-E "c"', 'Enter'),
             nativeMs(`${load} A-E "c" Enter`) - nativeMs(`${load} A-E "c"`)]);
  for (const [what, web, native] of rows) {
    console.log(`      ${what}: page ${web.toFixed(1)} ms, native ${native.toFixed(1)} ms, ratio ${(web / native).toFixed(1)}`);
  }
});

await browser.close();
server.close();
fs.rmSync(work, {recursive: true, force: true});
if (failures.length) {
  console.log(`${failures.length} browser test(s) failed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log(`browser tests passed; screenshots in ${shotDir}`);

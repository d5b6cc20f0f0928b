// What the browser tests and the page benchmark share: the web build served
// on 127.0.0.1, Debian's chromium driven by puppeteer-core, the native
// headless runner over copies of the demo folder as the build made it (the
// native build's samples, never build/demo, where users work), and screen
// pixels of both sides as 320 x 200 RGB bytes.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {serve} from '../../scripts/web-serve.mjs';
import {settled} from './key_script.mjs';

// The browser: CHROMIUM if set, else chromium on PATH, else Debian's.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir || '.', 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

// These flags keep chromium from reaching out: the machine's network is closed.
function launch(work) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // A camera that needs none: a moving test picture, allowed without asking.
  args.push('--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream');
  // A user's browser runs in their locale; without one (a bare CI
  // environment) chromium mangles file names beyond ASCII.
  const env = {...process.env};
  if (!env.LANG && !env.LC_ALL) env.LANG = 'C.UTF-8';
  return puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, env, userDataDir: fs.mkdtempSync(path.join(work, 'profile-')),
  });
}

// A step of the clean-up that may hang on a broken browser: given up on after ms.
const within = (promise, ms) => Promise.race([promise.catch(() => {}), new Promise(r => setTimeout(r, ms))]);

// Starts the server and the browser (a fresh profile, so a fresh folder).
// Each check (harness.mjs) runs in a browser context of its own, begun and
// ended here: a fresh folder, dialogs accepted, and nothing of it left
// for the next check, whatever became of it; a browser that died is
// started again.
export async function startSession(webDir, nativeDir) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'halvoran-web-'));
  const server = await serve(path.join(webDir, 'site'));
  const session = {
    work, browser: await launch(work), server, page: null, context: null, answer: 'accept', webDir,
    url: `http://127.0.0.1:${server.address().port}/`,
    headless: path.join(nativeDir, 'bin/halvoran-headless'),
    imTool: path.join(nativeDir, 'bin/halvoran-im'),
    demo: path.join(nativeDir, 'samples'),
    async beginCheck() {
      session.page = null;
      session.context = await session.browser.createBrowserContext();
    },
    async endCheck() {
      session.context = session.page = null;
      session.answer = 'accept';
      const browser = session.browser;
      if (browser.connected) {
        await within(Promise.all(browser.browserContexts().filter(c => c !== browser.defaultBrowserContext())
                                   .map(c => c.close())), 10000);
        await within(browser.pages().then(pages => Promise.all(pages.map(p => p.close()))), 10000);
      }
      if (!browser.connected || !(await within(browser.version(), 5000))) {
        await within(browser.close(), 5000);
        if (browser.process()) browser.process().kill('SIGKILL');
        session.browser = await launch(work);
      }
    },
    async close() {
      await session.browser.close();
      server.close();
      fs.rmSync(work, {recursive: true, force: true});
    },
  };
  return session;
}

// A tab on the page in the check's browser context (the browser's own
// outside the checks) or in the given one, not yet loaded. Dialogs are answered by session.answer (accept unless a
// test says otherwise) and their texts kept in page.dialogs; page errors
// are kept in page.errors.
export async function newTab(session, context = session.context || session.browser) {
  const page = await context.newPage();
  page.dialogs = [];
  page.errors = [];
  page.on('dialog', dialog => {
    page.dialogs.push(dialog.message());
    return session.answer === 'accept' ? dialog.accept() : dialog.dismiss();
  });
  page.on('pageerror', err => {
    page.errors.push(err.message);
    console.error('page error:', err.message);
  });
  await page.setViewport({width: 1000, height: 700});
  return page;
}

// A new tab on the page, with the program waiting at its first key; the
// session's earlier tab is closed unless keep is set.
export async function openPage(session, {keep = false} = {}) {
  if (session.page && !keep && !session.page.isClosed()) await session.page.close();
  const page = await newTab(session);
  await page.goto(session.url);
  await settled(page, 60000);
  session.page = page;
  return page;
}

let copies = 0;
// A fresh copy of the demo folder, for one run of the native runner.
export function demoCopy(session) {
  const dir = path.join(session.work, `demo${++copies}`);
  fs.cpSync(session.demo, dir, {recursive: true});
  return dir;
}

// Runs the native runner over a script in dir, with more runner options if
// given; every script here ends with the program waiting for more keys
// (status 3).
export function runHeadless(session, script, dir, {env = process.env, options = []} = {}) {
  try {
    execFileSync(session.headless, [...options, '--type', script, '--dir', dir], {cwd: dir, stdio: 'pipe', env});
  } catch (err) {
    if (err.status !== 3) throw new Error(`halvoran-headless ended with ${err.status}: ${err.stderr}`);
  }
}

// The RGB bytes of a PNG file, through ImageMagick.
export function pngRgb(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], {maxBuffer: 1 << 24});
}

export async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

// The tab's downloads go to a new folder (of that name); returns it.
export async function downloadsInto(page, dir) {
  fs.mkdirSync(dir);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 {behavior: 'allow', downloadPath: dir, browserContextId: page.browserContext().id});
  return dir;
}

// A file of the program's folder in the page, or null.
export async function pageFile(page, name) {
  const base64 = await page.evaluate(name => {
    try {
      const bytes = FS.readFile(name);
      let s = '';
      for (let i = 0; i < bytes.length; ++i) s += String.fromCharCode(bytes[i]);
      return btoa(s);
    } catch (e) {
      return null;
    }
  }, name);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

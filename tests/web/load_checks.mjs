// The folder shared by tabs, and the start-up when something is missing:
// two tabs of one browser never take away each other's files, and every
// failed load ends in one sentence that says what to do.
import fs from 'node:fs';
import path from 'node:path';

import {settled, typeScript} from './key_script.mjs';
import {assert, check, differingPixels, eventually, nativeScreen, pageFolder, sleep} from './harness.mjs';
import {canvasRgb, demoCopy, newTab, openPage, pageFile} from './session.mjs';

// Saves the image in the left window as NAME (the prompt offers the
// current name: six Backspaces clear CAT.IM).
const saveAs = name => `F3 Backspace Backspace Backspace Backspace Backspace Backspace "${name}" Enter`;
const LOAD_CAT = 'Space F2 Enter Down Enter ';

const statusOf = page => page.evaluate(() => document.getElementById('status').textContent);

export async function run(session) {
  await check('Folder.TwoTabsKeepEachOthersFiles', async () => {
    const first = await openPage(session);
    const second = await openPage(session, {keep: true});
    await typeScript(first, LOAD_CAT + saveAs('a.im'));
    await typeScript(second, LOAD_CAT + saveAs('b.im'));
    for (const page of [first, second]) await page.evaluate(() => Halvoran.stored());
    await first.reload();
    await settled(first, 60000);
    const files = (await pageFolder(first)).split(' ');
    assert(files.includes('a.im') && files.includes('b.im'), `after a reload the first tab holds ${files.join(' ')}`);
    // Another save in the second tab, which never saw a.im, keeps it too.
    await typeScript(second, saveAs('c.im'));
    await second.evaluate(() => Halvoran.stored());
    await second.close();
    const third = await openPage(session);
    const now = (await pageFolder(third)).split(' ');
    assert(['a.im', 'b.im', 'c.im'].every(n => now.includes(n)), `a new tab holds ${now.join(' ')}`);
  });

  await check('Folder.TabsSeeEachOthersChangesAtOnce', async () => {
    const first = await openPage(session);
    const second = await openPage(session, {keep: true});
    const folderOf = page => page.evaluate(() => FS.readdir('.').filter(n => FS.isFile(FS.stat(n).mode)).sort());
    // A save in the first tab: the second can load it at once.
    await typeScript(first, `${LOAD_CAT}"et" Enter ${saveAs('same.im')}`);
    const made = await pageFile(first, 'same.im');
    assert(await eventually(async () => made.equals(await pageFile(second, 'same.im') || Buffer.alloc(0))),
           'the second tab does not see same.im');
    const dir = demoCopy(session);
    fs.writeFileSync(path.join(dir, 'same.im'), made);
    const load = 'Space F2 "same.im" Enter';
    await typeScript(second, load);
    assert(differingPixels(await canvasRgb(second), nativeScreen(session, load, undefined, dir)) === 0,
           'same.im loaded in the second tab differs from the runner\'s');
    // Saving over it in the second tab asks first.
    const over = `F2 "cat.im" Enter "y" ${saveAs('same.im')}`;
    await typeScript(second, over);
    assert(differingPixels(await canvasRgb(second), nativeScreen(session, `${load} ${over}`, undefined, dir)) === 0,
           'the second tab did not ask before saving over same.im');
    // A rename and a deletion: the listing and the bar's files follow.
    await first.evaluate(() => {
      FS.rename('clock.im', 'moved.im');
      FS.unlink('steps.im');
    });
    const expected = (await folderOf(first)).join(' ');
    assert(await eventually(async () => (await folderOf(second)).join(' ') === expected),
           `the second tab holds ${(await folderOf(second)).join(' ')}`);
    await second.focus('#files');
    const listed = await second.evaluate(() => [...document.getElementById('files').options].map(o => o.value).join(' '));
    assert(listed === expected, `the second tab's bar lists ${listed}`);
    // What a tab takes from another is not told back: the tabs fall quiet.
    await first.evaluate(() => {
      window.heard = 0;
      new BroadcastChannel('halvoran-folder').onmessage = () => ++window.heard;
    });
    await sleep(1000);
    const echoes = await first.evaluate(() => window.heard);
    assert(echoes === 0, `${echoes} messages between the tabs in the second after the last change`);
  });

  // Each in a fresh browser context: no service worker, no folder.
  const FAILURES = [
    ['halvoran.data missing', {status: 404, url: 'halvoran.data'}, /halvoran\.data is not on the server \(it answered 404\)/],
    ['halvoran.wasm failing', {status: 500, url: 'halvoran.wasm'}, /halvoran\.wasm is not on the server \(it answered 500\)/],
    ['halvoran.wasm damaged', {status: 200, url: 'halvoran.wasm'}, /halvoran\.wasm is damaged/],
    ['halvoran.js missing', {status: 404, url: 'halvoran.js'}, /halvoran\.js is missing/],
    ['no WebAssembly', {script: () => { delete window.WebAssembly; }}, /cannot run WebAssembly/],
    ['opened from a file', {file: true}, /cannot run from a file: serve its folder.*python3 -m http\.server/],
  ];
  await check('Load.EachFailureEndsInOneSentence', async () => {
    const bad = [];
    for (const [what, how, expected] of FAILURES) {
      const context = await session.browser.createBrowserContext();
      const page = await newTab(session, context);
      if (how.url) {
        await page.setRequestInterception(true);
        page.on('request', request => {
          if (!request.url().endsWith('/' + how.url)) return request.continue();
          return request.respond({status: how.status, contentType: 'text/plain', body: 'no such file\n'});
        });
      }
      if (how.script) await page.evaluateOnNewDocument(how.script);
      await page.goto(how.file ? 'file://' + path.join(session.webDir, 'site', 'index.html') : session.url);
      const ended = await eventually(async () => expected.test(await statusOf(page)));
      const said = await statusOf(page);
      await sleep(300);
      // One sentence, and the last word: nothing changes it afterwards.
      if (!ended) bad.push(`${what}: the page says "${said}"`);
      else if (await statusOf(page) !== said) bad.push(`${what}: "${said}" was replaced`);
      else if (!said.endsWith('.') || /[.!?]\s+[A-Z]/.test(said.slice(0, -1)))
        bad.push(`${what}: "${said}" is not one sentence`);
      await context.close();
    }
    assert(!bad.length, bad.join('; '));
  });

  await check('Load.WithoutIndexedDbTheWarningStays', async () => {
    const context = await session.browser.createBrowserContext();
    const page = await newTab(session, context);
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', {get: () => undefined}));
    await page.goto(session.url);
    await settled(page, 60000);
    await typeScript(page, LOAD_CAT + saveAs('lost.im'));
    const warning = await page.evaluate(() => {
      const w = document.getElementById('warning');
      return w.hidden ? '' : w.textContent;
    });
    assert(/keeps no files/.test(warning), `the warning reads "${warning}" once the program runs`);
    assert(await pageFile(page, 'lost.im'), 'the program could not save without IndexedDB');
    await context.close();
  });
}

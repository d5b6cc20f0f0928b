// The published folder and how it travels: exactly the page's files, each
// sent compressed with an ETag so that a reload downloads nothing new, an
// icon and a manifest, and a service worker that runs the page again with
// the network cut.
import fs from 'node:fs';
import path from 'node:path';

import {settled, typeScript} from './key_script.mjs';
import {assert, check, eventually} from './harness.mjs';
import {newTab} from './session.mjs';

const PUBLISHED = ['index.html', 'page.js', 'loader.js', 'folder.js', 'files.js', 'png.js', 'layout.js', 'touch.js',
                   'camera.js', 'sw.js', 'manifest.webmanifest', 'halvoran.js', 'halvoran.wasm', 'halvoran.data'];
const PICTURES = ['icon-192.png', 'icon-512.png'];
// What a first visit may transfer, all files together.
const COLD_LOAD_BYTES = 250 * 1024;

// The server's answers from here on.
function answersFrom(session) {
  const first = session.server.sent.answers.length;
  return () => session.server.sent.answers.slice(first);
}

async function freshPage(session) {
  const context = await session.browser.createBrowserContext();
  const page = await newTab(session, context);
  return {context, page};
}

export async function run(session) {
  await check('Site.ExactlyThePublishedFilesSentCompressed', async () => {
    const site = path.join(session.webDir, 'site');
    const expected = [...PICTURES, ...PUBLISHED.flatMap(n => [n, n + '.br', n + '.gz'])].sort();
    const there = fs.readdirSync(site).sort();
    assert(there.join(' ') === expected.join(' '), `the site folder holds ${there.join(' ')}`);
    const {context, page} = await freshPage(session);
    let answers = answersFrom(session);
    await page.goto(session.url);
    await settled(page, 60000);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cold = answers();
    const bytes = cold.reduce((sum, a) => sum + a.bytes, 0);
    const plain = cold.filter(a => a.status === 200 && !a.encoding && !a.name.endsWith('.png'));
    const missing = cold.filter(a => a.status === 404);
    assert(!missing.length, `asked for files that are not there: ${missing.map(a => a.name).join(' ')}`);
    assert(!plain.length, `sent uncompressed: ${plain.map(a => a.name).join(' ')}`);
    assert(bytes <= COLD_LOAD_BYTES, `the first visit transferred ${bytes} bytes`);
    console.log(`      (first visit: ${cold.length} answers, ${(bytes / 1024).toFixed(0)} KB)`);
    // A reload asks for every file again and gets "not modified" for each.
    answers = answersFrom(session);
    await page.reload();
    await settled(page, 60000);
    const again = answers();
    const sent = again.filter(a => a.bytes > 0).map(a => a.name);
    assert(again.length && !sent.length, `the reload downloaded ${sent.join(' ')}`);
    await context.close();
  });

  await check('Site.InstallableAndRunsWithTheNetworkCut', async () => {
    const {context, page} = await freshPage(session);
    await page.goto(session.url);
    await settled(page, 60000);
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      return Promise.all(manifest.icons.map(icon => new Promise(resolve => {
        const img = new Image();
        img.onload = () => resolve(`${img.naturalWidth}x${img.naturalHeight}` === icon.sizes);
        img.onerror = () => resolve(false);
        img.src = icon.src;
      })));
    });
    assert(icons.length >= 2 && icons.every(Boolean), 'the manifest\'s icons are missing or of other sizes');
    assert(await eventually(() => page.evaluate(() => !!navigator.serviceWorker.controller)),
           'no service worker controls the page');
    const server = session.server, port = server.address().port;
    await new Promise(resolve => {
      server.close(resolve);
      server.closeAllConnections();
    });
    try {
      await page.reload();
      await settled(page, 60000);
      await typeScript(page, 'Space F1');
      const status = await page.evaluate(() => document.getElementById('status').textContent);
      assert(status === '', `offline the page says "${status}"`);
    } finally {
      await new Promise(resolve => server.listen(port, '127.0.0.1', resolve));
      await context.close();
    }
  });
}

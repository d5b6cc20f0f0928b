// The bar and files coming in and going out: opened pictures never replace
// a file without asking and say their name, files open as they are, by
// Open, by dropping and by pasting, even while the page loads; Download
// gives an image as PNG; the keys come back to the screen after the bar,
// and the keyboard alone reaches the bar and comes back.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {settled, typeScript} from './key_script.mjs';
import {GREY_PNG, assert, check, eventually, pageFolder, pngKind} from './harness.mjs';
import {downloadsInto, newTab, openPage, pageFile} from './session.mjs';

const statusOf = page => page.evaluate(() => document.getElementById('status').textContent);
const focused = page => page.evaluate(() => document.activeElement && document.activeElement.id);

function picture(session, name, seed) {
  const file = path.join(session.work, name);
  execFileSync('convert', ['-size', '150x110', 'plasma:fractal', '-seed', String(seed), '-depth', '8', file]);
  return file;
}

// Opens files through the bar's Open and waits until the status names `shown`.
async function open(page, files, shown) {
  await (await page.$('#open')).uploadFile(...files);
  await page.waitForFunction(text => document.getElementById('status').textContent.includes(text),
                             {timeout: 20000}, shown);
  await settled(page);
}

// Hands files to the page as a drop or a paste would, from node's bytes.
async function handOver(page, how, files) {
  const list = files.map(([name, bytes]) => [name, bytes.toString('base64')]);
  await page.evaluate((how, list) => {
    const transfer = new DataTransfer();
    for (const [name, base64] of list) {
      const bytes = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
      transfer.items.add(new File([bytes], name, {type: name.endsWith('.png') ? 'image/png' : ''}));
    }
    const target = document.getElementById('screen');
    if (how === 'drop') target.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    else target.dispatchEvent(new ClipboardEvent('paste', {clipboardData: transfer, bubbles: true, cancelable: true}));
  }, how, list);
}

// The page's load held back until release() is called (halvoran.data waits).
async function slowTab(session) {
  const page = await newTab(session);
  let release, held = null;
  const go = new Promise(resolve => { release = resolve; });
  // The service worker's own fetches would pass by the held request.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', request => {
    if (!held && request.url().endsWith('/halvoran.data')) {
      held = request;
      go.then(() => request.continue());
    } else {
      request.continue();
    }
  });
  await page.goto(session.url);
  await page.waitForFunction(() => /Loading/.test(document.getElementById('status').textContent));
  return {page, release};
}

export async function run(session) {
  const demo = name => fs.readFileSync(path.join(session.demo, name));

  await check('Open.NeverReplacesWithoutAskingAndSaysTheName', async () => {
    const page = await openPage(session);
    const coins = picture(session, 'coins.png', 3);
    session.answer = 'dismiss';
    await open(page, [coins], 'COINS1.IM');
    const asked = page.dialogs.pop() || '';
    assert(/coins\.im is in the folder already/.test(asked), `the page asked "${asked}"`);
    const said = await statusOf(page);
    assert(said === 'COINS1.IM is in the folder: load it with File / Load Image (F2).', `the page says "${said}"`);
    assert((await pageFile(page, 'coins.im')).equals(demo('coins.im')), 'coins.im was changed');
    // Two files of one name from two folders, opened together.
    const [one, two] = ['one', 'two'].map((dir, i) => {
      fs.mkdirSync(path.join(session.work, dir));
      return picture(session, path.join(dir, 'shot.png'), 4 + i);
    });
    await open(page, [one, two], 'SHOT1.IM');
    const first = await pageFile(page, 'SHOT.IM'), second = await pageFile(page, 'SHOT1.IM');
    assert(first && second && !first.equals(second), 'the second shot.png did not get a name of its own');
    // Asked and answered yes, the picture takes the name.
    session.answer = 'accept';
    await open(page, [coins], 'COINS.IM is in');
    const names = (await pageFolder(page)).split(' ');
    assert(names.includes('COINS.IM') && !names.includes('coins.im'), `after a yes the folder holds ${names.join(' ')}`);
  });

  // A file's name in the folder: the converter's name for it (its whole
  // name, every character kept) in upper case; what the program could not
  // open or would take for a device gets a '_'.
  // The third field: the converter's name is the same (it keeps what the
  // program cannot open).
  const NAMES = [['my_pic.png', 'MY_PIC.IM', true], ['IMG_20240101_123456.jpg', 'IMG_20240101_123456.IM', true],
                 ['holiday_photo_2024.JPG', 'HOLIDAY_PHOTO_2024.IM', true],
                 ['2024-01-01 scan (2).png', '2024-01-01 SCAN (2).IM', true], ['v1.2_final.png', 'V1.2_FINAL.IM', true],
                 ['Äpfel_und_Birnen.png', 'ÄPFEL_UND_BIRNEN.IM', true], ['what?.png', 'WHAT_.IM', false],
                 ['a|b.png', 'A_B.IM', false], ['con.png', 'CON_.IM', false], ['prn.draft.png', 'PRN_.DRAFT.IM', false],
                 ['my_macro_2.scr', 'MY_MACRO_2.SCR', false]];
  await check('Open.NamesKeptWholeWithTheConvertersCharacters', async () => {
    const dir = path.join(session.work, 'names'), converted = path.join(session.work, 'converted');
    fs.mkdirSync(dir);
    const files = NAMES.map(([name]) => {
      const file = path.join(dir, name);
      if (name.endsWith('.scr')) fs.writeFileSync(file, 'threshold 100\n');
      else execFileSync('convert', ['-size', '40x30', 'plasma:fractal', '-seed', '2', '-depth', '8', 'png:' + file]);
      return file;
    });
    const same = NAMES.filter(([, , s]) => s);
    execFileSync(session.imTool, ['import', ...same.map(([name]) => path.join(dir, name)), '-o', converted]);
    const upper = name => name.replace(/[a-z]+/g, l => l.toUpperCase());
    const theirs = fs.readdirSync(converted).map(upper).sort().join(' ');
    assert(theirs === same.map(([, n]) => n).sort().join(' '), `the converter names them ${theirs}`);
    const page = await openPage(session);
    await open(page, files, NAMES.at(-1)[1]);
    const folder = await page.evaluate(() => FS.readdir('.'));
    const lost = NAMES.filter(([, name]) => !folder.includes(name)).map(([from, name]) => `${from} (${name})`);
    assert(!lost.length, `not in the folder by their names: ${lost.join(', ')}; it holds ${folder.join(' ')}`);
  });

  await check('Open.PictureAndResetWhileLoading', async () => {
    const early = picture(session, 'early.png', 6);
    let {page, release} = await slowTab(session);
    await (await page.$('#open')).uploadFile(early);
    release();
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('EARLY.IM'),
                               {timeout: 20000});
    await settled(page, 60000);
    assert(await pageFile(page, 'EARLY.IM'), 'the picture chosen while loading was dropped');
    await page.evaluate(() => Halvoran.stored());
    await page.close();
    ({page, release} = await slowTab(session));
    await page.click('#reset');
    const reloaded = page.waitForNavigation({timeout: 60000});
    release();
    await reloaded;
    await settled(page, 60000);
    assert(!page.errors.length, `the page failed: ${page.errors.join('; ')}`);
    assert(await pageFolder(page) === fs.readdirSync(session.demo).sort().join(' '),
           'Reset folder while loading did not put the demo folder back');
    await page.close();
  });

  await check('Open.FilesAsTheyAreByOpenDropAndPaste', async () => {
    const page = await openPage(session);
    const mine = {'mine.im': demo('cat.im'), 'mine.scr': Buffer.from('threshold 100\n'), 'mine.cfg': demo('halvoran.cfg')};
    for (const [name, bytes] of Object.entries(mine)) fs.writeFileSync(path.join(session.work, name), bytes);
    await open(page, Object.keys(mine).map(n => path.join(session.work, n)), 'MINE.CFG');
    for (const [name, bytes] of Object.entries(mine)) {
      const there = await pageFile(page, name.toUpperCase());
      assert(there && there.equals(bytes), `${name} is not in the folder as it was`);
    }
    const said = await statusOf(page);
    assert(said === 'MINE.CFG is in the folder: read it with Option / Load config.', `the page says "${said}"`);
    const png = fs.readFileSync(picture(session, 'dropped.png', 7));
    await handOver(page, 'drop', [['dropped.png', png], ['drop.scr', mine['mine.scr']]]);
    await eventually(async () => (await statusOf(page)).includes('DROP.SCR'));
    await settled(page);
    assert((await pageFile(page, 'DROPPED.IM') || []).length === 16512, 'the dropped picture is not in the folder');
    assert((await pageFile(page, 'DROP.SCR') || Buffer.alloc(0)).equals(mine['mine.scr']), 'the dropped macro is not in the folder');
    // A pasted picture has the clipboard's name for it.
    await handOver(page, 'paste', [['image.png', png]]);
    await eventually(async () => (await statusOf(page)).includes('PASTED.IM'));
    await settled(page);
    const pasted = await pageFile(page, 'PASTED.IM');
    assert(pasted && pasted.equals(await pageFile(page, 'DROPPED.IM')), 'the pasted picture differs from the dropped one');
  });

  await check('Bar.DownloadAsPngHasTheImagesGreys', async () => {
    const page = await openPage(session);
    const into = await downloadsInto(page, path.join(session.work, 'png-downloads'));
    await page.select('#files', 'cat.im');
    await page.click('#png');
    const file = path.join(into, 'cat.png');
    assert(await eventually(() => fs.existsSync(file)), 'no cat.png was downloaded');
    const size = execFileSync('identify', ['-format', '%wx%h', file]).toString();
    const greys = execFileSync('convert', [file, '-depth', '8', 'gray:-']);
    assert(size === '128x128' && greys.equals(demo('cat.im').subarray(128)), `cat.png (${size}) has other greys than cat.im`);
    const bytes = fs.readFileSync(file);
    assert(pngKind(bytes) === GREY_PNG, `cat.png has ${pngKind(bytes)}, not 8-bit grey without alpha`);
    assert(await focused(page) === 'screen', 'the keys did not come back to the screen after Download PNG');
  });

  await check('Bar.KeysComeBackAndTheKeyboardReachesTheBar', async () => {
    const page = await openPage(session);
    for (const button of ['#download', '#png', '#fullscreen']) {
      await page.click(button);
      assert(await eventually(async () => await focused(page) === 'screen'), `after ${button} the screen has no keys`);
      if (await page.evaluate(() => !!document.fullscreenElement)) await page.evaluate(() => document.exitFullscreen());
    }
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    await chooser.accept([picture(session, 'chosen.png', 8)]);
    assert(await eventually(async () => await focused(page) === 'screen'), 'after Open the screen has no keys');
    // Typed straight away, with no click: the program takes the key.
    await settled(page);
    const waits = await page.evaluate(() => Halvoran.waits);
    await page.keyboard.press('Space');
    assert(await eventually(() => page.evaluate(w => Halvoran.waits > w && !Halvoran.keys.length, waits)),
           'a key after Open did not reach the program');
    // The keyboard alone: Ctrl-F12 to the bar, Esc back, Tab through the bar back to the screen.
    const ctrlF12 = async () => {
      await page.keyboard.down('Control');
      await page.keyboard.press('F12');
      await page.keyboard.up('Control');
    };
    await ctrlF12();
    const inBar = () => page.evaluate(() => document.getElementById('bar').contains(document.activeElement));
    assert(await inBar(), 'Ctrl-F12 did not go to the bar');
    await page.keyboard.press('Escape');
    assert(await focused(page) === 'screen', 'Esc in the bar did not go back to the screen');
    await ctrlF12();
    let presses = 0;
    while (await inBar() && presses < 20) {
      await page.keyboard.press('Tab');
      ++presses;
    }
    assert(await focused(page) === 'screen', `Tab through the bar ends on "${await focused(page)}"`);
    const help = await page.evaluate(() => document.getElementById('help').textContent);
    assert(/Ctrl-F12/.test(help), 'the page does not say how to reach the bar');
  });
}

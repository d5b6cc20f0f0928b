// The web build in a real browser (Debian's chromium through puppeteer-core):
// the page's canvas against halvoran-headless for the same keys and folder,
// a picture opened in the page against halvoran-im import, printed pages,
// the folder kept over a reload (overwrites, renames and deletions too), F5
// kept from the browser, keys and modifiers when the canvas loses focus, the
// fullscreen button, and child programs reported missing. Screenshots of
// the page go to WEB_BUILD/shots.
//   node tests/web/browser_test.mjs WEB_BUILD NATIVE_BUILD
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {settled, typeScript} from './key_script.mjs';
import {assert, check, checkIn, differingPixels, failures, nativeScreen as nativeScreenOf, pageFolder, runCheck} from './harness.mjs';
import {run as barChecks} from './bar_checks.mjs';
import {run as cameraChecks} from './camera_checks.mjs';
import {run as loadChecks} from './load_checks.mjs';
import {run as pictureChecks} from './picture_checks.mjs';
import {run as screenChecks} from './screen_checks.mjs';
import {run as siteChecks} from './site_checks.mjs';
import {canvasRgb, demoCopy, downloadsInto, newTab, openPage, pageFile, pngRgb, runHeadless, startSession} from './session.mjs';

const [webDir, nativeDir] = process.argv.slice(2).map(d => path.resolve(d));
if (!webDir || !nativeDir) {
  console.error('usage: node tests/web/browser_test.mjs WEB_BUILD NATIVE_BUILD');
  process.exit(2);
}
const shotDir = path.join(webDir, 'shots');
fs.mkdirSync(shotDir, {recursive: true});
const session = await startSession(webDir, nativeDir);
checkIn(session);
const work = session.work;

const nativeScreen = (script, env) => nativeScreenOf(session, script, env);

// ---- a check that fails, however it fails, leaves the next one to its own
// verdict: here one that leaves a dialog answered no, Alt held, a file in
// the folder, another context's tab open and never ends, then one that
// needs none of that
await check('Harness.AFailedCheckLeavesTheNextOneToItsVerdict', async () => {
  const inner = [], said = [];
  const quiet = {into: inner, say: line => said.push(line)};
  await runCheck('made to fail', async () => {
    const page = await openPage(session);
    session.answer = 'dismiss';
    await page.evaluate(() => FS.writeFile('stray.im', new Uint8Array(16512)));
    await page.evaluate(() => Halvoran.stored());
    await page.keyboard.down('Alt');
    await newTab(session, await session.browser.createBrowserContext());
    await new Promise(() => {});
  }, {...quiet, limitMs: 3000});
  const passed = await runCheck('made to pass', async () => {
    const page = await openPage(session);
    assert(await page.evaluate(() => confirm('yes?')), 'a dialog was answered no');
    const folder = await pageFolder(page);
    assert(folder === fs.readdirSync(session.demo).sort().join(' '), `the folder holds ${folder}`);
    await typeScript(page, 'Space F1');
    assert(differingPixels(await canvasRgb(page), nativeScreen('Space F1')) === 0, 'the help differs from the runner\'s');
    const contexts = session.browser.browserContexts().length;
    assert(contexts === 2, `${contexts} browser contexts are open`);
  }, {...quiet, limitMs: 60000});
  assert(inner.join() === 'made to fail' && passed, said.join('; '));
});

// ---- the screens, pixel for pixel: start-up, a pull-down, the help, a list, an operation
const SCREENS = `@shot startup.png Space A-F @shot pulldown.png Esc
  F1 @shot help.png Esc
  F2 Enter @shot list.png Down Enter "et" Enter @shot operation.png`;

await check('Screens.SameAsHeadlessRunner', async () => {
  runHeadless(session, SCREENS.replace(/@shot\s+(\S+)/g, (_, f) => `@shot ${path.join(work, 'native-' + f)}`),
              demoCopy(session));
  const page = await openPage(session);
  const bad = [];
  let shots = 0;
  await typeScript(page, SCREENS, async name => {
    ++shots;
    const web = await canvasRgb(page);
    await page.screenshot({path: path.join(shotDir, 'page-' + name)});
    const diff = differingPixels(web, pngRgb(path.join(work, 'native-' + name)));
    if (diff !== 0) {
      bad.push(`${name}: ${diff} pixels differ`);
      fs.copyFileSync(path.join(work, 'native-' + name), path.join(shotDir, 'native-' + name));
      execFileSync('convert', ['-size', '320x200', '-depth', '8', 'rgb:-', path.join(shotDir, 'canvas-' + name)],
                   {input: web});
    }
  });
  assert(shots === 5, `${shots} of the five screens were captured`);
  assert(!bad.length, bad.join('; '));
});

// ---- F5 stays with the program (it copies the left image to the right)
await check('Keys.F5IsKeptFromTheBrowser', async () => {
  const page = await openPage(session);
  await typeScript(page, 'Space F2 Enter Down Enter "et" Enter');   // an operation's result shown
  await page.evaluate(() => {
    window.notReloaded = true;
    window.addEventListener('keydown', e => { if (e.code === 'F5') window.f5Prevented = e.defaultPrevented; });
  });
  await typeScript(page, 'F5');
  assert(await page.evaluate(() => window.notReloaded === true), 'the page was reloaded');
  assert(await page.evaluate(() => window.f5Prevented === true), 'F5 was left to the browser');
  const native = nativeScreen('Space F2 Enter Down Enter "et" Enter F5');
  assert(differingPixels(await canvasRgb(page), native) === 0, 'the screen after F5 differs from the runner\'s');
});

// ---- losing focus lets go of held modifiers, and keys typed elsewhere stay there
await check('Keys.FocusLossReleasesModifiersAndKeepsKeysAway', async () => {
  const page = await openPage(session);
  // The rename prompt shows every character it gets, in the case typed.
  const prompt = 'Space A-F "r"';
  await typeScript(page, prompt);
  const away = [['the canvas blurred', () => page.evaluate(() => document.getElementById('screen').blur())],
                ['a bar control focused', () => page.focus('#fit')]];
  let typed = '';
  for (const [how, leave] of away) {
    for (const [modifier, letter] of [['Alt', 'a'], ['Control', 'b'], ['Shift', 'c']]) {
      await page.keyboard.down(modifier);
      await leave();
      // Let go where the canvas does not see it, and type there.
      await page.keyboard.up(modifier);
      await page.keyboard.type('xyz');
      await typeScript(page, `"${letter}"`);
      typed += letter;
      const native = nativeScreen(`${prompt} "${typed}"`);
      assert(differingPixels(await canvasRgb(page), native) === 0,
             `${modifier} let go with ${how}: the prompt differs from the runner's after "${typed}"`);
    }
  }
});

// ---- pictures through the file input, against halvoran-im import
await check('Picture.OpenedLikeImImport', async () => {
  const page = await openPage(session);
  const png = path.join(work, 'picture.png'), jpeg = path.join(work, 'photo.jpg');
  // Colour pictures wider than high, so fit, crop and stretch all differ.
  execFileSync('convert', ['-size', '300x170', 'plasma:fractal', '-seed', '7', '+noise', 'Random', '-depth', '8', png]);
  execFileSync('convert', ['-size', '170x300', 'plasma:fractal', '-seed', '9', '-quality', '85', jpeg]);
  const cases = [[png, 0, '--fit'], [png, 1, '--crop'], [png, 2, '--stretch'], [jpeg, 1, '--crop']];
  for (const [picture, mode, flag] of cases) {
    const name = path.basename(picture).replace(/\..*/, '').toUpperCase() + '.IM';
    const expected = path.join(work, `expected-${path.basename(picture)}-${mode}.im`);
    execFileSync(session.imTool, ['import', flag, picture, expected]);
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await page.select('#fit', String(mode));
    await (await page.$('#open')).uploadFile(picture);
    await page.waitForFunction(name => document.getElementById('status').textContent.includes(name),
                               {timeout: 20000}, name);
    await settled(page);
    const made = await pageFile(page, name);
    assert(made && made.equals(fs.readFileSync(expected)),
           `${path.basename(picture)} ${flag}: the page's ${name} differs from halvoran-im's`);
  }
});

// ---- a printed page is a PNG file in the folder, the same as the runner's
await check('Print.PageIsAPngInTheFolder', async () => {
  const page = await openPage(session);
  const script = 'Space F2 Enter Down Enter A-P';
  await typeScript(page, script);
  const printed = await pageFile(page, 'lpt1-0001.png');
  assert(printed, 'no lpt1-0001.png in the folder');
  const web = path.join(work, 'web-lpt1.png');
  fs.writeFileSync(web, printed);
  const dir = demoCopy(session);
  runHeadless(session, script, dir);
  assert(differingPixels(pngRgb(web), pngRgb(path.join(dir, 'lpt1-0001.png'))) === 0,
         'the printed page differs from the runner\'s');
});

// ---- Download gives a file of the folder as it is there
await check('Bar.DownloadGivesTheFile', async () => {
  const page = await openPage(session);
  const into = await downloadsInto(page, path.join(work, 'downloads'));
  await page.focus('#files');
  await page.select('#files', 'cat.im');
  await page.click('#download');
  const file = path.join(into, 'cat.im');
  for (let i = 0; i < 200 && !fs.existsSync(file); ++i) await new Promise(r => setTimeout(r, 50));
  assert(fs.existsSync(file), 'nothing was downloaded');
  assert(fs.readFileSync(file).equals(fs.readFileSync(path.join(session.demo, 'cat.im'))),
         'the downloaded cat.im differs from the folder\'s');
});

// ---- Fullscreen asks for the screen's box; refused, the page goes on
await check('Bar.FullscreenAsksForTheScreenBox', async () => {
  const page = await openPage(session);
  const errors = [];
  page.on('pageerror', err => errors.push(err.message));
  // The browser's answer as it comes (headless chromium may grant or refuse), then a refusal.
  const answers = [null, 'NotAllowedError'];
  for (const refusal of answers) {
    await page.evaluate(refusal => {
      window.askedFor = [];
      const request = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (...args) {
        askedFor.push(this.id);
        return refusal ? Promise.reject(new DOMException('refused', refusal)) : request.apply(this, args);
      };
    }, refusal);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'screen', {timeout: 5000});
    const asked = await page.evaluate(() => askedFor.join(' '));
    assert(asked === 'screen-box', `fullscreen was asked for "${asked}"`);
    if (await page.evaluate(() => !!document.fullscreenElement)) await page.evaluate(() => document.exitFullscreen());
  }
  assert(!errors.length, `the page failed: ${errors.join('; ')}`);
  // The program still takes keys from the canvas.
  await typeScript(page, 'Space F1');
  assert(differingPixels(await canvasRgb(page), nativeScreen('Space F1')) === 0, 'the help after fullscreen differs');
});

// ---- a saved image is there after a reload, for the page and the program
await check('Folder.SavedImageSurvivesReload', async () => {
  let page = await openPage(session);
  // The save prompt offers the current name (CAT.IM): six Backspaces clear it.
  await typeScript(page, 'Space F2 Enter Down Enter F3 Backspace Backspace Backspace Backspace Backspace Backspace "kept.im" Enter');
  const saved = await pageFile(page, 'kept.im');
  assert(saved && saved.length === 16512, 'kept.im was not saved');
  await page.evaluate(() => Halvoran.stored());
  page = await openPage(session);
  const after = await pageFile(page, 'kept.im');
  assert(after && after.equals(saved), 'kept.im is gone or changed after the reload');
  // The program lists it (the file list shows it among the demo images).
  const native = path.join(work, 'native-kept');
  fs.cpSync(session.demo, native, {recursive: true});
  fs.writeFileSync(path.join(native, 'kept.im'), saved);
  runHeadless(session, `Space F2 Enter @shot ${native}.png`, native);
  await typeScript(page, 'Space F2 Enter');
  assert(differingPixels(await canvasRgb(page), pngRgb(native + '.png')) === 0, 'the list after the reload differs');
  // Reset folder puts the demo folder back, once confirmed (the dialog is accepted).
  await Promise.all([page.waitForNavigation(), page.click('#reset')]);
  await settled(page, 60000);
  assert(!(await pageFile(page, 'kept.im')), 'kept.im is still there after the reset');
  const demoFiles = fs.readdirSync(session.demo).sort().join(' ');
  assert(await pageFolder(page) === demoFiles, 'the folder after the reset is not the demo folder');
});

// ---- an overwrite, a rename and a deletion are as they were after a reload
await check('Folder.OverwriteRenameAndDeletionSurviveReload', async () => {
  let page = await openPage(session);
  // The program's save writes a temporary file and renames it over CAT.IM.
  await typeScript(page, 'Space F2 Enter Enter F3 "cat.im" Enter "y"');
  const camera = fs.readFileSync(path.join(session.demo, 'camera.im'));
  const saved = await pageFile(page, 'cat.im');
  assert(saved && saved.equals(camera), 'the save did not overwrite cat.im');
  await page.evaluate(() => Halvoran.stored());
  page = await openPage(session);
  const after = await pageFile(page, 'cat.im');
  assert(after && after.equals(camera), 'cat.im is as before the save after the reload');
  const demoFiles = fs.readdirSync(session.demo).sort();
  assert(await pageFolder(page) === demoFiles.join(' '), 'the save left a file behind or took one away');
  // The program has no command that renames or deletes a file; these are
  // the calls its C library makes, each with nothing written after it.
  const clock = fs.readFileSync(path.join(session.demo, 'clock.im'));
  const changes = [['clock.im renamed', () => FS.rename('clock.im', 'moved.im'), ['clock.im'], ['moved.im']],
                   ['steps.im deleted', () => FS.unlink('steps.im'), ['steps.im'], []]];
  let expected = demoFiles;
  for (const [what, change, gone, added] of changes) {
    await page.evaluate(change);
    await page.evaluate(() => Halvoran.stored());
    page = await openPage(session);
    expected = expected.filter(n => !gone.includes(n)).concat(added).sort();
    const now = await pageFolder(page);
    assert(now === expected.join(' '), `${what}: after the reload the folder holds ${now}`);
  }
  const moved = await pageFile(page, 'moved.im');
  assert(moved && moved.equals(clock), 'moved.im is not the renamed clock.im');
});

// ---- no child programs in a page: the editor and the shell are not found
await check('Children.NotFoundAsOnAHostWithout', async () => {
  const page = await openPage(session);
  const editor = 'Space A-F9 "edges.scr" Enter';
  const native = nativeScreen(editor, {...process.env, PATH: '/nonexistent'});
  await typeScript(page, editor);
  assert(differingPixels(await canvasRgb(page), native) === 0, 'the editor\'s message differs from the runner\'s');
  // The shell says the same over the same screen.
  await typeScript(page, 'Space A-Z');
  assert(differingPixels(await canvasRgb(page), native) === 0, 'the shell does not report its interpreter missing');
});

// ---- the beep sounds through Web Audio where the runner logs one
await check('Sound.BeepsWhereTheRunnerLogsThem', async () => {
  const page = await openPage(session);
  const script = 'Space "q" "q"';
  const log = path.join(work, 'beeps.log');
  runHeadless(session, script, demoCopy(session), {options: ['--log', log]});
  const native = fs.readFileSync(log, 'utf8').split('\n').filter(l => l === 'beep').length;
  await typeScript(page, script);
  const beeps = await page.evaluate(() => Halvoran.beeps);
  assert(native === 2 && beeps === native, `the page beeped ${beeps} times, the runner ${native}`);
});

// ---- leaving the running program asks first; Alt-X ends it, says so over
// the screen and offers to start it again with the folder as it was
await check('Page.LeavingAsksFirstAndAltXEndsAndStartsAgain', async () => {
  const page = await openPage(session);
  const dialogs = [];
  page.on('dialog', dialog => dialogs.push(dialog.type()));
  await typeScript(page, 'Space');
  await page.reload();
  await settled(page, 60000);
  assert(dialogs.includes('beforeunload'), 'the page was left without asking');
  await typeScript(page, 'Space F2 Enter Down Enter F3 Backspace Backspace Backspace Backspace Backspace Backspace "before.im" Enter');
  const saved = await pageFile(page, 'before.im');
  await page.keyboard.down('Alt');
  await page.keyboard.press('x');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => !Halvoran.running, {timeout: 20000});
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  assert(status.includes('has ended (exit code 0)'), `the page says "${status}"`);
  // Said over the screen, which it covers, with the button to start again at hand.
  const shown = await page.evaluate(() => {
    const ended = document.getElementById('ended'), box = ended.getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    const covers = box.left <= screen.left && box.top <= screen.top && box.right >= screen.right &&
                   box.bottom >= screen.bottom;
    const top = document.elementFromPoint(screen.left + screen.width / 2, screen.top + screen.height / 2);
    return {visible: !ended.hidden && covers && ended.contains(top), text: ended.textContent,
            focused: document.activeElement && document.activeElement.id};
  });
  assert(shown.visible && /Halvoran has ended/.test(shown.text), `the end is not shown over the screen: "${shown.text}"`);
  assert(shown.focused === 'restart', `the focus is on "${shown.focused}", not on starting again`);
  // Enter starts it again, without asking to leave, the folder kept.
  dialogs.length = 0;
  await Promise.all([page.waitForNavigation({timeout: 60000}), page.keyboard.press('Enter')]);
  await settled(page, 60000);
  assert(!dialogs.includes('beforeunload'), 'starting again asks to leave the page');
  const after = await pageFile(page, 'before.im');
  assert(saved && after && after.equals(saved), 'before.im is not in the folder after starting again');
  assert(await page.evaluate(() => document.getElementById('ended').hidden), 'the end is still shown after starting again');
});

await pictureChecks(session);
await loadChecks(session);
await barChecks(session);
await screenChecks(session);
await siteChecks(session);
await cameraChecks(session);

await session.close();
if (failures.length) {
  console.log(`${failures.length} browser test(s) failed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log(`browser tests passed; screenshots in ${shotDir}`);

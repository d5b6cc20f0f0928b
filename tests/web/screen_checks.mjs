// The screen in the page: on whole device pixels at fractional zooms, in
// the 4:3 shape or with square pixels, the keypad's keys with Num Lock on
// and off as the runner takes the same keys, and the help's page of the
// window's keys, which names what the page offers instead; the start-up
// text screen's messages, wrapped and scrolled as a terminal would.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {settled, typeScript} from './key_script.mjs';
import {assert, check, differingPixels, eventually, nativeScreen} from './harness.mjs';
import {canvasRgb, demoCopy, newTab, openPage, pngRgb, runHeadless} from './session.mjs';

// The canvas's place and size in device pixels.
const deviceRect = page => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect(), d = devicePixelRatio;
  return {x: r.left * d, y: r.top * d, w: r.width * d, h: r.height * d};
});

// The canvas's 320 x 200 RGB bytes drawn s times as large, s a whole number.
function scaledUp(rgb, s) {
  const out = Buffer.alloc(320 * s * 200 * s * 3);
  for (let y = 0; y < 200 * s; ++y) {
    for (let x = 0; x < 320 * s; ++x) rgb.copy(out, (y * 320 * s + x) * 3, ((y / s | 0) * 320 + (x / s | 0)) * 3,
                                               ((y / s | 0) * 320 + (x / s | 0)) * 3 + 3);
  }
  return out;
}

const focused = page => page.evaluate(() => document.activeElement && document.activeElement.id);
// Layout places things in 64ths of a CSS pixel; the painting rounds those
// to the nearest device pixel, so a whole pixel is one within that step.
const whole = v => Math.abs(v - Math.round(v)) < 0.05;

// Keypad keys as the browser sends them: its code, the key it names with
// Num Lock on and with it off.
const KEYPAD = {
  Numpad0: ['0', 'Insert'], Numpad1: ['1', 'End'], Numpad4: ['4', 'ArrowLeft'], Numpad6: ['6', 'ArrowRight'],
  Numpad7: ['7', 'Home'], Numpad9: ['9', 'PageUp'], NumpadDecimal: ['.', 'Delete'], NumpadAdd: ['+', '+'],
  NumpadSubtract: ['-', '-'], NumpadMultiply: ['*', '*'], NumpadDivide: ['/', '/'], NumpadEnter: ['Enter', 'Enter'],
};

// Types keypad keys with the given Num Lock state (events made in the page:
// the browser driver cannot set a lock state), each once the program waits.
async function typeKeypad(page, codes, numLock) {
  for (const code of codes) {
    await settled(page);
    await page.evaluate((code, key, numLock) => {
      const init = {code, key, modifierNumLock: numLock, bubbles: true, cancelable: true};
      const screen = document.getElementById('screen');
      screen.dispatchEvent(new KeyboardEvent('keydown', init));
      screen.dispatchEvent(new KeyboardEvent('keyup', init));
    }, code, KEYPAD[code][numLock ? 0 : 1], numLock);
  }
  await settled(page);
}

// The text screen of start-up as a terminal of 25 rows of 40 columns
// shows the console's text: each line cut into rows of 40, the last 25
// rows standing.
function terminalRows(text) {
  const rows = [];
  for (const line of text.split('\n')) {
    for (let at = 0; at === 0 || at < line.length; at += 40) rows.push(line.slice(at, at + 40).padEnd(40));
  }
  return [...rows.slice(-25), ...Array(25).fill(' '.repeat(40))].slice(0, 25);
}

export async function run(session) {
  // Several bad configuration lines: each message follows the last "Press
  // Any Key To Continue" on its line, so lines run past the 40 columns and,
  // with more of them, past the 25 rows. The page's screen is the runner's,
  // and shows every character of the page's console text where a terminal
  // would, none lost at a wrap or a scroll.
  await check('Startup.MessagesWrapAndScrollWithoutLosingACharacter', async () => {
    const bad = ['DISPLAY = XYZ', 'BINARY_THRESH = x', 'RESULT_WINDOW = UP', 'PRINTER = LPT9'];
    for (const messages of [4, 17]) {
      const config = ['Halvoran V1.7', ...Array.from({length: messages}, (_, i) => bad[i % 4]), ''].join('\n');
      const keys = Array(messages - 1).fill('Space').join(' ');   // waits at the last message
      const first = await openPage(session);
      await first.evaluate(config => FS.writeFile('halvoran.cfg', config), config);
      await first.evaluate(() => Halvoran.stored());
      await first.close();
      const page = await newTab(session);
      let text = '';
      page.on('console', message => {
        if (message.type() === 'log') text += message.text();
      });
      await page.goto(session.url);
      await settled(page, 60000);
      await typeScript(page, keys);
      assert(text.includes('Invalid printer name in config file\nPress Any Key To Continue'),
             `${messages} messages: the page's console text is ${JSON.stringify(text)}`);
      const dir = demoCopy(session), shot = `${dir}.png`, grid = `${dir}.txt`;
      fs.writeFileSync(path.join(dir, 'halvoran.cfg'), config);
      runHeadless(session, `${keys} @shot ${shot} @text ${grid}`, dir);
      const diff = differingPixels(await canvasRgb(page), pngRgb(shot));
      assert(diff === 0, `${messages} messages: ${diff} pixels differ from the runner's screen`);
      const shown = fs.readFileSync(grid, 'utf8').split('\n').slice(0, 25), wanted = terminalRows(text);
      const wrong = wanted.map((row, i) => [i, row]).filter(([i, row]) => shown[i] !== row);
      assert(!wrong.length, `${messages} messages: rows ${wrong.map(([i]) => i).join(', ')} are not the console's text: ` +
             JSON.stringify(wrong.map(([i, row]) => [shown[i], row])));
      await page.close();
    }
  });

  await check('Screen.WholeDevicePixelsAtEveryZoom', async () => {
    const page = await openPage(session);
    const bad = [];
    for (const dpr of [1, 1.25, 1.5]) {
      for (const shape of ['square', '4:3']) {
        await page.setViewport({width: 1001, height: 703, deviceScaleFactor: dpr});
        await page.select('#shape', shape);
        await new Promise(resolve => setTimeout(resolve, 100));
        const r = await deviceRect(page);
        const s = r.w / 320;
        if (![r.x, r.y, r.w, r.h].every(whole) || !whole(s)) {
          bad.push(`${shape} at ${dpr}: the screen is at ${r.x},${r.y}, ${r.w} x ${r.h} device pixels`);
          continue;
        }
        const tall = shape === 'square' ? 200 * Math.round(s) : Math.round(240 * Math.round(s));
        if (Math.round(r.h) !== tall) bad.push(`${shape} at ${dpr}: ${r.h} device pixels high for ${tall}`);
        if (shape !== 'square') continue;
        // Every device pixel of the screen is the canvas pixel it shows.
        const file = path.join(session.work, `zoom${dpr}.png`);
        await page.evaluate(() => document.getElementById('screen').blur());
        await page.screenshot({path: file});
        const shown = execFileSync('convert', [file, '-crop', `${Math.round(r.w)}x${Math.round(r.h)}+${Math.round(r.x)}+${Math.round(r.y)}`,
                                               '-depth', '8', 'rgb:-'], {maxBuffer: 1 << 26});
        const diff = differingPixels(shown, scaledUp(await canvasRgb(page), Math.round(s)));
        if (diff !== 0) bad.push(`square at ${dpr}: ${diff} device pixels differ from the canvas`);
      }
    }
    await page.setViewport({width: 1000, height: 700});
    assert(!bad.length, bad.join('; '));
    // The shape is kept for the next visit.
    await page.select('#shape', 'square');
    const again = await openPage(session);
    assert(await again.evaluate(() => document.getElementById('shape').value) === 'square', 'the shape was not kept');
    await again.select('#shape', '4:3');
  });

  await check('Keys.KeypadWithNumLockOnAndOff', async () => {
    const page = await openPage(session);
    // The rename prompt shows what it gets: with Num Lock the keypad types.
    const prompt = 'Space A-F "r"';
    await typeScript(page, prompt);
    await typeKeypad(page, ['Numpad1', 'Numpad0', 'Numpad9', 'NumpadDecimal', 'Numpad4', 'NumpadAdd', 'NumpadSubtract',
                            'NumpadMultiply', 'NumpadDivide'], true);
    const typed = `${prompt} "109.4+-*/"`;
    assert(differingPixels(await canvasRgb(page), nativeScreen(session, typed)) === 0,
           'the keypad with Num Lock typed otherwise than the runner\'s keys');
    // Without it the same keys move and edit: Home, Del, End, Left, Ins, Right.
    await typeKeypad(page, ['Numpad7', 'NumpadDecimal', 'Numpad1', 'Numpad4', 'Numpad4', 'Numpad0', 'Numpad6', 'Numpad9'], false);
    const edited = `${typed} Home Del End Left Left Ins Right PgUp`;
    assert(differingPixels(await canvasRgb(page), nativeScreen(session, edited)) === 0,
           'the keypad without Num Lock edited otherwise than the runner\'s cursor keys');
    // Keypad Enter ends the prompt as Enter does; the browser's own key
    // presses (Num Lock off here) give the cursor keys too.
    await typeKeypad(page, ['NumpadEnter'], false);
    await page.keyboard.press('Numpad2');
    await settled(page);
    assert(await eventually(async () => differingPixels(await canvasRgb(page), nativeScreen(session, `${edited} Enter Down`)) === 0, 2000),
           'keypad Enter and keypad 2 differ from Enter and Down');
  });

  await check('Help.WindowKeysPageNamesWhatThePageOffers', async () => {
    const page = await openPage(session);
    // F1, then Left to the last link of the general help: Window.
    const keys = 'Space F1 Left Enter';
    await typeScript(page, keys);
    assert(differingPixels(await canvasRgb(page), nativeScreen(session, keys)) === 0,
           'the window keys page differs from the runner\'s');
    const source = fs.readFileSync(fileURLToPath(new URL('../../data/help/00-general.txt', import.meta.url)), 'utf8');
    const topic = /== 68 [^\n]*\n([\s\S]*?)\n== /.exec(source)[1].replace(/\s+/g, ' ');
    const offers = await page.evaluate(() => [document.getElementById('fullscreen').textContent,
                                               document.getElementById('png').textContent]);
    const missing = [...offers, 'Ctrl-F12'].filter(what => !topic.includes(what));
    const bar = await page.evaluate(() => document.getElementById('help').textContent);
    assert(!missing.length && bar.includes('Ctrl-F12'), `the help's window keys page does not name ${missing.join(', ')}`);
  });

  // A phone: the touch help in place of the keyboard's; with the on-screen
  // keyboard up (the window 390 x 500) the screen keeps the window's whole
  // width and stays in sight, the bar scrolled away.
  await check('Touch.PhoneHelpAndTheScreenWithTheKeyboardUp', async () => {
    const page = await newTab(session);
    const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
    await page.setViewport(phone);
    await page.goto(session.url);
    await settled(page, 60000);
    const shown = id => page.evaluate(id => document.getElementById(id).offsetHeight > 0, id);
    assert(await shown('touch-help') && !await shown('help'), 'a phone is shown the keyboard\'s help');
    const where = () => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect(), v = visualViewport;
      return {width: r.width, viewWidth: v.width, top: r.top - v.offsetTop, bottom: r.bottom - v.offsetTop,
              viewHeight: v.height, barBottom: document.getElementById('bar').getBoundingClientRect().bottom - v.offsetTop};
    });
    const wholeWidth = r => Math.abs(r.width - r.viewWidth) < 1;
    const before = await where();
    assert(wholeWidth(before), `the screen is ${before.width} wide in a window ${before.viewWidth} wide`);
    await page.tap('#keyboard');
    await page.setViewport({...phone, height: 500});
    const inSight = r => wholeWidth(r) && r.top >= -0.5 && r.bottom <= r.viewHeight + 0.5 && r.barBottom <= r.top + 0.5;
    assert(await eventually(async () => inSight(await where()), 3000),
           `with the keyboard up the screen is at ${JSON.stringify(await where())}`);
    await page.setViewport(phone);
    assert(await eventually(async () => {
      const r = await where();
      return wholeWidth(r) && r.top > r.barBottom && r.bottom <= r.viewHeight;
    }, 3000), `with the keyboard down again the screen is at ${JSON.stringify(await where())}`);
    await page.close();
  });

  // A phone: 390 x 844 with touch. The screen takes the whole width; the
  // key bar and the on-screen keyboard type what the runner's keys type.
  await check('Touch.KeyBarAndKeyboardTypeANameOnAPhone', async () => {
    const page = await newTab(session);
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.goto(session.url);
    await settled(page, 60000);
    assert(await page.evaluate(() => !document.getElementById('touch').hidden), 'no key bar on a touch screen');
    const r = await deviceRect(page);
    assert([r.x, r.y, r.w, r.h].every(whole) && Math.round(r.w) === 390 * 3,
           `the screen is ${r.w} x ${r.h} device pixels at ${r.x},${r.y} on a 1170 wide screen`);
    const tap = async selector => {
      await settled(page);
      await page.tap(selector);
    };
    const type = async text => {
      for (const ch of text) {
        await settled(page);
        await page.keyboard.sendCharacter(ch);
      }
    };
    await tap('#keyboard');
    assert(await focused(page) === 'typing', 'the keyboard button did not bring up the typing field');
    await type(' ');
    await tap('[data-hold="Alt"]');
    await type('fr');
    await type('ab');
    await tap('[data-hold="Shift"]');
    await type('c');
    await tap('[data-code="Backspace"]');
    await tap('[data-hold="Shift"]');
    await type('d');
    await settled(page);
    await page.screenshot({path: path.join(session.webDir, 'shots', 'phone.png')});
    await tap('[data-code="Escape"]');
    await tap('[data-code="F1"]');
    await settled(page);
    const native = nativeScreen(session, 'Space A-F "r" "abC" Backspace "D" Esc F1');
    assert(differingPixels(await canvasRgb(page), native) === 0, 'the screen after the touch keys differs from the runner\'s');
    // Shift, Ctrl and Alt hold for one key only.
    const pressed = await page.evaluate(() => [...document.querySelectorAll('[aria-pressed="true"]')].length);
    assert(pressed === 0, `${pressed} modifier(s) still shown held`);
    await page.close();
  });
}

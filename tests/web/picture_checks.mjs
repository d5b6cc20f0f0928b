// Pictures in the program's own F2 and saves: every format the desktop
// loads gives the runner's screen, a PNG the page saved loads back, and
// the page's PNG saves are 8-bit grey without alpha.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {typeScript} from './key_script.mjs';
import {GREY_PNG, assert, check, differingPixels, pngKind} from './harness.mjs';
import {canvasRgb, demoCopy, openPage, pageFile, pngRgb, runHeadless} from './session.mjs';

const LOAD_CAT = 'Space F2 Enter Down Enter ';
const saveAs = name => `F3 Backspace Backspace Backspace Backspace Backspace Backspace "${name}" Enter`;


// Each file given to the page's folder and to the runner's, then the script.
async function sameScreenWithFile(session, name, bytes, script) {
  const dir = demoCopy(session), shot = path.join(session.work, `f2-${name}.png`);
  fs.writeFileSync(path.join(dir, name), bytes);
  runHeadless(session, `${script} @shot ${shot}`, dir);
  const page = await openPage(session);
  await page.evaluate((name, base64) => FS.writeFile(name, Uint8Array.from(atob(base64), c => c.charCodeAt(0))),
                      name, bytes.toString('base64'));
  await typeScript(page, script);
  return differingPixels(await canvasRgb(page), pngRgb(shot));
}

export async function run(session) {
  // Colour pictures wider than high, each format as the desktop reads it
  // (8-bit PNG: the browser gives no more; transparent holes, which both lay
  // over black), and files cut short, which both refuse.
  const FORMATS = [['pic.png', ['-depth', '8']], ['pic.jpg', ['-quality', '85']], ['pic.bmp', ['-type', 'TrueColor']],
                   ['pic.gif', []], ['pic.pgm', []], ['pic.ppm', []], ['grey.png', ['-colorspace', 'Gray', '-depth', '8']],
                   ['holes.png', ['-depth', '8', '-fuzz', '30%', '-transparent', 'white']],
                   ['cut.png', ['-depth', '8'], 0.6], ['cut.jpg', [], 0.6], ['cut.bmp', ['-type', 'TrueColor'], 0.6]];
  await check('Picture.F2LoadsEveryFormatAsTheRunner', async () => {
    const bad = [];
    for (const [name, options, part = 1] of FORMATS) {
      const file = path.join(session.work, name);
      execFileSync('convert', ['-size', '150x100', 'plasma:fractal', '-seed', '5', ...options, file]);
      const bytes = fs.readFileSync(file);
      const diff = await sameScreenWithFile(session, name, bytes.subarray(0, Math.round(bytes.length * part)),
                                            `Space F2 "${name}" Enter`);
      if (diff !== 0) bad.push(`${name}: ${diff} pixels differ`);
    }
    assert(!bad.length, bad.join('; '));
  });

  await check('Picture.SavedPngIsGreyAndLoadsBack', async () => {
    const script = `${LOAD_CAT}"et" Enter ${saveAs('thr.png')} F2 "thr.png" Enter "y"`;
    const dir = demoCopy(session), shot = path.join(session.work, 'thr-native.png');
    runHeadless(session, `${script} @shot ${shot}`, dir);
    const page = await openPage(session);
    await typeScript(page, script);
    const saved = await pageFile(page, 'thr.png');
    assert(saved, 'thr.png was not saved');
    assert(pngKind(saved) === GREY_PNG, `the saved thr.png has ${pngKind(saved)}`);
    const mine = path.join(session.work, 'thr-page.png');
    fs.writeFileSync(mine, saved);
    assert(differingPixels(pngRgb(mine), pngRgb(path.join(dir, 'thr.png'))) === 0, 'thr.png differs from the runner\'s');
    assert(differingPixels(await canvasRgb(page), pngRgb(shot)) === 0, 'thr.png loaded back differs from the runner\'s');
  });
}

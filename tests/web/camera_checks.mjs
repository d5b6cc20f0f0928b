// The page's camera with Chromium's fake camera: without it Snap answers as
// the runner does; the Camera control switches it on (asking for the back
// camera), Snap then shows it live in the left window and Enter keeps the
// picture fitted whole, `snap image` takes one, Esc leaves the buffer as it
// was, and a camera that stops during the view is told; at desktop and
// phone sizes.
import {settled, typeScript} from './key_script.mjs';
import {assert, check, differingPixels, eventually, nativeScreen} from './harness.mjs';
import {canvasRgb, demoCopy, newTab, pageFile, pngRgb, runHeadless} from './session.mjs';

const SIZES = [
  ['Desktop', {width: 1000, height: 700}],
  ['Phone', {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}],
];

// The rows y0 to y1 (ends included) of columns x0 to x1 of a screen's RGB bytes.
function region(rgb, x0, x1, y0, y1) {
  const rows = [];
  for (let y = y0; y <= y1; ++y) rows.push(rgb.subarray((y * 320 + x0) * 3, (y * 320 + x1 + 1) * 3));
  return Buffer.concat(rows);
}
const leftWindow = rgb => region(rgb, 0, 127, 20, 147);

// The runner's screen at the end of a script, with a camera.
function nativeWithCamera(session, script, source) {
  const file = `${session.work}/camera-native.png`;
  runHeadless(session, `${script} @shot ${file}`, demoCopy(session), {options: ['--camera', source]});
  return pngRgb(file);
}

const statusOf = page => page.evaluate(() => document.getElementById('status').textContent);

// A tab at the given size whose getUserMedia calls are remembered.
async function cameraTab(session, viewport) {
  const page = await newTab(session);
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    window.cameraAsked = [];
    const ask = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
    navigator.mediaDevices.getUserMedia = constraints => {
      window.cameraAsked.push(constraints);
      return ask(constraints);
    };
  });
  await page.goto(session.url);
  await settled(page, 60000);
  return page;
}

async function switchOn(page) {
  await page.click('#camera');
  const on = await eventually(() => page.evaluate(() => Halvoran.camera.on()), 20000);
  assert(on, `the camera did not come on: "${await statusOf(page)}"`);
}

// Waits until the program has taken n more pictures of the live view.
async function pictures(page, n) {
  const from = await page.evaluate(() => Halvoran.camera.taken);
  const came = await eventually(() => page.evaluate(k => Halvoran.camera.taken >= k, from + n), 20000);
  assert(came, `fewer than ${n} pictures were taken`);
}

export async function run(session) {
  await check('Camera.WithoutItSnapGivesTheSystemsMessage', async () => {
    const page = await cameraTab(session, SIZES[0][1]);
    await typeScript(page, 'Space Esc "s"');
    const native = nativeScreen(session, 'Space Esc "s"');
    assert(differingPixels(await canvasRgb(page), native) === 0, 'Snap without a camera differs from the runner');
    await page.close();
  });

  for (const [size, viewport] of SIZES) {
    await check(`Camera.${size}.LiveViewAndEnterKeepsTheFittedPicture`, async () => {
      const page = await cameraTab(session, viewport);
      await switchOn(page);
      const asked = await page.evaluate(() => window.cameraAsked);
      assert(asked.length === 1 && asked[0].video.facingMode.ideal === 'environment',
             `the page asked for ${JSON.stringify(asked)}`);
      const box = await (await page.$('#camera')).boundingBox();
      assert(box && box.x >= 0 && box.x + box.width <= viewport.width, 'the Camera control is off the screen');
      await typeScript(page, 'Space Esc');
      await page.focus('#screen');
      await page.keyboard.press('s');
      await pictures(page, 3);
      const first = leftWindow(await canvasRgb(page));
      await pictures(page, 3);
      const later = leftWindow(await canvasRgb(page));
      assert(differingPixels(first, later) > 0, 'the left window did not change with the camera');
      await page.keyboard.press('Enter');
      await settled(page);
      await typeScript(page, 'F3 "snap.im" Enter');
      const im = await pageFile(page, 'snap.im');
      assert(im && im.length === 128 + 128 * 128, 'Enter kept no picture that F3 could save');
      const plane = im.subarray(128);
      // The fake camera's 4:3 picture fitted whole: black above and below.
      const top = plane.subarray(0, 16 * 128), middle = plane.subarray(16 * 128, 112 * 128);
      assert(top.every(v => v === 0) && middle.some(v => v !== 0), 'the picture was not fitted whole');
      await page.close();
    });
  }

  await check('Camera.SnapImageStatementAndEscAndAStoppedCamera', async () => {
    const page = await cameraTab(session, SIZES[0][1]);
    await switchOn(page);
    await typeScript(page, 'Space Esc');
    await page.evaluate(() => FS.writeFile('cam.scr', 'snap image\nwrite image m.im\n'));
    await typeScript(page, 'F9 "cam.scr" Enter F10');
    const im = await pageFile(page, 'm.im');
    assert(im && im.subarray(128 + 16 * 128, 128 + 112 * 128).some(v => v !== 0), 'snap image took no picture');
    // Esc: the left window as it was before the view.
    const before = leftWindow(await canvasRgb(page));
    await page.keyboard.press('s');
    await pictures(page, 2);
    await page.keyboard.press('Escape');
    await settled(page);
    assert(differingPixels(leftWindow(await canvasRgb(page)), before) === 0, 'Esc did not leave the left window');
    // The camera switched off during a view: the stream has stopped.
    await page.keyboard.press('s');
    await pictures(page, 2);
    await page.evaluate(() => document.getElementById('camera').click());
    await settled(page);
    // The message box right of the left window, as the runner shows a
    // stream that ends: the left window itself holds other pictures.
    const native = nativeWithCamera(session, 'Space Esc "s" @text a @text b @text c', 'videotestsrc num-buffers=2');
    const box = rgb => region(rgb, 128, 319, 96, 136);
    assert(differingPixels(box(await canvasRgb(page)), box(native)) === 0, 'no "Camera Stream Stopped" message');
    assert(await page.evaluate(() => !Halvoran.camera.on()), 'the camera is still on');
    // Now off: Snap says what it says without a camera.
    await typeScript(page, 'Esc "s"');
    assert(differingPixels(box(await canvasRgb(page)), box(nativeScreen(session, 'Space Esc "s"'))) === 0,
           'Snap with the camera off does not give the system\'s message');
    await page.close();
  });
}

// The page around the program (halvoran.js, built from src/frontends/web):
// the canvas, the keys, the bar (open, download, shape, fullscreen, reset)
// and the start-up. The program calls the `Halvoran` object below from
// web_page.cpp; the folder, incoming files, the screen's size and the touch
// keys have modules of their own.
import {FOLDER, folderFiles, isFile, kept, mountStore, openFolder, resetFolder, stored, watchFolder} from './folder.js';
import {arrivedText, decodePicture, downloadFile, downloadPng, nextPicture, readIncoming} from './files.js';
import {LoadError, cannotStart, fetchProgram, startProgram} from './loader.js';
import {fitScreen, watchLayout} from './layout.js';
import {encodePng} from './png.js';
import {setUpTouch} from './touch.js';
import {setUpCamera} from './camera.js';

const SCREEN_W = 320, SCREEN_H = 200;

const $ = id => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');

function status(text) { $('status').textContent = text; }
// A warning that stays beside the status line (files not kept).
function warn(text) { $('warning').textContent = text; $('warning').hidden = !text; }

const Halvoran = {
  keys: [],          // key-down events the program has not taken yet
  incoming: [],      // opened files and pictures waiting to go into the folder
  wake: null,        // resolves the program's wait
  idle: false,       // the program waits for a key and has taken every event
  waits: 0,          // key waits so far
  running: false,
  ended: false,
  failed: false,     // the page could not start the program
  leaving: false,    // the page is being left on purpose: no confirmation
  beeps: 0,
  audio: null,
  firstWaitMs: 0,    // when the program first waited for a key

  // A rectangle of the program's RGBA screen into the canvas, as it is,
  // read where the program keeps it (a new view when its memory has grown).
  screen: null,
  present(pointer, left, top, width, height) {
    if (!this.screen || this.screen.data.buffer !== HEAPU8.buffer || this.screen.data.byteOffset !== pointer) {
      this.screen = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, SCREEN_W * SCREEN_H * 4), SCREEN_W, SCREEN_H);
    }
    context.putImageData(this.screen, 0, 0, left, top, width, height);
  },

  nextEvent() {
    if (!this.waits++) this.firstWaitMs = performance.now();
    return new Promise(resolve => {
      this.wake = resolve;
      this.idle = true;
      if (this.keys.length || this.incoming.length) this.wakeUp();
    });
  },

  wakeUp() {
    const wake = this.wake;
    if (!wake) return;
    this.wake = null;
    this.idle = false;
    wake();
  },

  pushKey(code, key, mods) {
    if (!this.running) return;
    this.keys.push({code, key, mods});
    this.wakeUp();
  },

  beep(freq) {
    this.beeps++;
    try {
      this.audio = this.audio || new AudioContext();
      const osc = this.audio.createOscillator(), gain = this.audio.createGain();
      osc.type = 'square';
      osc.frequency.value = Math.min(10000, Math.max(20, freq));
      gain.gain.value = 0.08;
      osc.connect(gain).connect(this.audio.destination);
      osc.start();
      osc.stop(this.audio.currentTime + 0.12);
    } catch (e) { /* no audio: the beep is silent */ }
  },

  // Console text (messages before the screen is up, DISPLAY = NONE) goes
  // to the browser's console; the last line is named when the program ends
  // with a fault, so a fatal message is seen.
  lastConsoleLine: '',
  console(text) {
    console.log(text);
    const line = text.split(/\r?\n/).filter(l => l.trim()).pop();
    if (line) this.lastConsoleLine = line.trim();
  },

  // The end is said over the screen, with the way to start again.
  exited(code) {
    this.running = false;
    this.ended = true;
    const why = code && this.lastConsoleLine ? ': ' + this.lastConsoleLine : '';
    const said = 'Halvoran has ended (exit code ' + code + ')' + why + '.';
    status(said);
    $('ended-text').textContent = code ? said : 'Halvoran has ended.';
    if (!kept()) $('ended-folder').textContent = 'This browser keeps no files: the demo folder comes back.';
    $('ended').hidden = false;
    $('restart').focus();
  },

  async writePng(path, pixels, channels, width, height) {
    try {
      FS.writeFile(path, await encodePng(pixels, width, height, channels));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // A PNG or JPEG file the program reads: {rgba, width, height} or {error}.
  async decodePicture(bytes) {
    try {
      return await decodePicture(new Blob([bytes]));
    } catch (err) {
      return {error: err.message};
    }
  },

  // The program takes the next picture; files as they are go in on the way.
  nextPicture() {
    return nextPicture(this.incoming, question => confirm(question), text => {
      status(text);
      listFiles();
    });
  },

  pictureDone(name, error) {
    status(error ? `Cannot open the picture: ${error}.` : arrivedText(name));
    listFiles();
  },

  stored,
};
window.Halvoran = Halvoran;

// Fails the start-up with one sentence; the status line says no more.
function fail(sentence) {
  if (Halvoran.failed) return;
  Halvoran.failed = true;
  Halvoran.running = false;
  status(sentence);
}

// ---- keys: every key goes to the program while the canvas has focus
const MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4, MOD_ALTGR = 8, MOD_NUMLOCK = 16, MOD_CAPSLOCK = 32;
const bar = $('bar');

canvas.addEventListener('keydown', e => {
  // Ctrl-F12 leaves the screen for the bar (the program has no use for it).
  if (e.code === 'F12' && e.ctrlKey && !e.altKey && !e.shiftKey) {
    e.preventDefault();
    bar.querySelector('input, select, button').focus();
    return;
  }
  // F11 and F12 stay the browser's (fullscreen, developer tools).
  if (e.code === 'F11' || e.code === 'F12') return;
  e.preventDefault();
  if (e.isComposing) return;
  const mods = (e.shiftKey ? MOD_SHIFT : 0) | (e.ctrlKey ? MOD_CTRL : 0) | (e.altKey ? MOD_ALT : 0) |
    (e.getModifierState('AltGraph') ? MOD_ALTGR : 0) | (e.getModifierState('NumLock') ? MOD_NUMLOCK : 0) |
    (e.getModifierState('CapsLock') ? MOD_CAPSLOCK : 0);
  Halvoran.pushKey(e.code, e.key, mods);
});
// Alt alone would otherwise move the focus to the browser's menu.
canvas.addEventListener('keyup', e => e.preventDefault());
// Modifiers are read from each key event itself, never tracked: a key
// released while the page had no focus cannot stay held, and keys typed
// elsewhere never reach the canvas.
canvas.addEventListener('mousedown', () => canvas.focus());

// ---- the bar: after a control has done its work the keys go back to the
// screen; Esc in the bar goes back too.
let byPointer = false;
bar.addEventListener('pointerdown', () => { byPointer = true; });
bar.addEventListener('keydown', e => {
  byPointer = false;
  if (e.key === 'Escape') {
    e.preventDefault();
    canvas.focus();
  }
});
// A choice made with the mouse gives the keys back; with the keyboard the
// arrows may still be moving through the choices.
for (const select of bar.querySelectorAll('select')) {
  select.addEventListener('change', () => { if (byPointer) canvas.focus(); });
}

// The program's end unwinds its stack as an ExitStatus exception: no fault.
window.addEventListener('unhandledrejection', e => {
  if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
});

// Ctrl-W, Ctrl-T and closing the tab cannot be kept from the browser.
window.addEventListener('beforeunload', e => {
  if (Halvoran.running && !Halvoran.leaving) {
    e.preventDefault();
    e.returnValue = '';
  }
});

$('fullscreen').addEventListener('click', async () => {
  try {
    await $('screen-box').requestFullscreen();
    // Keeps Esc, Alt-Tab and the like for the program where the browser can.
    if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
  } catch (e) { /* fullscreen refused: stay in the page */ }
  canvas.focus();
});

// ---- the folder's files on the bar
function listFiles() {
  const select = $('files'), chosen = select.value;
  select.replaceChildren(...folderFiles().map(n => new Option(n, n)));
  if (chosen) select.value = chosen;
}
$('files').addEventListener('focus', listFiles);
$('files').addEventListener('mousedown', listFiles);
$('files').addEventListener('change', listFiles);

$('download').addEventListener('click', () => {
  if (Halvoran.running) downloadFile($('files').value);
  canvas.focus();
});

$('png').addEventListener('click', async () => {
  const name = $('files').value;
  if (!Halvoran.running || !isFile(FOLDER + '/' + name)) return canvas.focus();
  if (!/\.im$/i.test(name)) {
    status(`Download PNG takes an .im image; ${name} is not one.`);
    return canvas.focus();
  }
  // Straight to the export: ccall would wait for the program's key wait to end.
  const size = lengthBytesUTF8(name) + 1, path = _malloc(size), plane = _malloc(128 * 128);
  stringToUTF8(name, path, size);
  const error = UTF8ToString(_web_im_plane(path, plane));
  _free(path);
  const grey = HEAPU8.slice(plane, plane + 128 * 128);
  _free(plane);
  if (error) status(`Cannot make a PNG of ${name}: ${error}.`);
  else await downloadPng(name, grey);
  canvas.focus();
});

// Starting again is a new load of the page; the folder is in the store
// once every write has reached it.
$('restart').addEventListener('click', async () => {
  if (!kept() && !confirm('This browser keeps no files for this page: the folder starts again as the demo folder. ' +
                          'Start again?')) return;
  await stored();
  Halvoran.leaving = true;
  location.reload();
});

let resetWanted = false;
$('reset').addEventListener('click', async () => {
  if (!confirm('Put the demo folder back? Every file of your own in it is deleted.')) return canvas.focus();
  if (!Halvoran.running) {
    // Still loading: done once the folder is read.
    resetWanted = true;
    if (!Halvoran.failed && !Halvoran.ended) return status('The demo folder is put back as soon as the page has loaded.');
    if (Halvoran.failed) return;
  }
  Halvoran.running = false;
  await resetFolder();
  Halvoran.leaving = true;
  location.reload();
});

// ---- files in: Open, dropped on the page, pasted
async function take(files) {
  for (const file of files) {
    if (Halvoran.ended) return status('Halvoran has ended: start it again to open files.');
    try {
      Halvoran.incoming.push(await readIncoming(file, Number($('fit').value)));
      status(`Opening ${file.name} ...`);
    } catch (err) {
      status(err.message);
    }
  }
  Halvoran.wakeUp();
}

$('open').addEventListener('change', async e => {
  const files = [...e.target.files];
  e.target.value = '';
  canvas.focus();
  await take(files);
});
$('open').addEventListener('cancel', () => canvas.focus());

document.addEventListener('dragover', e => {
  if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
});
document.addEventListener('drop', e => {
  if (!e.dataTransfer || !e.dataTransfer.files.length) return;
  e.preventDefault();
  canvas.focus();
  take([...e.dataTransfer.files]);
});
document.addEventListener('paste', e => {
  const files = e.clipboardData ? [...e.clipboardData.files] : [];
  if (!files.length) return;
  e.preventDefault();
  // A pasted picture has no name of its own.
  take(files.map(f => (f.name && f.name !== 'image.png' ? f : new File([f], 'pasted.png', {type: f.type}))));
});

// ---- start-up: the checks, the files, the folder from IndexedDB, then the program
async function start() {
  const why = cannotStart();
  if (why) return fail(why);
  window.addEventListener('error', e => {
    if (!Halvoran.running && !Halvoran.ended) fail(`Halvoran failed while starting (${e.message}); reload the page.`);
  });
  let files;
  try {
    files = await fetchProgram(text => Halvoran.failed || status(text));
  } catch (err) {
    return fail(err instanceof LoadError ? err.message : `Halvoran could not be loaded (${err.message}); reload the page.`);
  }
  status('Starting Halvoran...');
  window.Module = {
    noInitialRun: true,
    canvas,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    preRun: [() => {
      addRunDependency('store');
      mountStore(warnOfLoss => warn(warnOfLoss)).then(keeps => {
        if (!keeps) warn('This browser keeps no files for this page: download what you want to keep before you leave.');
        removeRunDependency('store');
      });
    }],
    async onRuntimeInitialized() {
      const fresh = openFolder();
      if (resetWanted && !fresh) {
        await resetFolder();
        Halvoran.leaving = true;
        return location.reload();
      }
      FS.chdir(FOLDER);
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
      watchFolder(listFiles);
      listFiles();
      fitScreen();
      status('');
      Halvoran.running = true;
      Halvoran.startMs = performance.now();
      canvas.focus();
      // Once it has run, the page runs without a network too.
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
      callMain([]);
    },
  };
  startProgram(files, fail);
}

watchLayout();
setUpTouch(Halvoran);
setUpCamera(Halvoran, $('camera'), status);
start();

// The page around the program (halvoran.js, built from src/frontends/web):
// the canvas, the keys, the program's folder kept in IndexedDB, and the bar
// (open a picture, download a file, fullscreen, reset the folder).
// The program calls the `Halvoran` object below from web_page.cpp.
(() => {
'use strict';

const SCREEN_W = 320, SCREEN_H = 200;
const STORE = '/store';              // IndexedDB-backed
const FOLDER = STORE + '/folder';    // the program's current folder
const DEMO = '/demo';                // the demo folder packed with the build

const $ = id => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');
const image = context.createImageData(SCREEN_W, SCREEN_H);

function status(text) { $('status').textContent = text; }

const Halvoran = {
  keys: [],          // key-down events the program has not taken yet
  pictures: [],      // opened pictures waiting to become .im files
  wake: null,        // resolves the program's wait
  idle: false,       // the program waits for a key and has taken every event
  waits: 0,          // key waits so far
  running: false,
  leaving: false,    // the page is being left on purpose: no confirmation
  beeps: 0,
  audio: null,
  syncing: false,
  dirty: false,
  syncWaiters: [],
  firstWaitMs: 0,    // when the program first waited for a key
  lastKeyMs: 0,      // the last key-down
  idleMs: 0,         // the last time the program began to wait

  present(rgb) {
    const out = image.data;
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
      out[j] = rgb[i]; out[j + 1] = rgb[i + 1]; out[j + 2] = rgb[i + 2]; out[j + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  },

  nextEvent() {
    this.idleMs = performance.now();
    if (!this.waits++) this.firstWaitMs = this.idleMs;
    return new Promise(resolve => {
      this.wake = resolve;
      this.idle = true;
      if (this.keys.length || this.pictures.length) this.wakeUp();
    });
  },

  wakeUp() {
    const wake = this.wake;
    if (!wake) return;
    this.wake = null;
    this.idle = false;
    wake();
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

  exited(code) {
    this.running = false;
    this.changed();
    const why = code && this.lastConsoleLine ? ': ' + this.lastConsoleLine : '';
    status('Halvoran has ended (exit code ' + code + ')' + why + '. Reload the page to start it again.');
  },

  async writePng(path, rgba, width, height) {
    try {
      const c = document.createElement('canvas');
      c.width = width;
      c.height = height;
      c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
      const blob = await new Promise(resolve => c.toBlob(resolve, 'image/png'));
      FS.writeFile(path, new Uint8Array(await blob.arrayBuffer()));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  pictureDone(name, error) {
    status(error ? 'Cannot open the picture: ' + error : name + ' is in the folder: read it with the Read command.');
    listFiles();
  },

  // Writes the folder back to IndexedDB; runs again when more changed meanwhile.
  changed() {
    this.dirty = true;
    if (!this.syncing) setTimeout(() => this.sync(), 0);
    this.syncing = true;
  },
  sync() {
    this.dirty = false;
    FS.syncfs(false, err => {
      if (err) status('The browser refused to keep the folder: ' + err);
      if (this.dirty) return this.sync();
      this.syncing = false;
      this.syncWaiters.splice(0).forEach(resolve => resolve());
    });
  },
  // Resolves once every change so far is in IndexedDB.
  stored() {
    return this.syncing ? new Promise(resolve => this.syncWaiters.push(resolve)) : Promise.resolve();
  },
};
window.Halvoran = Halvoran;

// ---- keys: every key goes to the program while the canvas has focus
const MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4, MOD_ALTGR = 8, MOD_NUMLOCK = 16, MOD_CAPSLOCK = 32;

canvas.addEventListener('keydown', e => {
  // F11 and F12 stay the browser's (fullscreen, developer tools).
  if (e.code === 'F11' || e.code === 'F12') return;
  e.preventDefault();
  if (!Halvoran.running || e.isComposing) return;
  const mods = (e.shiftKey ? MOD_SHIFT : 0) | (e.ctrlKey ? MOD_CTRL : 0) | (e.altKey ? MOD_ALT : 0) |
    (e.getModifierState('AltGraph') ? MOD_ALTGR : 0) | (e.getModifierState('NumLock') ? MOD_NUMLOCK : 0) |
    (e.getModifierState('CapsLock') ? MOD_CAPSLOCK : 0);
  Halvoran.lastKeyMs = performance.now();
  Halvoran.keys.push({code: e.code, key: e.key, mods});
  Halvoran.wakeUp();
});
// Alt alone would otherwise move the focus to the browser's menu.
canvas.addEventListener('keyup', e => e.preventDefault());
// Modifiers are read from each key event itself, never tracked: a key
// released while the page had no focus cannot stay held, and keys typed
// elsewhere never reach the canvas.
canvas.addEventListener('mousedown', () => canvas.focus());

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

// ---- crisp integer scaling that follows the window
function fit() {
  const box = $('screen-box'), dpr = window.devicePixelRatio || 1;
  const scale = Math.max(1, Math.floor(Math.min(box.clientWidth * dpr / SCREEN_W, box.clientHeight * dpr / SCREEN_H)));
  canvas.style.width = SCREEN_W * scale / dpr + 'px';
  canvas.style.height = SCREEN_H * scale / dpr + 'px';
}
window.addEventListener('resize', fit);
new ResizeObserver(fit).observe($('screen-box'));

$('fullscreen').addEventListener('click', async () => {
  try {
    await $('screen-box').requestFullscreen();
    // Keeps Esc, Alt-Tab and the like for the program where the browser can.
    if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
  } catch (e) { /* fullscreen refused: stay in the page */ }
  canvas.focus();
});

// ---- the folder
function isFile(path) {
  try { return FS.isFile(FS.stat(path).mode); } catch (e) { return false; }
}
function folderFiles() {
  try { return FS.readdir(FOLDER).filter(n => isFile(FOLDER + '/' + n)).sort(); } catch (e) { return []; }
}
function fillFromDemo() {
  for (const name of folderFiles()) FS.unlink(FOLDER + '/' + name);
  for (const name of FS.readdir(DEMO)) {
    if (isFile(DEMO + '/' + name)) FS.writeFile(FOLDER + '/' + name, FS.readFile(DEMO + '/' + name));
  }
}
// Every file the program closes after writing, and every deletion and
// rename, is written back to IndexedDB.
function watchFolder() {
  const WRITE = 3;   // O_WRONLY | O_RDWR
  const close = FS.close;
  FS.close = stream => {
    const written = (stream.flags & WRITE) !== 0;
    const result = close(stream);
    if (written) Halvoran.changed();
    return result;
  };
  for (const name of ['unlink', 'rename', 'rmdir', 'truncate']) {
    const call = FS[name];
    FS[name] = (...args) => {
      const result = call(...args);
      Halvoran.changed();
      return result;
    };
  }
}
function listFiles() {
  const select = $('files'), chosen = select.value;
  select.replaceChildren(...folderFiles().map(n => new Option(n, n)));
  if (chosen) select.value = chosen;
}
$('files').addEventListener('focus', listFiles);
$('files').addEventListener('mousedown', listFiles);

$('download').addEventListener('click', () => {
  const name = $('files').value;
  if (!name || !isFile(FOLDER + '/' + name)) return;
  const url = URL.createObjectURL(new Blob([FS.readFile(FOLDER + '/' + name)]));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
});

$('reset').addEventListener('click', async () => {
  if (!confirm('Put the demo folder back? Every file of your own in it is deleted.')) return;
  Halvoran.running = false;
  fillFromDemo();
  Halvoran.changed();
  await Halvoran.stored();
  Halvoran.leaving = true;
  location.reload();
});

// ---- pictures: the browser decodes, the program converts (web_picture.cpp)
const MAX_PIXELS = 40e6;

// A DOS name from the file's: letters and digits, at most eight, upper case.
function imName(fileName) {
  const base = fileName.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_]/g, '').slice(0, 8);
  return (base || 'PICTURE') + '.IM';
}

$('picture').addEventListener('change', async e => {
  const file = e.target.files[0];
  e.target.value = '';
  if (!file) return;
  if (!Halvoran.running) return status('Halvoran has ended: reload the page to open pictures.');
  try {
    const bitmap = await createImageBitmap(file, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const {width, height} = bitmap;
    if (width * height > MAX_PIXELS) return status('Cannot open the picture: image too large');
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    const ctx = c.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const rgba = new Uint8Array(ctx.getImageData(0, 0, width, height).data.buffer);
    Halvoran.pictures.push({rgba, width, height, name: imName(file.name), mode: Number($('fit').value)});
    status('Converting ' + file.name + ' ...');
    Halvoran.wakeUp();
  } catch (err) {
    status('Cannot open the picture: the browser cannot decode ' + file.name);
  }
  canvas.focus();
});

// ---- start-up: the folder from IndexedDB (the demo on the first visit), then the program
window.Module = {
  noInitialRun: true,
  canvas,
  print: text => console.log(text),
  printErr: text => console.warn(text),
  setStatus: text => status(text),
  monitorRunDependencies: left => { if (left) status('Loading Halvoran... (' + left + ' parts to go)'); },
  preRun: [() => {
    FS.mkdir(STORE);
    FS.mount(IDBFS, {}, STORE);
    addRunDependency('store');
    FS.syncfs(true, err => {
      if (err) status('The browser keeps no files for this page: ' + err);
      removeRunDependency('store');
    });
  }],
  onRuntimeInitialized() {
    let fresh = false;
    try { FS.stat(FOLDER); } catch (e) { fresh = true; }
    if (fresh) {
      FS.mkdir(FOLDER);
      fillFromDemo();
    }
    FS.chdir(FOLDER);
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    watchFolder();
    if (fresh) Halvoran.changed();
    listFiles();
    fit();
    status('');
    Halvoran.running = true;
    Halvoran.startMs = performance.now();
    canvas.focus();
    callMain([]);
  },
};
})();

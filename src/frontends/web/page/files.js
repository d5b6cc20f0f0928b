// Files brought into the page (Open, dropped on it, pasted) and taken out
// (Download, as the file or an image as PNG). Pictures are decoded by the
// browser and converted by the program (web_picture.cpp); .im, .scr and
// .cfg files go into the folder as they are. Nothing in the folder is
// replaced without asking.
import {FOLDER, changed, folderFile, isFile} from './folder.js';
import {encodePng} from './png.js';

const MAX_PIXELS = 40e6;
const AS_THEY_ARE = {im: 'File / Load Image (F2)', scr: 'F9, then F10 runs it', cfg: 'Option / Load config'};
const USE = {im: 'load it with ', scr: 'choose it with ', cfg: 'read it with '};

function extension(fileName) {
  const m = /\.([^.]*)$/.exec(fileName);
  return m ? m[1].toLowerCase() : '';
}

// The program's paths hold 255 bytes: the folder's name, a slash and the
// file's name, with room for an extension and the number a clash adds.
const MAX_BASE_BYTES = 255 - FOLDER.length - 1 - 4 - 4;
const DEVICES = new Set(['CON', 'NUL', 'PRN', 'LPT1', 'LPT2']);

// The folder's name for a file's: the converter's (the name without its
// extension, every character kept), in upper case as the program's names
// are; a character no file name of the program may hold (control
// characters, " * < > ? |) becomes '_', a device's name gets a '_', and a
// name too long for the program's paths is cut.
function folderBase(fileName) {
  const ext = extension(fileName), fallback = ext === 'im' || !AS_THEY_ARE[ext] ? 'PICTURE' : 'FILE';
  let base = fileName.replace(/\.[^.]*$/, '').replace(/[a-z]+/g, l => l.toUpperCase())
    .replace(/[\x00-\x1f\x7f"*<>?|/\\:]/g, '_');
  // The program takes a name up to its first dot as a device's.
  if (DEVICES.has(base.split('.')[0])) base = base.replace(/^[^.]*/, stem => stem + '_');
  while (new TextEncoder().encode(base).length > MAX_BASE_BYTES) base = [...base].slice(0, -1).join('');
  return base || fallback;
}

// The first name BASEn.EXT (n from 1) that no file of the folder has.
function freeName(base, ext) {
  for (let n = 1; ; ++n) {
    const name = base + n + '.' + ext;
    if (!folderFile(name)) return name;
  }
}

// The folder name for an incoming file: its own, or, when a file
// has that name already and the user keeps it, the first free one. Null
// when the user cancels. Asked when the file goes in, so pictures queued
// one after the other are each asked about.
function chooseName(incoming, ask) {
  const name = folderBase(incoming.fileName) + '.' + incoming.ext.toUpperCase();
  const existing = folderFile(name);
  if (!existing) return name;
  const other = freeName(folderBase(incoming.fileName), incoming.ext.toUpperCase());
  if (ask(`${existing} is in the folder already. Replace it with ${incoming.fileName}?\n` +
          `(Cancel keeps ${existing} and names yours ${other}.)`)) {
    // The program opens names in any case: the old spelling goes.
    if (existing !== name) FS.unlink(FOLDER + '/' + existing);
    return name;
  }
  return other;
}

export function arrivedText(name) {
  const ext = extension(name);
  return `${name} is in the folder: ${USE[ext]}${AS_THEY_ARE[ext]}.`;
}

class TooLarge extends Error {}

// A picture's unpremultiplied RGBA pixels as the browser decodes them, its
// colours as they are stored; throws when it cannot.
export async function decodePicture(blob) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(blob, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  } catch (err) {
    throw new Error('the browser cannot decode it');
  }
  const {width, height} = bitmap;
  if (width * height > MAX_PIXELS) throw new TooLarge('image too large');
  const c = document.createElement('canvas');
  c.width = width;
  c.height = height;
  const ctx = c.getContext('2d');
  ctx.drawImage(bitmap, 0, 0);
  bitmap.close();
  return {rgba: new Uint8Array(ctx.getImageData(0, 0, width, height).data.buffer), width, height};
}

// Decodes a picture or reads a file as it is; resolves to the queue entry.
export async function readIncoming(file, fitMode) {
  const ext = extension(file.name);
  if (AS_THEY_ARE[ext]) {
    return {kind: 'file', fileName: file.name, ext, bytes: new Uint8Array(await file.arrayBuffer())};
  }
  try {
    return {kind: 'picture', fileName: file.name, ext: 'im', ...await decodePicture(file), mode: fitMode};
  } catch (err) {
    if (err instanceof TooLarge) throw new Error(`Cannot open ${file.name}: the picture is too large.`);
    throw new Error(`The browser cannot read ${file.name} as a picture: open a PNG or JPEG picture, ` +
                    'or an .im, .scr or .cfg file.');
  }
}

// Takes entries off the queue until a picture is left for the program:
// files as they are are written here. Returns the picture with its name, or null.
export function nextPicture(queue, ask, report) {
  for (let incoming; (incoming = queue.shift());) {
    const name = chooseName(incoming, ask);
    if (incoming.kind === 'picture') return {...incoming, name};
    FS.writeFile(FOLDER + '/' + name, incoming.bytes);
    changed(FOLDER + '/' + name);
    report(arrivedText(name));
  }
  return null;
}

function save(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export function downloadFile(name) {
  if (!isFile(FOLDER + '/' + name)) return false;
  save(new Blob([FS.readFile(FOLDER + '/' + name)]), name);
  return true;
}

// The 128 x 128 grey plane as an 8-bit grey PNG, the name with .png for .im.
export async function downloadPng(name, grey) {
  save(new Blob([await encodePng(grey, 128, 128, 1)], {type: 'image/png'}), name.replace(/\.im$/i, '') + '.png');
}

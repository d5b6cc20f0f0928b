// Files brought into the page (Open, dropped on it, pasted) and taken out
// (Download, as the file or an image as PNG). Pictures are decoded by the
// browser and converted by the program (web_picture.cpp); .im, .scr and
// .cfg files go into the folder as they are. Nothing in the folder is
// replaced without asking.
import {FOLDER, changed, folderFile, isFile} from './folder.js';

const MAX_PIXELS = 40e6;
const AS_THEY_ARE = {im: 'File / Load Image (F2)', scr: 'F9, then F10 runs it', cfg: 'Option / Load config'};
const USE = {im: 'load it with ', scr: 'choose it with ', cfg: 'read it with '};

function extension(fileName) {
  const m = /\.([^.]*)$/.exec(fileName);
  return m ? m[1].toLowerCase() : '';
}

// A DOS name from the file's: letters and digits, at most eight, upper case.
function dosBase(fileName) {
  return fileName.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9_]/g, '').slice(0, 8) ||
         (extension(fileName) === 'im' || !AS_THEY_ARE[extension(fileName)] ? 'PICTURE' : 'FILE');
}

// The first name BASEn.EXT (n from 1) that no file of the folder has.
function freeName(base, ext) {
  for (let n = 1; ; ++n) {
    const name = base.slice(0, 8 - String(n).length) + n + '.' + ext;
    if (!folderFile(name)) return name;
  }
}

// The folder name for an incoming file: its own DOS name, or, when a file
// has that name already and the user keeps it, the first free one. Null
// when the user cancels. Asked when the file goes in, so pictures queued
// one after the other are each asked about.
function chooseName(incoming, ask) {
  const name = dosBase(incoming.fileName) + '.' + incoming.ext.toUpperCase();
  const existing = folderFile(name);
  if (!existing) return name;
  const other = freeName(dosBase(incoming.fileName), incoming.ext.toUpperCase());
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

// Decodes a picture or reads a file as it is; resolves to the queue entry.
export async function readIncoming(file, fitMode) {
  const ext = extension(file.name);
  if (AS_THEY_ARE[ext]) {
    return {kind: 'file', fileName: file.name, ext, bytes: new Uint8Array(await file.arrayBuffer())};
  }
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  } catch (err) {
    throw new Error(`The browser cannot read ${file.name} as a picture: open a PNG or JPEG picture, ` +
                    'or an .im, .scr or .cfg file.');
  }
  const {width, height} = bitmap;
  if (width * height > MAX_PIXELS) throw new Error(`Cannot open ${file.name}: the picture is too large.`);
  const c = document.createElement('canvas');
  c.width = width;
  c.height = height;
  const ctx = c.getContext('2d');
  ctx.drawImage(bitmap, 0, 0);
  const rgba = new Uint8Array(ctx.getImageData(0, 0, width, height).data.buffer);
  return {kind: 'picture', fileName: file.name, ext: 'im', rgba, width, height, mode: fitMode};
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

// The 128 x 128 grey plane as PNG, the name with .png for .im.
export async function downloadPng(name, grey) {
  const c = document.createElement('canvas');
  c.width = c.height = 128;
  const ctx = c.getContext('2d'), image = ctx.createImageData(128, 128);
  for (let i = 0; i < grey.length; ++i) {
    image.data.set([grey[i], grey[i], grey[i], 255], i * 4);
  }
  ctx.putImageData(image, 0, 0);
  const blob = await new Promise(resolve => c.toBlob(resolve, 'image/png'));
  save(blob, name.replace(/\.im$/i, '') + '.png');
}

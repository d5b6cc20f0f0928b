// Puts exactly the files to publish into one folder (build-web/site), each
// text and binary file with its .br and .gz copies beside it, so a server
// can send them compressed without compressing at every request. Files
// that are no longer published are taken away.
//   node site.mjs OUT_DIR FILE...
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [out, ...files] = process.argv.slice(2);
if (!out || !files.length) {
  console.error('usage: node site.mjs OUT_DIR FILE...');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});
const kept = new Set();
for (const file of files) {
  const name = path.basename(file), bytes = fs.readFileSync(file);
  const copies = {[name]: bytes};
  // PNG is compressed already.
  if (!name.endsWith('.png')) {
    copies[name + '.br'] = zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                              [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}});
    copies[name + '.gz'] = zlib.gzipSync(bytes, {level: 9});
  }
  for (const [copy, content] of Object.entries(copies)) {
    // An unchanged file keeps its time, and so the server's ETag for it.
    const target = path.join(out, copy);
    if (!fs.existsSync(target) || !fs.readFileSync(target).equals(content)) fs.writeFileSync(target, content);
    kept.add(copy);
  }
}
for (const name of fs.readdirSync(out)) if (!kept.has(name)) fs.rmSync(path.join(out, name), {recursive: true});

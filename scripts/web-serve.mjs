// Serves a folder (the web build's site/) on 127.0.0.1 as static files:
// each file as its .br or .gz copy beside it when the browser takes that,
// with an ETag, so that a reload asks and gets "not modified" for every
// file that did not change.
//   node scripts/web-serve.mjs DIR [PORT]     (PORT 0: any free port)
// Used by `make web-run` and the browser tests (which read server.sent).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.css': 'text/css',
  '.webmanifest': 'application/manifest+json',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The file to send for a request: the compressed copy the browser takes, if any.
function variant(file, stat, accepted) {
  for (const [encoding, suffix] of ENCODINGS) {
    if (!accepted.includes(encoding)) continue;
    try {
      return {file: file + suffix, encoding, stat: fs.statSync(file + suffix)};
    } catch (e) { /* no such copy */ }
  }
  return {file, encoding: null, stat};
}

// Starts the server; resolves to it once it listens (server.address().port).
// server.sent counts the body bytes sent and lists each answer.
export function serve(dir, port = 0) {
  const root = fs.realpathSync(path.resolve(dir));
  const sent = {bytes: 0, answers: []};
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL('http://localhost' + req.url).pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    let file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    // Only files inside the folder: no way out through .. or a link.
    try { file = fs.realpathSync(file); } catch (e) { file = ''; }
    if (file && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let chosen;
    try {
      const stat = file && fs.statSync(file);
      chosen = stat && stat.isFile() ? variant(file, stat, String(req.headers['accept-encoding'] || '')) : null;
    } catch (e) {
      chosen = null;
    }
    if (!chosen) {
      res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      sent.answers.push({name, status: 404, bytes: 0});
      return;
    }
    const tag = `"${chosen.stat.size.toString(36)}-${Math.floor(chosen.stat.mtimeMs).toString(36)}-${chosen.encoding || 'id'}"`;
    const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                     'Cache-Control': 'no-cache', 'ETag': tag, 'Vary': 'Accept-Encoding'};
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, headers).end();
      sent.answers.push({name, status: 304, bytes: 0});
      return;
    }
    fs.readFile(chosen.file, (err, data) => {
      if (err) {
        res.writeHead(500, {'Content-Type': 'text/plain'}).end('cannot read the file\n');
        return;
      }
      if (chosen.encoding) headers['Content-Encoding'] = chosen.encoding;
      headers['Content-Length'] = data.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : data);
      sent.bytes += data.length;
      sent.answers.push({name, status: 200, bytes: data.length, encoding: chosen.encoding});
    });
  });
  server.sent = sent;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const dir = process.argv[2] || 'build-web/site';
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`web-serve: ${dir}/index.html is missing (make web builds it)`);
    process.exit(2);
  }
  const port = process.argv[3] === undefined || process.argv[3] === '' ? 8086 : Number(process.argv[3]);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`web-serve: "${process.argv[3]}" is not a port (0 to 65535)`);
    process.exit(2);
  }
  const server = await serve(dir, port).catch(err => {
    console.error(`web-serve: ${err.message}`);
    process.exit(1);
  });
  console.log(`Halvoran is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}

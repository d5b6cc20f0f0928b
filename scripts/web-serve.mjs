// Serves a folder (the web build) on 127.0.0.1 as static files.
//   node scripts/web-serve.mjs DIR [PORT]     (PORT 0 or none: any free port)
// Used by `make web-run` and the browser tests.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.css': 'text/css',
};

// Starts the server; resolves to it once it listens (server.address().port).
export function serve(dir, port = 0) {
  const root = fs.realpathSync(path.resolve(dir));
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
    fs.readFile(file, (err, data) => {
      if (err || !file) {
        res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-cache'});
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const dir = process.argv[2] || 'build-web';
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`web-serve: ${dir}/index.html is missing (make web builds it)`);
    process.exit(2);
  }
  const server = await serve(dir, Number(process.argv[3] || 8086)).catch(err => {
    console.error(`web-serve: ${err.message}`);
    process.exit(1);
  });
  console.log(`Halvoran is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}

// Loading the program: halvoran.wasm and halvoran.data are fetched here,
// with one progress figure for both, and handed to halvoran.js, so that
// every way the load can fail ends in one sentence that says what to do.

// Why the page cannot start at all in this browser, or null. (Opened from
// a file, the browser runs no module: index.html says so itself.)
export function cannotStart() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    return 'This browser cannot run WebAssembly, which Halvoran needs: open the page in a current browser ' +
           'with WebAssembly turned on.';
  }
  return null;
}

export class LoadError extends Error {}

const missing = (name, what) => new LoadError(
  `Halvoran could not be loaded: ${name} ${what}; put every file of the web build on the server and reload the page.`);

// The bytes of one file; onBytes(n) after each part that arrives.
async function fetchBytes(name, onBytes) {
  let response;
  try {
    response = await fetch(name);
  } catch (e) {
    throw new LoadError(`Halvoran could not be loaded: ${name} did not arrive (the network failed); ` +
                        'check the connection and reload the page.');
  }
  if (!response.ok) throw missing(name, `is not on the server (it answered ${response.status})`);
  if (!response.body) {
    const bytes = await response.arrayBuffer();
    onBytes(bytes.byteLength);
    return bytes;
  }
  const reader = response.body.getReader(), parts = [];
  let length = 0;
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      onBytes(value.length);
    }
  } catch (e) {
    throw new LoadError(`Halvoran could not be loaded: ${name} was cut off (the network failed); ` +
                        'check the connection and reload the page.');
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes.buffer;
}

// Fetches the program's files; progress(text) as they arrive.
export async function fetchProgram(progress) {
  let loaded = 0;
  const shown = () => progress(`Loading Halvoran... ${(loaded / 1024).toFixed(0)} KB`);
  const onBytes = n => {
    loaded += n;
    shown();
  };
  shown();
  const [wasm, data] = await Promise.all([fetchBytes('halvoran.wasm', onBytes), fetchBytes('halvoran.data', onBytes)]);
  return {wasm, data};
}

// Runs halvoran.js with the fetched files; fail(sentence) on any fault.
export function startProgram(files, fail) {
  Module.getPreloadedPackage = () => files.data;
  Module.instantiateWasm = (imports, done) => {
    WebAssembly.instantiate(files.wasm, imports).then(result => done(result.instance), () =>
      fail(missing('halvoran.wasm', 'is damaged (the browser cannot compile it)').message));
    return {};
  };
  Module.onAbort = what => fail(`Halvoran stopped with an internal fault (${what}); reload the page.`);
  const script = document.createElement('script');
  script.src = 'halvoran.js';
  script.onerror = () => fail(missing('halvoran.js', 'is missing or the server failed to send it').message);
  document.body.append(script);
}

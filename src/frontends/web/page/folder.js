// The program's folder, kept in the browser's IndexedDB. The whole store is
// read once at start-up; after that each file this tab writes, renames or
// deletes is written back on its own, so two tabs never take away each
// other's files (a whole-folder write-back deletes what the tab does not
// hold), and the other tabs are told of it at once and take it from the
// store, so each sees the folder as it is. Without IndexedDB the folder
// lives only as long as the page.
export const STORE = '/store';              // IndexedDB-backed
export const FOLDER = STORE + '/folder';    // the program's current folder
const DEMO = '/demo';                       // the demo folder packed with the build

let keeping = true;          // IndexedDB is there
const pending = new Set();   // paths whose state is not in IndexedDB yet
let writing = null;          // the write-back under way
const waiters = [];
let onError = () => {};
let applying = false;        // another tab's change is being put in: not this tab's own
// The other tabs of the page, told the paths of each write-back.
const tabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel('halvoran-folder') : null;

// True while the folder is kept in IndexedDB.
export function kept() { return keeping; }

export function isFile(path) {
  try { return FS.isFile(FS.stat(path).mode); } catch (e) { return false; }
}

export function folderFiles() {
  try { return FS.readdir(FOLDER).filter(n => isFile(FOLDER + '/' + n)).sort(); } catch (e) { return []; }
}

// The file of the folder with this name in any case (the program's names
// are DOS names: COINS.IM and coins.im are one file), or null.
export function folderFile(name) {
  const wanted = name.toLowerCase();
  return folderFiles().find(n => n.toLowerCase() === wanted) || null;
}

// An absolute path without "." and "..", as IndexedDB keys are.
function absolute(path) {
  const parts = [];
  for (const part of (path.startsWith('/') ? path : FS.cwd() + '/' + path).split('/')) {
    if (part === '..') parts.pop();
    else if (part && part !== '.') parts.push(part);
  }
  return '/' + parts.join('/');
}

function database() {
  return new Promise((resolve, reject) => IDBFS.getDB(STORE, (err, db) => (err ? reject(err) : resolve(db))));
}

function finish(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error || new Error('the write was aborted'));
  });
}

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

// Puts another tab's changes into this tab's folder as the store has them;
// every path of the store under the folder when paths is null. A path
// this tab has changed itself and not written back yet keeps this tab's.
async function takeFromStore(paths) {
  const db = await database();
  const store = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME);
  const all = paths === null;
  if (all) paths = [...(await request(store.getAllKeys())), ...folderFiles().map(n => FOLDER + '/' + n)];
  const entries = await Promise.all(paths.map(path => request(store.get(path))));
  applying = true;
  try {
    paths.forEach((path, i) => {
      const entry = entries[i];
      if (pending.has(path) || !path.startsWith(STORE + '/')) return;
      try {
        if (!entry) {
          if (isFile(path)) FS.unlink(path);
        } else if (FS.isDir(entry.mode)) {
          if (!FS.analyzePath(path).exists) FS.mkdir(path, entry.mode);
        } else if (entry.contents) {
          FS.writeFile(path, entry.contents);
          const time = Number(entry.timestamp);
          if (time) FS.utime(path, time, time);
        }
      } catch (e) { /* a path this tab cannot hold as the other has it (a folder for a file): the rest go on */ }
    });
  } finally {
    applying = false;
  }
}

// The other tabs' write-backs, one after the other as they were made.
let taking = Promise.resolve();
function listenToTabs(onTaken) {
  if (!tabs) return;
  tabs.onmessage = e => {
    taking = taking.then(() => takeFromStore(e.data.paths)).then(onTaken, () => {});
  };
}

async function writeBack() {
  while (pending.size) {
    const paths = [...pending];
    pending.clear();
    const db = await database();
    const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    for (const path of paths) {
      let stat = null;
      try { stat = FS.stat(path); } catch (e) { /* gone */ }
      if (!stat) {
        store.delete(path);
      } else {
        const entry = {timestamp: stat.mtime, mode: stat.mode};
        if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
        store.put(entry, path);
      }
    }
    await finish(transaction);
    if (tabs) tabs.postMessage({paths});
  }
}

// Marks paths as changed in this tab; their state is written back soon.
export function changed(...paths) {
  if (!keeping || applying) return;
  for (const path of paths) if (absolute(path).startsWith(STORE + '/')) pending.add(absolute(path));
  if (writing || !pending.size) return;
  writing = new Promise(resolve => setTimeout(resolve, 0))
    .then(writeBack)
    .catch(err => onError('The browser refused to keep the folder (' + (err && err.message || err) +
                          '): download the files you need to keep.'))
    .finally(() => {
      writing = null;
      if (pending.size) changed();
      else waiters.splice(0).forEach(resolve => resolve());
    });
}

// Resolves once every change so far is in IndexedDB.
export function stored() {
  return writing || pending.size ? new Promise(resolve => waiters.push(resolve)) : Promise.resolve();
}

// Reads the store (in preRun): resolves to false when the browser keeps nothing.
export function mountStore(reportError) {
  onError = reportError;
  FS.mkdir(STORE);
  // Checked here: the store's own check would stop the whole program.
  if (!window.indexedDB) {
    keeping = false;
    return Promise.resolve(false);
  }
  FS.mount(IDBFS, {}, STORE);
  return new Promise(resolve => FS.syncfs(true, err => {
    keeping = !err;
    resolve(keeping);
  }));
}

function copyDemo() {
  for (const name of FS.readdir(DEMO)) {
    if (isFile(DEMO + '/' + name)) FS.writeFile(FOLDER + '/' + name, FS.readFile(DEMO + '/' + name));
  }
}

// Makes the folder on the first visit; true when it was made.
export function openFolder() {
  try {
    FS.stat(FOLDER);
    return false;
  } catch (e) {
    FS.mkdir(FOLDER);
    copyDemo();
    changed(FOLDER, ...folderFiles().map(n => FOLDER + '/' + n));
    return true;
  }
}

// Puts the demo folder back: every file of every tab is deleted.
export async function resetFolder() {
  for (const name of folderFiles()) FS.unlink(FOLDER + '/' + name);
  copyDemo();
  if (!keeping) return;
  await stored();
  const db = await database();
  const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
  transaction.objectStore(IDBFS.DB_STORE_NAME).clear();
  await finish(transaction);
  if (tabs) tabs.postMessage({paths: null});
  changed(FOLDER, ...folderFiles().map(n => FOLDER + '/' + n));
  await stored();
}

// Every file the program closes after writing, and every deletion and
// rename, is marked for write-back; the other tabs' are put in as they
// come, then onTaken() is called.
export function watchFolder(onTaken) {
  if (keeping) listenToTabs(onTaken);
  const WRITE = 3;   // O_WRONLY | O_RDWR
  const close = FS.close;
  FS.close = stream => {
    const path = (stream.flags & WRITE) !== 0 && stream.node ? FS.getPath(stream.node) : null;
    const result = close(stream);
    if (path) changed(path);
    return result;
  };
  for (const name of ['unlink', 'rmdir', 'truncate']) {
    const call = FS[name];
    FS[name] = (path, ...rest) => {
      const result = call(path, ...rest);
      // ftruncate hands a node, not a path.
      changed(typeof path === 'string' ? path : FS.getPath(path));
      return result;
    };
  }
  const rename = FS.rename;
  FS.rename = (from, to) => {
    const result = rename(from, to);
    changed(from, to);
    return result;
  };
}

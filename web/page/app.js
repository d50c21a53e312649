// The page: the editor's screen and keys, and the game it runs on (the demo game, the player's
// folder, or copies of the player's files where the browser cannot write a folder in place).
import createEditor from './editor.js';
import { EditorHost } from './editor_host.js';
import { GameFolder, JOURNAL_FOLDER, NOTHING } from './game_folder.js';
import { browserKeepsKey, pcKey } from './key_map.js';
import { Screen } from './screen.js';

const $ = (id) => document.getElementById(id);
const DEMO_FOLDER = 'demo-game';
// The weapon-table tasks (TableTask of web/host_calls.h).
const DUMP_CSV = 1;
const IMPORT_DRY_RUN = 2;
const IMPORT = 3;
const COPIES_FOLDER = 'picked-game';

let editor = null;
let host = null;
let nationNames = [];
let running = false;
let releaseLock = null;

async function loadFont() {
  const response = await fetch('font.bin');
  return new Uint8Array(await response.arrayBuffer());
}

function setStatus(text) {
  $('status').textContent = text;
}

// Holds the game folder's Web Lock while the editor runs on it: a second tab is refused.
function lockFolder(key) {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    navigator.locks.request(`weapon-editor:${key}`, { ifAvailable: true }, (lock) => {
      if (!lock) {
        resolve(false);
        return null;
      }
      resolve(true);
      return new Promise((release) => { releaseLock = release; });
    });
  });
}

function showWriting(writing) {
  $('writing').hidden = !writing;
  document.body.dataset.writing = writing ? '1' : '0';
}

// Runs the editor on a game folder, which `prepare` gives once the folder's lock is held (so
// that making or replacing the page's own copies never touches a folder another tab edits).
async function run(key, label, prepare) {
  if (running) {
    setStatus('The editor is running on a game: quit it (q) before you open another.');
    return;
  }
  if (!(await lockFolder(key))) {
    setStatus(`${label} is open in another tab of this browser; close it there first.`);
    return;
  }
  let directory;
  try {
    directory = await prepare();
  } catch (error) {
    releaseLock?.();
    releaseLock = null;
    setStatus(`${label} could not be opened: ${error.message}`);
    return;
  }
  running = true;
  document.body.dataset.game = key;
  $('table-buttons').hidden = false;
  setStatus(`Editing ${label}.`);
  $('screen').focus();
  host.startGame(new GameFolder(directory, showWriting, key));
}

// Makes a file in a folder of the origin-private file system with the given bytes.
async function writeNewFile(directory, name, bytes) {
  const handle = await directory.getFileHandle(name, { create: true });
  const writable = await handle.createWritable();
  await writable.write(bytes);
  await writable.close();
}

// The demo game in the origin-private file system, made with the editor's own demo data when
// none of its files is there yet; files already there (earlier edits) are kept as they are.
function openDemo() {
  return run(DEMO_FOLDER, 'the demo game', makeDemo);
}

async function makeDemo() {
  const root = await navigator.storage.getDirectory();
  const directory = await root.getDirectoryHandle(DEMO_FOLDER, { create: true });
  const folder = new GameFolder(directory);
  const found = await Promise.all(nationNames.map((name) => folder.find(name)));
  if (found.every((match) => match.kind === NOTHING)) {
    const sizeSlot = editor._malloc(4);
    const start = editor._web_demo_file(sizeSlot);
    const bytes = editor.HEAPU8.slice(start, start + editor.HEAP32[sizeSlot >> 2]);
    editor._free(sizeSlot);
    for (const name of nationNames) await writeNewFile(directory, name, bytes);
  }
  return directory;
}

// The player's folders the page has opened, kept in IndexedDB so that each has a number of its
// own: two folders of one name are two games, each with its own Web Lock and change journal
// (a journal's change is never completed in another game's files). The numbers are given out
// under a Web Lock, so two tabs never give one folder two numbers. Without IndexedDB the name
// alone names the folder.
const KNOWN_FOLDERS = 'weapon-editor-folders';

function answer(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function folderNumber(directory) {
  const opening = indexedDB.open(KNOWN_FOLDERS, 1);
  opening.onupgradeneeded = () => {
    opening.result.createObjectStore('folders', { autoIncrement: true });
  };
  const database = await answer(opening);
  const folders = () => database.transaction('folders', 'readwrite').objectStore('folders');
  try {
    const numbers = await answer(folders().getAllKeys());
    const handles = await answer(folders().getAll());
    for (let index = 0; index < handles.length; ++index) {
      if (await handles[index].isSameEntry(directory)) return numbers[index];
    }
    return await answer(folders().add(directory));
  } finally {
    database.close();
  }
}

async function folderKey(directory) {
  const key = `folder:${directory.name}`;
  if (!window.indexedDB || !navigator.locks) return key;
  try {
    const number = await navigator.locks.request(`weapon-editor:${KNOWN_FOLDERS}`,
                                                 () => folderNumber(directory));
    return `${key}:${number}`;
  } catch {
    return key;
  }
}

async function openFolder() {
  let directory;
  try {
    directory = await window.showDirectoryPicker({ mode: 'readwrite', id: 'weapon-editor' });
  } catch {
    return;  // the player closed the picker
  }
  await run(await folderKey(directory), `the folder ${directory.name}`, () => directory);
}

// Without the File System Access API: copies of the picked files in the origin-private file
// system, edited there and saved back by the player.
async function openCopies(files) {
  await run(COPIES_FOLDER, 'copies of your files', () => makeCopies(files));
  $('save').hidden = !running;
}

async function removeJournals(root, key) {
  const journals = await root.getDirectoryHandle(JOURNAL_FOLDER).catch(() => null);
  if (!journals) return;
  const names = [];
  for await (const name of journals.keys()) names.push(name);
  for (const name of names.filter((each) => each.startsWith(`${key}-`))) {
    await journals.removeEntry(name).catch(() => {});
  }
}

async function makeCopies(files) {
  const root = await navigator.storage.getDirectory();
  await root.removeEntry(COPIES_FOLDER, { recursive: true }).catch(() => {});
  // The old copies' journal goes with them: its changes were never made to these files.
  await removeJournals(root, COPIES_FOLDER);
  const directory = await root.getDirectoryHandle(COPIES_FOLDER, { create: true });
  const wanted = nationNames.map((name) => name.toLowerCase());
  for (const file of files) {
    // A picked folder gives its subfolders' files too (folder/sub/OBPZ): only its own count.
    const inSubfolder = (file.webkitRelativePath ?? '').split('/').length > 2;
    if (inSubfolder || !wanted.includes(file.name.toLowerCase())) continue;
    await writeNewFile(directory, file.name, await file.arrayBuffer());
  }
  return directory;
}

async function saveCopies() {
  const root = await navigator.storage.getDirectory();
  const directory = await root.getDirectoryHandle(COPIES_FOLDER);
  // As plain bytes: a browser adds an extension (OBPZ.txt) to a file it takes for text.
  for await (const [name, handle] of directory.entries()) {
    download(name, new Blob([await handle.getFile()], { type: 'application/octet-stream' }));
  }
}

// Offers a file (a Blob) for download.
function download(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  URL.revokeObjectURL(link.href);
}

async function dumpTable() {
  const { status, out, err } = await host.runTask(DUMP_CSV);
  if (status === 0) download('weapons.csv', new Blob([out], { type: 'text/csv' }));
  else await showReport('The table could not be dumped.', err, false);
  $('screen').focus();
}

// Shows a weapon-table report; with a confirmation, resolves to whether the player gave it.
function showReport(question, text, confirm) {
  $('table-question').textContent = question;
  $('table-output').textContent = text;
  $('table-confirm').hidden = !confirm;
  const dialog = $('table-report');
  dialog.returnValue = '';
  dialog.showModal();
  return new Promise((done) => {
    dialog.addEventListener('close', () => {
      $('screen').focus();
      done(dialog.returnValue === 'write');
    }, { once: true });
  });
}

async function importTable(file) {
  const text = await file.text();
  const trial = await host.runTask(IMPORT_DRY_RUN, text, file.name);
  if (trial.status !== 0) {
    await showReport(`${file.name} cannot be imported; nothing was written.`, trial.err, false);
    return;
  }
  if (trial.out.trim() === '') {
    await showReport(`${file.name} changes nothing: every file holds its values already.`, '',
                     false);
    return;
  }
  const question = `Importing ${file.name} would make these changes in every nation file:`;
  if (!(await showReport(question, trial.out, true))) return;
  const done = await host.runTask(IMPORT, text, file.name);
  await showReport(done.status === 0 ? `${file.name} was imported. The weapon screen shows ` +
    'the new values once it is drawn again (n, then l).' : `${file.name} was not imported.`,
  done.out + done.err, false);
}

// The editor's run has ended (q, or no to the file check), or Ctrl+C has ended the whole
// program, which only a reload of the page starts again.
function editorEnded(status, forGood) {
  running = false;
  $('table-buttons').hidden = true;
  releaseLock?.();
  releaseLock = null;
  delete document.body.dataset.game;
  if (forGood) {
    $('demo').disabled = true;
    $('folder').disabled = true;
    setStatus('Ctrl+C has ended the editor. Reload the page to start it again.');
    return;
  }
  setStatus(status === 0 ? 'The editor has ended. Choose a game to start it again.'
    : `The editor has ended (status ${status}). Choose a game to start it again.`);
}

function onKey(event) {
  // Keys for the page's own controls and dialogs, and those an input method is composing
  // with, stay theirs.
  if (!running || event.isComposing || event.target.closest('button, input, a, summary, dialog')) {
    return;
  }
  if (browserKeepsKey(event)) return;
  const key = pcKey(event, (character) => {
    const byte = editor._web_cp437_byte(character);
    return byte < 0 ? null : byte;
  });
  if (!key) return;
  event.preventDefault();
  host.pushKey(key);
}

function fitScreen(screen) {
  const box = $('screen-box');
  screen.fit(box.clientWidth, window.innerHeight - box.getBoundingClientRect().top - 8);
}

async function start() {
  const [font, module] = await Promise.all([loadFont(), createEditor({ noInitialRun: true })]);
  editor = module;
  nationNames = [0, 1, 2, 3, 4].map((i) => editor.UTF8ToString(editor._web_nation_file_name(i)));
  const palette = [...Array(16).keys()].map((colour) => editor._web_vga_colour(colour));
  const screen = new Screen($('screen'), font, palette);
  host = new EditorHost(screen, $('screen-text'));
  host.onEnded = editorEnded;
  editor.host = host;
  window.weaponEditorHost = host;  // for the page's benchmark
  fitScreen(screen);
  window.addEventListener('resize', () => fitScreen(screen));
  document.addEventListener('keydown', onKey);
  // A paste is text, never commands: it is not typed into the editor.
  document.addEventListener('paste', (event) => { if (running) event.preventDefault(); });
  // Another program may have changed the files while the page was in the background.
  window.addEventListener('focus', () => host.files()?.forget());
  window.addEventListener('beforeunload', (event) => {
    if (document.body.dataset.writing !== '1') return;
    event.preventDefault();
    event.returnValue = '';  // browsers that ask only when it is set
  });
  $('demo').addEventListener('click', openDemo);
  $('dump').addEventListener('click', dumpTable);
  $('import').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) importTable(file);
  });
  if (window.showDirectoryPicker) {
    $('folder').addEventListener('click', openFolder);
  } else {
    $('folder').hidden = true;
    $('copies').hidden = false;
    for (const id of ['pick', 'pick-folder']) {
      $(id).addEventListener('change', (event) => openCopies([...event.target.files]));
    }
    $('save').addEventListener('click', saveCopies);
  }
  editor.callMain([]);
  if (new URLSearchParams(location.search).has('demo')) await openDemo();
  if (navigator.serviceWorker) navigator.serviceWorker.register('offline.js').catch(() => {});
}

start().catch((error) => setStatus(`The editor could not start: ${error}`));

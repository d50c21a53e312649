// The nation files of one game folder (the player's folder through the File System Access API,
// or a folder of the origin-private file system) as the editor's file layer uses them: a name
// is found exactly first, otherwise as the one file whose name matches without regard to case;
// a file opened for writing must have the folder's permission to write and takes its writable
// (keeping the existing data) at the open, so that a file the browser will not let be written is
// refused before a change writes any byte. What is written reaches the file when it is synced
// (the writable is closed; the next write takes another) or closed; a file closed with nothing
// written since is left as it was.
//
// Reads are answered from a copy of the file's first COPY_SIZE bytes (the weapon table lies
// well within them), as reading the file through the browser takes milliseconds: the copy is
// taken afresh at every open, follows this folder's own writes, and is dropped by forget() (the
// page calls it when it regains the focus, since another program may have changed the files
// meanwhile). A read without a copy takes one; a read past the copy reads the file.

export const COPY_SIZE = 64 * 1024;

// The faults the editor's file layer knows (web/host_calls.h).
export const NOT_FOUND = -1;
export const REFUSED = -2;
export const FAILED = -3;

// What a search gives: 0 nothing, 1 found, 2 several files match, 3 an entry that is no file.
export const NOTHING = 0;
export const FOUND = 1;
export const SEVERAL = 2;
export const NO_FILE = 3;

function faultOf(error) {
  if (error && error.name === 'NotFoundError') return NOT_FOUND;
  if (error && ['NotAllowedError', 'NoModificationAllowedError', 'SecurityError',
                'InvalidModificationError'].includes(error.name)) return REFUSED;
  return FAILED;
}

export class GameFolder {
  // onWriting(true) is told when a write starts, onWriting(false) at idle() once every file
  // written to has been closed: the page calls idle() when the editor waits for a key again,
  // so that one edit, written file after file, shows as one write under way.
  // `key` is the page's name of the folder, which names its change journal.
  constructor(directory, onWriting = () => {}, key = '') {
    this.directory = directory;
    this.key = key;
    this.journals = new Journals();
    this.onWriting = onWriting;
    this.open_ = new Map();
    this.nextId = 1;
    this.writing = 0;
    this.shownWriting = false;
    this.copies = new Map();
  }

  // Drops the copies of the files' bytes: the next read of each reads the file.
  forget() {
    this.copies.clear();
  }

  // Takes a copy of the start of a file: { bytes, size } with the file's whole size.
  async copyOf(name, handle) {
    const file = await handle.getFile();
    const bytes = new Uint8Array(await file.slice(0, COPY_SIZE).arrayBuffer());
    const copy = { bytes, size: file.size };
    this.copies.set(name, copy);
    return copy;
  }

  // Finds a nation file's entry: { kind, names }.
  async find(name) {
    const entries = [];
    for await (const [entryName, handle] of this.directory.entries()) {
      entries.push({ name: entryName, kind: handle.kind });
    }
    const exact = entries.find((entry) => entry.name === name);
    if (exact && exact.kind === 'file') return { kind: FOUND, names: [name] };
    const lower = name.toLowerCase();
    const alike = entries.filter((entry) => entry.name !== name &&
                                            entry.name.toLowerCase() === lower);
    const files = alike.filter((entry) => entry.kind === 'file').map((entry) => entry.name).sort();
    if (files.length === 1) return { kind: FOUND, names: files };
    if (files.length > 1) return { kind: SEVERAL, names: files };
    const other = exact || alike[0];
    return other ? { kind: NO_FILE, names: [other.name] } : { kind: NOTHING, names: [] };
  }

  // Opens a file found by find(); an id, or a fault.
  async open(name, forWriting) {
    try {
      const handle = await this.directory.getFileHandle(name);
      const { size } = await this.copyOf(name, handle);
      if (forWriting && handle.queryPermission &&
          (await handle.queryPermission({ mode: 'readwrite' })) !== 'granted') {
        return REFUSED;
      }
      const open = { name, handle, size, forWriting, writable: null, writes: [], shown: false };
      if (forWriting) await this.takeWritable(open);
      const id = this.nextId++;
      this.open_.set(id, open);
      return id;
    } catch (error) {
      return faultOf(error);
    }
  }

  size(id) {
    return this.open_.get(id)?.size ?? 0;
  }

  // Up to `length` bytes at an offset from the copy of the file, or null when the copy does not
  // hold them (or there is none).
  readCopy(id, offset, length) {
    const open = this.open_.get(id);
    const copy = open && this.copies.get(open.name);
    const end = copy && Math.min(offset + length, copy.size);
    return copy && end <= copy.bytes.length ? copy.bytes.slice(offset, end) : null;
  }

  // Up to `length` bytes at an offset, from the copy or else from the file: the bytes, or a
  // fault.
  async read(id, offset, length) {
    const open = this.open_.get(id);
    if (!open) return FAILED;
    try {
      if (!this.copies.has(open.name)) await this.copyOf(open.name, open.handle);
      const copied = this.readCopy(id, offset, length);
      if (copied) return copied;
      const file = await open.handle.getFile();
      return new Uint8Array(await file.slice(offset, offset + length).arrayBuffer());
    } catch (error) {
      return faultOf(error);
    }
  }

  // Writes the bytes at an offset through the file's writable; they reach the file at close.
  async write(id, offset, bytes) {
    const open = this.open_.get(id);
    if (!open || !open.forWriting) return REFUSED;
    try {
      if (!open.writable) await this.takeWritable(open);
      if (!open.shown) {
        open.shown = true;
        this.startWriting();
      }
      await open.writable.write({ type: 'write', position: offset, data: bytes });
      open.writes.push({ offset, bytes });
      return 0;
    } catch (error) {
      await this.giveUp(open);
      return faultOf(error);
    }
  }

  async takeWritable(open) {
    open.writable = await open.handle.createWritable({ keepExistingData: true });
  }

  // The file's bytes since its last sync are no longer under way.
  stopShowing(open) {
    open.writes = [];
    if (!open.shown) return;
    open.shown = false;
    this.endWriting();
  }

  // Puts what a closed file took into the copy of its start; a write past the end of the file
  // makes it longer.
  followWrites(open) {
    const copy = this.copies.get(open.name);
    if (!copy) return;
    for (const { offset, bytes } of open.writes) {
      copy.size = Math.max(copy.size, offset + bytes.length);
      const end = Math.min(offset + bytes.length, COPY_SIZE);
      if (end <= offset) continue;
      if (end > copy.bytes.length) {
        const longer = new Uint8Array(end);
        longer.set(copy.bytes);
        copy.bytes = longer;
      }
      copy.bytes.set(bytes.subarray(0, end - offset), offset);
    }
  }

  // A failed write leaves the file as it was at its last sync: the writable's bytes are thrown
  // away.
  async giveUp(open) {
    if (!open.writable) return;
    const writable = open.writable;
    open.writable = null;
    this.stopShowing(open);
    await writable.abort().catch(() => {});
  }

  // Puts what was written into the file: 0, or a fault (the file then holds what it held at the
  // last sync).
  async sync(id) {
    const open = this.open_.get(id);
    if (!open) return FAILED;
    if (!open.writable || open.writes.length === 0) return 0;
    const { writable } = open;
    open.writable = null;
    try {
      await writable.close();
      this.followWrites(open);
      return 0;
    } catch (error) {
      this.copies.delete(open.name);
      return faultOf(error);
    } finally {
      this.stopShowing(open);
    }
  }

  // Closes a file: what was written is put into it; an unused writable is thrown away.
  async close(id) {
    const open = this.open_.get(id);
    if (!open) return 0;
    const result = await this.sync(id);
    this.open_.delete(id);
    await this.giveUp(open);
    return result;
  }

  startWriting() {
    ++this.writing;
    if (this.shownWriting) return;
    this.shownWriting = true;
    this.onWriting(true);
  }

  endWriting() {
    --this.writing;
  }

  idle() {
    if (this.writing !== 0 || !this.shownWriting) return;
    this.shownWriting = false;
    this.onWriting(false);
  }
}

// The change journals, files of the origin-private file system's JOURNAL_FOLDER named by the
// last part of the journal's path. Each open journal's bytes are kept, so that reading one takes
// no wait; one tab alone edits a game folder (the page's Web Lock), so no other writes them
// meanwhile. An append or a replacement is closed into the file before it is answered.
export const JOURNAL_FOLDER = 'journals';

export class Journals {
  constructor() {
    this.open_ = new Map();
    this.nextId = 1;
  }

  async open(path, create) {
    try {
      const root = await navigator.storage.getDirectory();
      const folder = await root.getDirectoryHandle(JOURNAL_FOLDER, { create });
      const handle = await folder.getFileHandle(path.slice(path.lastIndexOf('/') + 1), { create });
      const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      const id = this.nextId++;
      this.open_.set(id, { handle, bytes });
      return id;
    } catch (error) {
      return faultOf(error);
    }
  }

  size(id) {
    return this.open_.get(id)?.bytes.length ?? 0;
  }

  read(id) {
    return this.open_.get(id)?.bytes ?? new Uint8Array(0);
  }

  async append(id, bytes) {
    const journal = this.open_.get(id);
    if (!journal) return FAILED;
    const { length } = journal.bytes;
    const longer = new Uint8Array(length + bytes.length);
    longer.set(journal.bytes);
    longer.set(bytes, length);
    return this.put(journal, longer, { keepExistingData: true },
                    { type: 'write', position: length, data: bytes });
  }

  async replace(id, bytes) {
    const journal = this.open_.get(id);
    if (!journal) return FAILED;
    return this.put(journal, bytes, { keepExistingData: false }, bytes);
  }

  // Writes through a writable and closes it; the kept bytes become `after` once the file holds
  // them.
  async put(journal, after, options, data) {
    let writable = null;
    try {
      writable = await journal.handle.createWritable(options);
      await writable.write(data);
      await writable.close();
      journal.bytes = after;
      return 0;
    } catch (error) {
      await writable?.abort().catch(() => {});
      return faultOf(error);
    }
  }

  close(id) {
    this.open_.delete(id);
  }
}

// The five nation files of a game folder, as { name: bytes } of those present.
export async function readNationFiles(folder, names) {
  const files = {};
  for (const name of names) {
    const found = await folder.find(name);
    if (found.kind !== FOUND) continue;
    const handle = await folder.directory.getFileHandle(found.names[0]);
    files[found.names[0]] = new Uint8Array(await (await handle.getFile()).arrayBuffer());
  }
  return files;
}

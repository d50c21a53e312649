// The file rules of the page's game folder, on stand-ins for the browser's folder and file
// handles: names found exactly, then without regard to case; missing files; a refused file;
// writes that keep the existing data and reach the file only when it is synced or closed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  COPY_SIZE, FAILED, FOUND, GameFolder, NO_FILE, NOT_FOUND, NOTHING, REFUSED, SEVERAL,
} from '../../page/game_folder.js';

const fault = (name) => Object.assign(new Error(name), { name });

// A file handle over a byte array; `refuse` makes createWritable fail with that error name,
// `permission` is what queryPermission answers.
function fileHandle(bytes, { refuse = null, permission = 'granted' } = {}) {
  const handle = {
    kind: 'file',
    bytes: Uint8Array.from(bytes),
    writablesOpen: 0,
    async queryPermission() { return permission; },
    async getFile() {
      const content = handle.bytes.slice();
      return {
        size: content.length,
        async arrayBuffer() { return content.buffer; },
        slice: (start, end) => ({ arrayBuffer: async () => content.slice(start, end).buffer }),
      };
    },
    async createWritable({ keepExistingData }) {
      if (refuse) throw fault(refuse);
      assert.ok(keepExistingData, 'the file keeps its existing data');
      const swap = handle.bytes.slice();
      ++handle.writablesOpen;
      return {
        async write({ type, position, data }) {
          assert.equal(type, 'write');
          swap.set(data, position);
        },
        async close() { handle.bytes = swap; --handle.writablesOpen; },
        async abort() { --handle.writablesOpen; },
      };
    },
  };
  return handle;
}

function directory(entries) {
  return {
    async *entries() { yield* Object.entries(entries); },
    async getFileHandle(name) {
      if (entries[name]?.kind === 'file') return entries[name];
      throw fault(entries[name] ? 'TypeMismatchError' : 'NotFoundError');
    },
  };
}

const folderEntry = { kind: 'directory' };

test('a name is found exactly first, then as the one file alike in any case', async () => {
  const cases = [
    [{ OBPZ: fileHandle([1]), obpz: fileHandle([2]) }, { kind: FOUND, names: ['OBPZ'] }],
    [{ obpz: fileHandle([1]) }, { kind: FOUND, names: ['obpz'] }],
    [{ ObPz: fileHandle([1]), OBBR: fileHandle([1]) }, { kind: FOUND, names: ['ObPz'] }],
    [{ obpz: fileHandle([1]), Obpz: fileHandle([2]) }, { kind: SEVERAL, names: ['Obpz', 'obpz'] }],
    [{ OBPZ: folderEntry }, { kind: NO_FILE, names: ['OBPZ'] }],
    [{ OBPZ: folderEntry, obpz: fileHandle([1]) }, { kind: FOUND, names: ['obpz'] }],
    [{ OBBR: fileHandle([1]), OBPZX: fileHandle([1]) }, { kind: NOTHING, names: [] }],
  ];
  for (const [entries, expected] of cases) {
    assert.deepEqual(await new GameFolder(directory(entries)).find('OBPZ'), expected,
                     Object.keys(entries).join(' '));
  }
});

test('a missing file cannot be opened', async () => {
  const folder = new GameFolder(directory({ OBBR: fileHandle([1, 2]) }));
  assert.equal(await folder.open('OBPZ', false), NOT_FOUND);
  assert.equal(await folder.open('OBPZ', true), NOT_FOUND);
});

test('a write lands at its offset, keeps the rest, and reaches the file at the close', async () => {
  const handle = fileHandle([0, 1, 2, 3, 4, 5]);
  const writing = [];
  const folder = new GameFolder(directory({ OBPZ: handle }), (on) => writing.push(on));
  const id = await folder.open('OBPZ', true);
  assert.ok(id > 0);
  assert.equal(folder.size(id), 6);
  assert.equal(await folder.write(id, 2, Uint8Array.of(9, 9)), 0);
  assert.deepEqual([...handle.bytes], [0, 1, 2, 3, 4, 5], 'nothing reaches the file yet');
  assert.deepEqual(writing, [true], 'the page shows a write under way');
  assert.equal(await folder.close(id), 0);
  assert.deepEqual([...handle.bytes], [0, 1, 9, 9, 4, 5]);
  const next = await folder.open('OBPZ', true);
  await folder.write(next, 0, Uint8Array.of(8));
  assert.deepEqual(writing, [true], 'the next file of the edit is still the same write');
  folder.idle();
  assert.deepEqual(writing, [true], 'not idle while a file is open with bytes for it');
  await folder.close(next);
  folder.idle();
  assert.deepEqual(writing, [true, false]);
  assert.equal(handle.writablesOpen, 0);
});

test('a file opened for writing takes its writable at the open, a sync puts the bytes in',
  async () => {
    const handle = fileHandle([7, 7, 7]);
    const writing = [];
    const folder = new GameFolder(directory({ OBPZ: handle }), (on) => writing.push(on));
    const kept = await folder.open('OBPZ', false);
    assert.equal(handle.writablesOpen, 0, 'a file open for reading holds no writable');
    const id = await folder.open('OBPZ', true);
    assert.equal(handle.writablesOpen, 1);
    assert.deepEqual(writing, [], 'the open alone shows no write under way');
    assert.equal(await folder.write(id, 0, Uint8Array.of(1)), 0);
    assert.equal(await folder.sync(id), 0);
    assert.deepEqual([...handle.bytes], [1, 7, 7]);
    assert.deepEqual([...(await folder.read(kept, 0, 3))], [1, 7, 7]);
    assert.equal(await folder.write(id, 1, Uint8Array.of(2)), 0, 'a write after a sync');
    assert.equal(await folder.close(id), 0);
    assert.deepEqual([...handle.bytes], [1, 2, 7]);
    const unused = await folder.open('OBPZ', true);
    handle.bytes[2] = 5;  // another program's write meanwhile
    assert.equal(await folder.close(unused), 0);
    assert.deepEqual([...handle.bytes], [1, 2, 5], 'a close with nothing written puts nothing');
    assert.equal(handle.writablesOpen, 0);
  });

test('reads see what a write through another open of the file put there', async () => {
  const handle = fileHandle([1, 2, 3]);
  const folder = new GameFolder(directory({ OBPZ: handle }));
  const kept = await folder.open('OBPZ', false);
  const edit = await folder.open('OBPZ', true);
  await folder.write(edit, 0, Uint8Array.of(5));
  await folder.close(edit);
  assert.deepEqual([...(await folder.read(kept, 0, 3))], [5, 2, 3]);
});

test('a refused file is named by its fault and keeps its bytes', async () => {
  const refusals = [
    ['NotAllowedError', REFUSED],
    ['NoModificationAllowedError', REFUSED],
    ['QuotaExceededError', FAILED],
  ];
  for (const [error, expected] of refusals) {
    const handle = fileHandle([1, 2, 3], { refuse: error });
    const writing = [];
    const folder = new GameFolder(directory({ OBBR: handle }), (on) => writing.push(on));
    assert.equal(await folder.open('OBBR', true), expected, `${error}: refused at the open`);
    assert.deepEqual([...handle.bytes], [1, 2, 3], error);
    assert.deepEqual(writing, [], `${error}: no write was under way`);
  }
});

test('a file without the permission to write is refused at the open', async () => {
  const folder = new GameFolder(directory({ OBPZ: fileHandle([1], { permission: 'prompt' }) }));
  assert.equal(await folder.open('OBPZ', true), REFUSED);
  assert.ok(await folder.open('OBPZ', false) > 0, 'it can still be read');
});

test('a read-only open refuses writes', async () => {
  const handle = fileHandle([1, 2]);
  const folder = new GameFolder(directory({ OBPZ: handle }));
  const id = await folder.open('OBPZ', false);
  assert.equal(await folder.write(id, 0, Uint8Array.of(3)), REFUSED);
  assert.deepEqual([...handle.bytes], [1, 2]);
});

test('reads come from a copy taken at the open, until the page forgets the copies', async () => {
  const handle = fileHandle([1, 2, 3]);
  const folder = new GameFolder(directory({ OBPZ: handle }));
  const id = await folder.open('OBPZ', false);
  handle.bytes = Uint8Array.of(4, 5, 6);  // another program changes the file
  assert.deepEqual([...folder.readCopy(id, 0, 3)], [1, 2, 3]);
  folder.forget();
  assert.equal(folder.readCopy(id, 0, 3), null, 'no copy once forgotten');
  assert.deepEqual([...(await folder.read(id, 1, 2))], [5, 6]);
  assert.deepEqual([...folder.readCopy(id, 0, 3)], [4, 5, 6], 'the read took a new copy');
  const again = await folder.open('OBPZ', false);
  handle.bytes = Uint8Array.of(7, 8, 9);
  await folder.open('OBPZ', false);
  assert.deepEqual([...folder.readCopy(again, 0, 3)], [7, 8, 9], 'each open takes a new copy');
});

test('past the copied start of a large file, reads and writes reach the file itself', async () => {
  const large = Array.from({ length: COPY_SIZE + 100 }, (_, at) => at % 251);
  const handle = fileHandle(large);
  const folder = new GameFolder(directory({ OBPZ: handle }));
  const kept = await folder.open('OBPZ', false);
  assert.equal(folder.size(kept), COPY_SIZE + 100);
  assert.deepEqual([...folder.readCopy(kept, COPY_SIZE - 2, 2)],
                   large.slice(COPY_SIZE - 2, COPY_SIZE));
  assert.equal(folder.readCopy(kept, COPY_SIZE - 2, 4), null, 'the copy does not reach so far');
  const edit = await folder.open('OBPZ', true);
  await folder.write(edit, COPY_SIZE - 1, Uint8Array.of(7, 7));
  await folder.close(edit);
  assert.deepEqual([...(await folder.read(kept, COPY_SIZE - 2, 4))],
                   [large[COPY_SIZE - 2], 7, 7, large[COPY_SIZE + 1]]);
  assert.deepEqual([...folder.readCopy(kept, COPY_SIZE - 1, 1)], [7], 'the copy took its part');
  assert.deepEqual([...(await folder.read(kept, COPY_SIZE + 98, 10))], large.slice(-2),
                   'a read stops at the end of the file');
});

// The editor's calls into the page (web/host_calls.h), handed to the host object the page puts
// in Module.host before the editor starts (web/page/editor_host.js). Bytes are copied out of the
// editor's memory before any wait, as the memory may grow meanwhile. It is written without
// optional chaining, which the build's minifier does not read.
mergeInto(LibraryManager.library, {
  web_key_waiting: function () {
    return Module.host.keyWaiting() ? 1 : 0;
  },
  web_take_key: function () {
    return Module.host.takeKey();
  },
  web_wait_for_key: function () {
    return Asyncify.handleAsync(() => Module.host.waitForKey());
  },
  web_discard_keys: function () {
    Module.host.discardKeys();
  },
  web_beep: function () {
    Module.host.beep();
  },
  web_present: function (cells, row, column, text, length) {
    const bytes = HEAPU8.subarray(text, text + length);
    Module.host.present(HEAPU8.subarray(cells, cells + 4000), row, column,
                        new TextDecoder().decode(bytes));
  },
  web_take_task: function () {
    return Module.host.takeTask();
  },
  web_task_text_size: function () {
    return lengthBytesUTF8(Module.host.task.text);
  },
  web_task_text: function (text, name, nameSize) {
    const { task } = Module.host;
    stringToUTF8(task.text, text, lengthBytesUTF8(task.text) + 1);
    stringToUTF8(task.name, name, nameSize);
  },
  web_task_done: function (status, out, outLength, err, errLength) {
    const decode = (at, length) => new TextDecoder().decode(HEAPU8.subarray(at, at + length));
    Module.host.taskDone(status, decode(out, outLength), decode(err, errLength));
  },
  web_choose_game: function () {
    return Asyncify.handleAsync(() => Module.host.chooseGame());
  },
  web_editor_ended: function (status) {
    Module.host.editorEnded(status);
  },
  web_program_ended: function (status) {
    Module.host.programEnded(status);
    return Asyncify.handleAsync(() => new Promise(() => {}));
  },
  web_find_file: function (name, out, size) {
    const wanted = UTF8ToString(name);
    return Asyncify.handleAsync(async () => {
      const found = await Module.host.files().find(wanted);
      stringToUTF8(found.names.join('\n'), out, size);
      return found.kind;
    });
  },
  web_open_file: function (name, forWriting) {
    const wanted = UTF8ToString(name);
    return Asyncify.handleAsync(() => Module.host.files().open(wanted, forWriting !== 0));
  },
  web_file_size: function (id) {
    return Module.host.files().size(id);
  },
  web_read_file: function (id, offset, buffer, length) {
    return Asyncify.handleAsync(async () => {
      const bytes = await Module.host.files().read(id, offset, length);
      if (typeof bytes === 'number') return bytes;
      HEAPU8.set(bytes, buffer);
      return bytes.length;
    });
  },
  web_read_copy: function (id, offset, buffer, length) {
    const bytes = Module.host.files().readCopy(id, offset, length);
    if (bytes === null) return -5;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
  },
  web_write_file: function (id, offset, bytes, length) {
    const copy = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleAsync(() => Module.host.files().write(id, offset, copy));
  },
  web_sync_file: function (id) {
    return Asyncify.handleAsync(() => Module.host.files().sync(id));
  },
  web_close_file: function (id) {
    return Asyncify.handleAsync(() => Module.host.files().close(id));
  },
  web_game_key: function (out, size) {
    const folder = Module.host.files();
    const key = folder ? folder.key : '';
    stringToUTF8(key, out, size);
    return Math.min(lengthBytesUTF8(key), size - 1);
  },
  web_journal_open: function (path, create) {
    const wanted = UTF8ToString(path);
    return Asyncify.handleAsync(() => Module.host.files().journals.open(wanted, create !== 0));
  },
  web_journal_size: function (id) {
    return Module.host.files().journals.size(id);
  },
  web_journal_read: function (id, buffer, length) {
    const bytes = Module.host.files().journals.read(id).subarray(0, length);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
  },
  web_journal_append: function (id, bytes, length) {
    const copy = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleAsync(() => Module.host.files().journals.append(id, copy));
  },
  web_journal_replace: function (id, bytes, length) {
    const copy = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleAsync(() => Module.host.files().journals.replace(id, copy));
  },
  web_journal_close: function (id) {
    const folder = Module.host.files();
    if (folder) folder.journals.close(id);
  },
});

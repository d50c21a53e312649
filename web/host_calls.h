#pragma once

#include <cstdint>

// The calls the page answers (web/page/host_library.js): each is handed to the page's host
// object. Those marked waiting suspend the editor (ASYNCIFY) until the page answers.
extern "C" {

// Keys: whether one is queued, the first one (character | scan code << 8 | glyph << 16), a
// wait until a key or a task of the page's weapon-table buttons is queued (waiting: 1 for a
// key, 2 for a task), dropping every queued key, the beep.
int web_key_waiting();
int web_take_key();
int web_wait_for_key();
void web_discard_keys();
void web_beep();

// The frame: the 2000 cells (glyph, attribute), the cursor and the rows as UTF-8 text.
void web_present(const std::uint8_t* cells, int cursorRow, int cursorColumn, const char* text,
                 int textLength);

// The run: waits until the player has chosen a game (waiting); tells that the editor ended.
void web_choose_game();
void web_editor_ended(int status);
// The break key has ended the program itself: the page says so, and the call never returns
// (waiting for ever); only loading the page again runs the editor again.
void web_program_ended(int status);

// The weapon-table task the page queued: its kind (TableTask), its text (an imported file's)
// and that text's name, copied into buffers of the sizes web_task_text_size gives; and its
// outcome: the exit status and what the command printed.
int web_take_task();
int web_task_text_size();
void web_task_text(char* text, char* name, int nameSize);
void web_task_done(int status, const char* out, int outLength, const char* err, int errLength);

// The chosen game's files. A negative result is a FileFault; names are UTF-8.
// web_find_file: 0 nothing, 1 found, 2 several, 3 something that is no file; the name(s) found
// are written to `out`, several separated by '\n' (waiting).
int web_find_file(const char* name, char* out, int outSize);
// Opens a file of the game for reading, or for writing too; an id > 0 (waiting).
int web_open_file(const char* name, int forWriting);
int web_file_size(int id);
// Reads up to `length` bytes at an offset into `buffer`: the count read (waiting).
int web_read_file(int id, int offset, std::uint8_t* buffer, int length);
// The same from the page's copy of the file's bytes, at once; NoCopy when it has none.
int web_read_copy(int id, int offset, std::uint8_t* buffer, int length);
// Writes the bytes at the offset through the writable the open for writing took: 0, or a
// FileFault (waiting). They reach the file when it is synced or closed (waiting).
int web_write_file(int id, int offset, const std::uint8_t* bytes, int length);
int web_sync_file(int id);
int web_close_file(int id);

// The page's name of the game folder the editor runs on, copied into `out`: its length.
int web_game_key(char* out, int outSize);
// The change journals, files of the origin-private file system named by the journal's path:
// an open (creating it when `create` is 1) gives an id > 0 (waiting); its size and bytes come
// from the page's copy at once; an append or a replacement gives 0 once the file holds it
// (waiting).
int web_journal_open(const char* path, int create);
int web_journal_size(int id);
int web_journal_read(int id, std::uint8_t* buffer, int length);
int web_journal_append(int id, const std::uint8_t* bytes, int length);
int web_journal_replace(int id, const std::uint8_t* bytes, int length);
void web_journal_close(int id);
}

namespace web {

// What a weapon-table task of the page asks for.
enum TableTask { DumpCsv = 1, ImportDryRun = 2, Import = 3 };

// Why the page refused a file operation, as the page's host gives it.
enum FileFault { NotFound = -1, Refused = -2, Failed = -3, Busy = -4, NoCopy = -5 };

}  // namespace web

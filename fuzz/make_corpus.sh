#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/, one small file per
# seed. The seeds are kept in the repository; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"

# seed <target> <name> <printf format>: one seed file made from a printf format.
seed() {
  mkdir -p "corpus/$1"
  # shellcheck disable=SC2059
  printf -- "$3" >"corpus/$1/$2"
}

# ---- key_decoder_fuzz: a header byte, then the bytes (see key_decoder_fuzz.cc). ----
# Header 0x00: raw bytes, UTF-8, Backspace 127. The sequences xterm, tmux and the Linux console
# send for keys, plain and with modifiers.
keys=(
  f1:'\eOP' f1-ctrl:'\e[1;5P' f4-shift:'\e[1;2S' f5:'\e[15~' f5-shift:'\e[15;2~'
  f10-alt:'\e[21;3~' f12-ctrl:'\e[24;5~' linux-f1:'\e[[A' linux-f5:'\e[[E'
  linux-shift-f1:'\e[25~' linux-shift-f8:'\e[34~' up:'\e[A' up-ss3:'\eOA' up-ctrl:'\e[1;5A'
  up-alt:'\e[1;3A' left-ctrl:'\e[1;5D' home:'\e[H' home-tilde:'\e[1~' end:'\e[F'
  end-tilde:'\e[4~' insert:'\e[2~' delete-ctrl:'\e[3;5~' delete-shift:'\e[3;2~'
  pgup:'\e[5~' pgdn-alt:'\e[6;3~' shift-tab:'\e[Z' linux-shift-tab:'\e\t' keypad5:'\e[E'
  linux-keypad5:'\e[G' ctrl-keypad5:'\e[1;5E' keypad-star-ctrl:'\eO5j'
  keypad-enter:'\eOM' keypad-enter-alt:'\eO3M' keypad-nine:'\eOy' alt-a:'\ea' alt-1:'\e1'
  alt-bracket:'\e[' alt-backspace:'\e\x7f' alt-enter:'\e\r' alt-esc:'\e\e' esc:'\e'
  tmux-alt-up:'\e\e[A' tmux-alt-keypad8:'\e\eOx' mouse:'\e[M !!'
  controls:'ab\x00\x03\x08\x7f\r\n\t\x1a' utf8-umlaut:'\xc3\xa4' xterm-alt-a:'\xc3\xa1'
  utf8-cent:'\xc2\xa2' utf8-box:'\xe2\x94\x80' utf8-emoji:'\xf0\x9f\x98\x80'
  utf8-overlong:'\xc0\xaf\xe0\x80\xaf' unknown-tilde:'x\e[99~x' unknown-final:'x\e[1;5yx'
  private-marker:'x\e[?1;2cx' broken:'x\e[1;\rx' overlong:'x\e[11111111111111111111111111111111111Ax'
)
for entry in "${keys[@]}"; do seed key_decoder_fuzz "raw-${entry%%:*}" "\x00${entry#*:}"; done
# Header bits: 0x01 ISO 8859-1, 0x02 Backspace sends 8, 0x20 a time-out before every 2nd byte.
seed key_decoder_fuzz latin1 '\x01\xe4\xe9\xff'
seed key_decoder_fuzz erase-8 '\x02\x08\x7f\e\x08'
seed key_decoder_fuzz timeouts '\x20\e[A\e[B\eOP'
# Header 0x04: complete sequences, each a form byte (bit 3: an extra ESC before it) and its parts:
# 0 CSI and 1 SS3: parameter count, parameters, final; 2 Linux: letter - 0x20; 3 mouse: three
# bytes; 4 and 5 number key: number, modifier * 2 + 1; 6 and 7 letter key: 0 CSI or 1 SS3,
# modifier * 3 + 1 (alone) or + 2 (after 1;), final.
seed key_decoder_fuzz complete-csi-99-tilde '\x04\x00\x0299~'
seed key_decoder_fuzz complete-csi-y '\x04\x00\x00y\x08\x00\x031;5y'
seed key_decoder_fuzz complete-ss3 '\x04\x01\x015j\x01\x00G'
seed key_decoder_fuzz complete-linux '\x04\x02\x21\x0a\x2a'
seed key_decoder_fuzz complete-mouse '\x04\x03abc\x0b\x20\x20\x20'
seed key_decoder_fuzz complete-number '\x04\x04\x10\x0b\x05\x0f\x00\x0c\x09\x13'
seed key_decoder_fuzz complete-letter '\x04\x06\x00\x0eA\x07\x01\x10j\x0e\x00\x1bP'
# Header 0x08: broken sequences, built as form, then the parts of the form and the breaker.
seed key_decoder_fuzz broken-csi '\x08\x00\x02\x04\x0a\x0d'
seed key_decoder_fuzz broken-ss3 '\x08\x01\x00\x1b'
seed key_decoder_fuzz broken-linux-mouse '\x08\x02\x09\x08\x03\x02ab\x0d'
seed key_decoder_fuzz broken-utf8 '\x08\x04\x01\x00\x41\x0c\x1e\x02\x80\x80\x20'

# ---- number_parse_fuzz: the text itself. ----
numbers=(
  zero:0 minus:- minus-zero:-0 int16-max:32767 int16-min:-32767 int16-over:32768
  int16-under:-32768 leading-zeros:00042 six-digits:000042 int32-max:2147483647
  int32-min:-2147483647 int32-over:2147483648 int32-under:-2147483648 ten-digits:0000000005
  eleven-digits:00000000005 huge:99999999999999999999 space-before:' 5' space-after:'5 '
  plus:+5 two-minus:--5 minus-after:5- colon:'1:2' letter:12a empty:''
  zero-byte:'12\x0034' zero-byte-first:'\x00-5'
)
for entry in "${numbers[@]}"; do seed number_parse_fuzz "${entry%%:*}" "${entry#*:}"; done

# ---- console_output_fuzz: operations (see runOperation in console_output_fuzz.cc). ----
# 0 r c placeCursor, 3 fg(2) bg(2) setColour, 4 n text writeText, 8 writeNewline,
# 10 v(2) writeNumber, 11 count characters teletype (count bit 7: syncCursor after; each
# character 0 carriage return, 1 line feed, 2 and the byte itself), 14 syncCursor,
# 15 clearScreen, 0x8f selectTextMode.
row80=$(printf 'A%.0s' {1..80})
seed console_output_fuzz fill-row "\x00\x05\x00\x04\x50${row80}\x08"
seed console_output_fuzz scroll-corner '\x03\x0f\x00\x01\x00\x00\x18\x4e\x04\x03abc'
seed console_output_fuzz colours '\x03\x0b\x00\x00\x00\x04\x02hi\x03\x01\x00\x0f\x00\x04\x02ho'
seed console_output_fuzz numbers '\x00\x02\x14\x0a\xf5\x00\x08\x0a\x00\x80\x0a\xff\xff\x0a\x00\x00'
seed console_output_fuzz control-text '\x04\x06\r\n\a\t\x08\x1b\x04\x03a\x00b'
seed console_output_fuzz newline-last-row '\x00\x18\x00\x08\x08\x00\x0a\x05\x08'
seed console_output_fuzz teletype '\x00\x17\x4e\x0b\x85\x02?\x02A\x02\x08\x00\x01\x02\x07\x0e\x04\x01z'
seed console_output_fuzz clear-select '\x03\x01\x00\x0f\x00\x04\x01x\x0f\x04\x01y\x8f\x08'

# ---- weapon_read_fuzz: weapon-1 (2), file length (2), data offset (2), fill byte, data. ----
seed weapon_read_fuzz empty-file '\x00\x00\x00\x00\x00\x00\x00'
seed weapon_read_fuzz full-no-zero '\x00\x00\x58\x1b\x00\x00A'
seed weapon_read_fuzz weapon-245 '\xf4\x00\x58\x1b\x5b\x0e\xffTiger\x00'
seed weapon_read_fuzz ends-mid-slot '\x09\x00\x9d\x00\x00\x00N'
seed weapon_read_fuzz ends-before-value '\x00\x00\x95\x11\x0f\x00\x00Panzer IV\x00junk'
seed weapon_read_fuzz slot-without-zero '\x02\x00\x58\x1b\x2d\x00\x00ABCDEFGHIJKLMNOPQRS'
seed weapon_read_fuzz largest-file '\x63\x00\x40\x1f\x00\x00\x00'
seed weapon_read_fuzz values-ff '\x07\x00\x58\x1b\x94\x11\xff'

# ---- frame_writer_fuzz: header (terminal type 0-10, 11 the built-in profile; bit 7 8-bit
# glyphs, bit 6 "\n" moves down), then operations: 0 frame, 1 r c glyph attribute, 2 r glyph
# attribute (a row), 3 r c length glyph attribute (a run), 4 r c cursor, 5 the shown frame
# unknown. ----
seed frame_writer_fuzz xterm-cells '\x40\x01\x05\x0a\x41\x1e\x01\x05\x0c\xc4\x07\x00\x01\x05\x0b\x42\x1e\x00'
seed frame_writer_fuzz ansi-corner '\x09\x01\x18\x4f\x7a\x4f\x01\x18\x4e\x79\x1e\x00\x01\x18\x4f\x20\x07\x00'
seed frame_writer_fuzz vt100-lines '\x87\x02\x03\xcd\x1f\x03\x04\x10\x20\xb3\x70\x00\x02\x03\x20\x07\x00'
seed frame_writer_fuzz direct-colours '\x03\x03\x00\x00\x50\x20\x6e\x04\x1e\x60\x00\x05\x00'
seed frame_writer_fuzz linux-blink '\x46\x03\x0a\x00\x50\x2a\x9e\x00\x03\x0a\x28\x10\x20\x9e\x00'
seed frame_writer_fuzz built-in-controls '\x0b\x03\x00\x00\x20\x1b\x07\x03\x01\x00\x20\x0a\x0f\x00'

#!/usr/bin/env bash
# The cost of one field edit in the built editor, on a pseudo-terminal of 80x25 over demo files:
#   - the time from the Enter key that ends the typed value to the redrawn weapon screen, over
#     EDITS edits (none with 0);
#   - the system calls of one edit, counted with strace: those on the nation files by kind, and
#     every other call by name; the edit must open, write and close each file and nothing else.
# With "large" the demo files are made 100 MB long (a hole after the table), which must change
# nothing.
# usage: bench/edit_bench.sh BUILD_DIR [EDITS] [small|large]
set -euo pipefail
usage="usage: bench/edit_bench.sh BUILD_DIR [EDITS] [small|large]"
build=${1:?$usage}
edits=${2:-200}
size=${3:-small}
[[ $size == small || $size == large ]] || { echo "$usage" >&2; exit 2; }
editor=$(realpath "$build/weapon-editor")
demo=$build/weapon-table
for tool in "$editor" "$demo"; do
  [[ -x $tool ]] || { echo "edit_bench.sh: $tool is missing; build first" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "edit_bench.sh: strace is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$demo" demo "$work/game" >/dev/null
if [[ $size == large ]]; then
  truncate -s 100M "$work"/game/OB{PZ,BR,MA,JA,US}
fi
echo "edit_bench.sh: demo nation files of $(stat -c %s "$work/game/OBPZ") bytes"

python3 - "$editor" "$work/game" "$edits" "$work/trace" <<'PYTHON'
import collections, fcntl, os, pty, re, select, statistics, struct, sys, termios, time

editor, game, edits, trace = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
QUIET = 0.05  # a frame is complete once the editor has written nothing for this long


def start(command):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(game)
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execv(command[0], command)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def read_until(fd, text, timeout=10.0):
    seen, deadline = b"", time.monotonic() + timeout
    while text not in seen:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            sys.exit(f"edit_bench.sh: no {text!r} from the editor")
        seen += os.read(fd, 65536)
    return seen


def last_output_time(fd):
    """Reads a frame; gives the time its last byte came."""
    select.select([fd], [], [], 10.0)
    last = time.perf_counter()
    os.read(fd, 65536)
    while select.select([fd], [], [], QUIET)[0]:
        last = time.perf_counter()
        os.read(fd, 65536)
    return last


def to_weapon_screen(fd):
    read_until(fd, b"press any key")
    os.write(fd, b" ")
    read_until(fd, b"Weapon Editor")
    time.sleep(QUIET)


def prompt(fd):
    os.write(fd, b"g")
    read_until(fd, b"Enter new range:")
    time.sleep(QUIET)  # the line read throws away keys typed before its "?"


def quit_editor(pid, fd):
    os.write(fd, b"q")
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)


def time_edits():
    pid, fd = start([editor])
    to_weapon_screen(fd)
    times = []
    for edit in range(edits):
        prompt(fd)
        sent = time.perf_counter()
        os.write(fd, b"%d\r" % (90 + edit % 2))
        times.append((last_output_time(fd) - sent) * 1000)
    quit_editor(pid, fd)
    times.sort()
    print(f"one edit, Enter to redrawn screen ({edits} edits): median {statistics.median(times):.3f} ms, "
          f"90th percentile {times[int(len(times) * 0.9)]:.3f} ms, fastest {times[0]:.3f} ms")


def trace_one_edit():
    pid, fd = start(["/usr/bin/strace", "-f", "-y", "-qq", "-o", trace, editor])
    to_weapon_screen(fd)
    prompt(fd)
    os.write(fd, b"77\r")
    last_output_time(fd)
    quit_editor(pid, fd)
    lines = open(trace).read().splitlines()
    begin = next(i for i, l in enumerate(lines) if re.search(r'read\(0<[^>]*>, "77\\r"', l))
    end = next(i for i in range(begin, len(lines)) if re.search(r"poll\(.*\], 2, -1\)", lines[i]))
    on_files, others = collections.Counter(), collections.Counter()
    for line in lines[begin + 1:end]:
        call = re.match(r"(?:\d+\s+)?(\w+)\(", line)
        if not call:
            continue
        name = call.group(1)
        if name == "newfstatat":
            name = "fstat" if "AT_EMPTY_PATH" in line else "stat"
        (on_files if re.search(r"/OB(PZ|BR|MA|US|JA)>|\"OB(PZ|BR|MA|US|JA)\"", line) else others)[name] += 1
    print("system calls of one edit, from reading the Enter key to waiting for the next key:")
    print("  on the nation files: " + ", ".join(f"{n} {c}" for n, c in sorted(on_files.items())))
    print("    (stat before and fstat after each open: the regular-file check; pread64: the redraw")
    print("    reading the shown weapon back from OBPZ)")
    print("  all others:          " + ", ".join(f"{n} {c}" for n, c in sorted(others.items())))
    writes = {n: on_files[n] for n in ("openat", "close", "pwrite64")}
    unexpected = set(on_files) - {"openat", "close", "pwrite64", "stat", "fstat", "pread64"}
    if writes != {"openat": 6, "close": 6, "pwrite64": 5} or unexpected:
        sys.exit(f"edit_bench.sh: an edit should open 6, close 6 and write 5 times, and nothing else: "
                 f"{writes}, also {sorted(unexpected)}")


if edits > 0:
    time_edits()
trace_one_edit()
PYTHON

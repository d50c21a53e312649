// The terminal editor's screens and files for the same keys on the same game, from the native
// web-reference-screens (built by make build) run headless on a fresh demo game.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const PROGRAM = process.env.REFERENCE ?? 'build-test/web/web-reference-screens';

// Runs the reference with each step's keys typed in turn, without the files named in `without`
// and with those in `readOnly` write-protected: its screens (the title first) and the bytes of
// the game's files afterwards.
export function referenceRun(steps, without = [], readOnly = []) {
  const parent = mkdtempSync(join(tmpdir(), 'weapon-editor-reference-'));
  const game = join(parent, 'game');
  try {
    const args = [game, ...without.flatMap((name) => ['--without', name]),
      ...readOnly.flatMap((name) => ['--read-only', name]), ...steps];
    const screens = JSON.parse(execFileSync(PROGRAM, args, { encoding: 'utf8' }));
    const files = {};
    for (const name of readdirSync(game)) files[name] = [...readFileSync(join(game, name))];
    return {
      screens: screens.map((screen) => ({
        rows: screen.text.split('\n').slice(0, 25),
        cursor: { row: screen.cursor[0], column: screen.cursor[1] },
        glyphs: screen.glyphs.map((row) => Buffer.from(row, 'hex')),
        attributes: screen.attributes.map((row) => Buffer.from(row, 'hex')),
      })),
      files,
    };
  } finally {
    rmSync(parent, { recursive: true, force: true });
  }
}

// A game of lower-case names without OBUS, in the origin-private file system: the page finds the
// four files, warns of the fifth as the terminal editor does, and edits the four alike. A
// screenshot shows chosen cells as their glyph's bitmap in the cell's two VGA colours.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { assertSameScreens, opfsFiles, sessionPerFile, runSteps } from './page_session.mjs';
import { referenceRun } from './reference.mjs';

const SITE = process.env.WEB_SITE ?? 'build-web/site';
const MISSING = 'OBUS';
// Past the title and the file check, a name with three line-drawing glyphs, a value.
const STEPS = [' ', 'y', 'a', '═─│Tiger 7\r', 'c', '99\r'];
const CHECK_SCREEN = 1;

const session = sessionPerFile();

// The VGA colour of a PC colour as R, G, B: 0xAA for each of its red, green and blue bits,
// 0x55 more for the bright colours 8 to 15, and dark yellow's green halved into brown.
function vga(colour) {
  const bright = colour & 8 ? 0x55 : 0;
  const level = (bit) => (colour & bit ? 0xaa : 0) + bright;
  const green = colour === 6 ? 0x55 : level(2);
  return [level(4), green, level(1)];
}

// The 9x16 pixels a cell should show: the font's 8 columns, and a ninth that repeats the eighth
// for the line-drawing glyphs 0xC0 to 0xDF and is background for every other glyph.
function expectedCell(font, glyph, attribute) {
  const ink = vga(attribute & 15);
  const paper = vga(attribute >> 4);
  const pixels = [];
  for (let y = 0; y < 16; ++y) {
    const bits = font[glyph * 16 + y];
    for (let x = 0; x < 9; ++x) {
      const column = x < 8 ? x : glyph >= 0xc0 && glyph <= 0xdf ? 7 : -1;
      pixels.push(column >= 0 && bits & (0x80 >> column) ? ink : paper);
    }
  }
  return pixels;
}

// The first cell of the screen, off the cursor, whose glyph passes the test.
function findCell(screen, wanted, rows = [...Array(25).keys()]) {
  for (const row of rows) {
    for (let column = 0; column < 80; ++column) {
      const glyph = screen.glyphs[row][column];
      const atCursor = screen.cursor.row === row && screen.cursor.column === column;
      if (!atCursor && wanted(glyph)) return { row, column, glyph };
    }
  }
  throw new Error('no such cell on the screen');
}

// The pixels of cells in a screenshot of the canvas, read back through the page's own decoder.
async function screenshotCells(page, cells) {
  const canvas = await page.$('#screen');
  const shot = await canvas.screenshot({ encoding: 'base64' });
  return page.evaluate(async (png, wanted) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const board = document.createElement('canvas');
    board.width = image.width;
    board.height = image.height;
    const context = board.getContext('2d');
    context.drawImage(image, 0, 0);
    return wanted.map(({ row, column }) => {
      const data = context.getImageData(column * 9, row * 16, 9, 16).data;
      const pixels = [];
      for (let at = 0; at < data.length; at += 4) {
        pixels.push([data[at], data[at + 1], data[at + 2]]);
      }
      return pixels;
    });
  }, shot, cells);
}

async function checkCells(page, font, screen, picks) {
  const cells = picks.map(([, wanted, rows]) => findCell(screen, wanted, rows));
  const shown = await screenshotCells(page, cells);
  cells.forEach((cell, index) => {
    const attribute = screen.attributes[cell.row][cell.column];
    assert.deepEqual(shown[index], expectedCell(font, cell.glyph, attribute),
                     `${picks[index][0]} at row ${cell.row}, column ${cell.column}`);
  });
}

test('four lower-case files: the warning, the edits and the cells as the terminal editor has them',
  async () => {
    const reference = referenceRun(STEPS, [MISSING]);
    const font = readFileSync(join(SITE, 'font.bin'));
    const { page } = session;
    await page.goto(session.url());
    await page.evaluate(async (files) => {
      const root = await navigator.storage.getDirectory();
      const directory = await root.getDirectoryHandle('demo-game', { create: true });
      for (const [name, bytes] of Object.entries(files)) {
        const handle = await directory.getFileHandle(name.toLowerCase(), { create: true });
        const writable = await handle.createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
      }
    }, Object.fromEntries(Object.entries(referenceRun([], [MISSING]).files)));
    await page.goto(session.url('?demo'));

    const screens = await runSteps(page, STEPS.slice(0, CHECK_SCREEN));
    assertSameScreens(assert, screens, { screens: reference.screens.slice(0, 2) }, STEPS);
    const check = reference.screens[CHECK_SCREEN];
    const warningRow = check.rows.findIndex((row) => row.includes('VORSICHT'));
    await checkCells(page, font, check, [
      ['the warning row', (glyph) => glyph === 0x2a, [warningRow]],
      ['a capital letter', (glyph) => glyph >= 0x41 && glyph <= 0x5a],
    ]);

    screens.push(...(await runSteps(page, STEPS.slice(CHECK_SCREEN))).slice(1));
    assertSameScreens(assert, screens, reference, STEPS);
    const edited = reference.screens.at(-1);
    await checkCells(page, font, edited, [
      ['a line-drawing glyph with the ninth column', (glyph) => glyph === 0xc4],
      ['another with the ninth column', (glyph) => glyph === 0xcd],
      ['a line-drawing glyph without it', (glyph) => glyph === 0xb3],
      ['a digit', (glyph) => glyph >= 0x30 && glyph <= 0x39],
      ['a blank', (glyph) => glyph === 0x20, [24]],
    ]);

    const files = await opfsFiles(page, 'demo-game');
    assert.deepEqual(Object.keys(files).sort(),
                     Object.keys(reference.files).map((name) => name.toLowerCase()).sort());
    for (const [name, bytes] of Object.entries(reference.files)) {
      assert.deepEqual(files[name.toLowerCase()], bytes, `${name.toLowerCase()} as the terminal's`);
    }
  });

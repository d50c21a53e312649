// The console's 80x25 cells on a canvas of 9x16-pixel cells: each glyph from the 8x16 font with
// a ninth column (a copy of the eighth for the line-drawing glyphs 0xC0 to 0xDF, background
// otherwise), in the cell's two VGA colours (a background of 8 or more shown bright), and the
// PC's blinking underline cursor. Only the cells that changed are painted again.

export const COLUMNS = 80;
export const ROWS = 25;
export const CELL_WIDTH = 9;
export const CELL_HEIGHT = 16;
// The cursor's scan lines in the cell, as the PC's text mode sets them.
const CURSOR_LINES = [14, 15];
const BLINK_MS = 267;

// The glyph's pixel at (x, y) of the cell: x 0 to 8, y 0 to 15.
export function glyphPixel(font, glyph, x, y) {
  const bits = font[glyph * CELL_HEIGHT + y];
  if (x === 8) return glyph >= 0xc0 && glyph <= 0xdf ? (bits & 1) !== 0 : false;
  return (bits & (0x80 >> x)) !== 0;
}

// The foreground and background PC colours of an attribute byte.
export function cellColours(attribute) {
  return [attribute & 0x0f, (attribute >> 4) & 0x0f];
}

export class Screen {
  // palette: 16 colours as 0xRRGGBB.
  constructor(canvas, font, palette) {
    this.canvas = canvas;
    this.font = font;
    this.context = canvas.getContext('2d', { alpha: false });
    canvas.width = COLUMNS * CELL_WIDTH;
    canvas.height = ROWS * CELL_HEIGHT;
    this.image = this.context.createImageData(canvas.width, canvas.height);
    this.pixels = new Uint32Array(this.image.data.buffer);
    // ImageData holds R, G, B, A in memory order: little-endian words are ABGR.
    this.colours = palette.map((rgb) =>
      (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0);
    this.cells = new Uint8Array(COLUMNS * ROWS * 2);
    this.shown = null;
    this.cursor = { row: 0, column: 0 };
    this.cursorOn = true;
    this.blinkTimer = setInterval(() => this.blink(), BLINK_MS);
  }

  // Takes a new frame (the cells as glyph, attribute pairs) and paints what changed.
  present(cells, row, column) {
    const dirty = new Dirty();
    for (let index = 0; index < COLUMNS * ROWS; ++index) {
      const at = index * 2;
      if (this.shown && cells[at] === this.shown[at] && cells[at + 1] === this.shown[at + 1]) {
        continue;
      }
      this.cells[at] = cells[at];
      this.cells[at + 1] = cells[at + 1];
      this.paintCell(index, dirty);
    }
    this.shown = this.cells.slice();
    const old = this.cellIndex(this.cursor);
    this.cursor = { row, column };
    this.cursorOn = true;
    this.paintCell(old, dirty);
    this.paintCell(this.cellIndex(this.cursor), dirty);
    this.restartBlink();
    dirty.flush(this.context, this.image);
  }

  // The cursor's cell, clamped to the screen as the PC shows a cursor off it.
  cellIndex({ row, column }) {
    const r = Math.min(Math.max(row, 0), ROWS - 1);
    const c = Math.min(Math.max(column, 0), COLUMNS - 1);
    return r * COLUMNS + c;
  }

  paintCell(index, dirty) {
    const glyph = this.cells[index * 2];
    const [foreground, background] = cellColours(this.cells[index * 2 + 1]);
    const ink = this.colours[foreground];
    const paper = this.colours[background];
    const left = (index % COLUMNS) * CELL_WIDTH;
    const top = Math.floor(index / COLUMNS) * CELL_HEIGHT;
    const withCursor = this.cursorOn && index === this.cellIndex(this.cursor);
    const width = this.canvas.width;
    for (let y = 0; y < CELL_HEIGHT; ++y) {
      const line = (top + y) * width + left;
      const cursorLine = withCursor && CURSOR_LINES.includes(y);
      for (let x = 0; x < CELL_WIDTH; ++x) {
        const lit = cursorLine || glyphPixel(this.font, glyph, x, y);
        this.pixels[line + x] = lit ? ink : paper;
      }
    }
    dirty.add(left, top);
  }

  restartBlink() {
    clearInterval(this.blinkTimer);
    this.blinkTimer = setInterval(() => this.blink(), BLINK_MS);
  }

  blink() {
    if (!this.shown) return;
    this.cursorOn = !this.cursorOn;
    const dirty = new Dirty();
    this.paintCell(this.cellIndex(this.cursor), dirty);
    dirty.flush(this.context, this.image);
  }

  // Scales the canvas by the largest whole number of device pixels that fits the box.
  fit(width, height) {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(
      (width * ratio) / this.canvas.width, (height * ratio) / this.canvas.height)));
    this.canvas.style.width = `${(this.canvas.width * scale) / ratio}px`;
    this.canvas.style.height = `${(this.canvas.height * scale) / ratio}px`;
  }
}

// The rectangle of the canvas that holds every cell painted since the last flush.
class Dirty {
  constructor() {
    this.left = Infinity;
    this.top = Infinity;
    this.right = -1;
    this.bottom = -1;
  }

  add(left, top) {
    this.left = Math.min(this.left, left);
    this.top = Math.min(this.top, top);
    this.right = Math.max(this.right, left + CELL_WIDTH);
    this.bottom = Math.max(this.bottom, top + CELL_HEIGHT);
  }

  flush(context, image) {
    if (this.right < 0) return;
    context.putImageData(image, 0, 0, this.left, this.top,
                         this.right - this.left, this.bottom - this.top);
  }
}

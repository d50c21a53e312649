// What the editor running in WebAssembly asks of the page: keys, painting its frames, the game
// to run on and that game's files. The page (app.js) feeds it key events and games.
import { packKey } from './key_map.js';

export class EditorHost {
  constructor(screen, mirror) {
    this.screen = screen;
    this.mirror = mirror;
    this.keys = [];
    this.keyWaiter = null;
    this.gameWaiter = null;
    this.tasks = [];
    this.task = null;
    this.folder = null;
    this.keysPushed = 0;
    this.keysTaken = 0;
    this.frames = 0;
    this.onFrame = () => {};
    this.onEnded = () => {};
    this.beeper = null;
    // Timings for the page's benchmark: the first frame since navigation, and from each key
    // (or the first of keys typed ahead) to the end of painting its frame, in milliseconds.
    this.firstFrame = null;
    this.keyTime = null;
    this.keyToFrame = [];
  }

  // A key from the page's key events.
  pushKey(key) {
    this.keyTime ??= performance.now();
    this.keys.push(packKey(key));
    ++this.keysPushed;
    this.mirror.dataset.keysPushed = String(this.keysPushed);
    this.wake();
  }

  wake() {
    if (!this.keyWaiter) return;
    const wake = this.keyWaiter;
    this.keyWaiter = null;
    this.mirror.dataset.waiting = '0';
    wake(this.keys.length > 0 ? 1 : 2);
  }

  // A weapon-table task (TableTask of web/host_calls.h, with an imported file's text and name),
  // run while the editor waits for a key: resolves to { status, out, err }.
  runTask(kind, text = '', name = '') {
    return new Promise((done) => {
      this.tasks.push({ kind, text, name, done });
      this.wake();
    });
  }

  takeTask() {
    this.task = this.tasks.shift() ?? { kind: 0, text: '', name: '', done: () => {} };
    return this.task.kind;
  }

  taskDone(status, out, err) {
    this.task.done({ status, out, err });
  }

  // Starts the editor on a game folder (a GameFolder).
  startGame(folder) {
    this.folder = folder;
    if (this.gameWaiter) {
      const wake = this.gameWaiter;
      this.gameWaiter = null;
      wake();
    }
  }

  keyWaiting() {
    return this.keys.length > 0;
  }

  takeKey() {
    ++this.keysTaken;
    this.mirror.dataset.keysTaken = String(this.keysTaken);
    return this.keys.shift() ?? 0;
  }

  // Resolves to 1 for a key, 2 for a task.
  waitForKey() {
    this.folder?.idle();
    if (this.keys.length > 0) return Promise.resolve(1);
    if (this.tasks.length > 0) return Promise.resolve(2);
    this.mirror.dataset.waiting = '1';
    return new Promise((resolve) => { this.keyWaiter = resolve; });
  }

  discardKeys() {
    this.keysTaken += this.keys.length;
    this.mirror.dataset.keysTaken = String(this.keysTaken);
    this.keys = [];
  }

  // The console's beep: a short square tone.
  beep() {
    try {
      this.beeper ??= new AudioContext();
      const tone = this.beeper.createOscillator();
      tone.type = 'square';
      tone.frequency.value = 800;
      const gain = this.beeper.createGain();
      gain.gain.value = 0.05;
      tone.connect(gain).connect(this.beeper.destination);
      tone.start();
      tone.stop(this.beeper.currentTime + 0.1);
    } catch {
      // A page without sound stays silent.
    }
  }

  present(cells, row, column, text) {
    this.screen.present(cells, row, column);
    this.mirror.textContent = text;
    const now = performance.now();
    this.firstFrame ??= now;
    if (this.keyTime !== null && this.keyToFrame.length < 10000) {
      this.keyToFrame.push(now - this.keyTime);
    }
    this.keyTime = null;
    ++this.frames;
    this.mirror.dataset.frames = String(this.frames);
    this.mirror.dataset.cursor = `${row},${column}`;
    this.onFrame();
  }

  chooseGame() {
    if (this.folder) return Promise.resolve();
    return new Promise((resolve) => { this.gameWaiter = resolve; });
  }

  editorEnded(status) {
    this.folder?.idle();
    this.folder = null;
    this.onEnded(status, false);
  }

  programEnded(status) {
    this.folder = null;
    this.onEnded(status, true);
  }

  files() {
    return this.folder;
  }
}

// A clock the browser test moves, as the headless script's clock verb moves the app's: the page's
// timers, animation frames, performance.now and Date.now run on it, real time plus what the test
// has added.
// BW.clock.advance(ms) runs at once, in order, every timer and display frame those milliseconds
// hold, at their own times, so that a minute's rest takes a moment. Loaded only for a page opened
// with ?test-clock.

const DISPLAY_MS = 1000 / 60;
// A step whose timers keep asking for more at once is a fault, not a clock to wait out.
const MOST_PER_STEP = 10000;

export function install(BW) {
  const realNow = performance.now.bind(performance);
  const realTimeout = window.setTimeout.bind(window);
  const realClear = window.clearTimeout.bind(window);
  const realFrame = window.requestAnimationFrame.bind(window);
  const realCancelFrame = window.cancelAnimationFrame.bind(window);
  let offset = 0;
  const now = () => realNow() + offset;
  // Apart from the browser's own numbers, which a timer set before the clock still has.
  let nextId = 1e9;
  const timers = new Map(); // id -> { at, run, real }
  const frames = new Map(); // id -> { run, real }

  const call = (f) => {
    try {
      f();
    } catch (e) {
      realTimeout(() => { throw e; }, 0); // said as the browser says a timer's error
    }
  };
  const fireTimer = (id) => {
    const t = timers.get(id);
    if (!t) return;
    timers.delete(id);
    realClear(t.real);
    call(t.run);
  };
  const fireFrame = (id, at) => {
    const f = frames.get(id);
    if (!f) return;
    frames.delete(id);
    realCancelFrame(f.real);
    call(() => f.run(at));
  };

  performance.now = now;
  const realDateNow = Date.now.bind(Date);
  Date.now = () => realDateNow() + offset;
  window.setTimeout = (f, ms = 0, ...args) => {
    const id = nextId++;
    const wait = Math.max(0, Number(ms) || 0);
    timers.set(id, { at: now() + wait, run: () => f(...args), real: realTimeout(() => fireTimer(id), wait) });
    return id;
  };
  window.clearTimeout = (id) => {
    const t = timers.get(id);
    if (t) {
      realClear(t.real);
      timers.delete(id);
    } else {
      realClear(id);
    }
  };
  window.requestAnimationFrame = (f) => {
    const id = nextId++;
    frames.set(id, { run: f, real: realFrame(() => fireFrame(id, now())) });
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    const f = frames.get(id);
    if (f) {
      realCancelFrame(f.real);
      frames.delete(id);
    } else {
      realCancelFrame(id);
    }
  };

  // Moves the clock on by ms: display frame by display frame, the timers due by each first.
  function advance(ms) {
    const end = now() + ms;
    let at = now();
    while (at < end) {
      at = Math.min(end, Math.max(at + DISPLAY_MS, now()));
      offset = at - realNow();
      for (let n = 0; ; ++n) {
        let due = null;
        for (const [id, t] of timers) {
          if (t.at <= at && (due === null || t.at < timers.get(due).at)) due = id;
        }
        if (due === null) break;
        if (n > MOST_PER_STEP) throw new Error("test clock: the timers never settle");
        fireTimer(due);
      }
      // Out of sight a page gets no animation frames, only its timers.
      if (!document.hidden) for (const id of [...frames.keys()]) fireFrame(id, at);
    }
  }

  BW.clock = { now, advance };
}

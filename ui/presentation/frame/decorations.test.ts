// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  cubicBezier,
  curveValue,
  cycleMs,
  decorationFrames,
  drawnValue,
  followDecorations,
  ticksPerSecond,
  type DecorationBasis,
  type DecorationClock,
  type DecorationName,
} from "./decorations";

const tickMs = 1000 / ticksPerSecond;
const basis = (opacity: number, height = 20, pixelRatio = 1): DecorationBasis => ({
  opacity,
  height,
  pixelRatio,
});

// Each decoration as the page shows it: the halo (opacity 0.35) and the chosen file's glyph pulse,
// the 20 px lock bounces, the busy glyph spins.
const shown: [string, DecorationName, DecorationBasis][] = [
  ["the status halo", "pulse", basis(0.35)],
  ["the chosen file's glyph", "pulse", basis(1, 32)],
  ["the status lock", "bounce", basis(1, 20)],
  ["the status lock on a doubled screen", "bounce", basis(1, 20, 2)],
  ["the busy glyph", "spin", basis(1, 16)],
];

describe("a decoration's frames", () => {
  it.each(shown)("%s starts its cycle drawn and changes on the ticks within it", (_, name, on) => {
    const ticks = (cycleMs(name) / 1000) * ticksPerSecond;
    const frameTicks = decorationFrames(name, on).map((frame) => frame.tick);
    expect(frameTicks[0]).toBe(0);
    expect(frameTicks).toEqual([...frameTicks].sort((a, b) => a - b));
    expect(frameTicks.every((tick) => Number.isInteger(tick) && tick < ticks)).toBe(true);
  });

  it.each(shown)("%s asks for a frame only when what it draws changes", (_, name, on) => {
    const frames = decorationFrames(name, on);
    for (let i = 1; i < frames.length; i++) {
      expect(frames[i].value).not.toBe(frames[i - 1].value);
    }
  });

  it.each(shown)("%s misses no change of what it draws at a tick", (_, name, on) => {
    const frames = decorationFrames(name, on);
    const ticks = (cycleMs(name) / 1000) * ticksPerSecond;
    for (let tick = 0; tick < ticks; tick++) {
      const held = frames.filter((frame) => frame.tick <= tick).at(-1)!;
      expect(held.value).toBe(drawnValue(name, on, (tick * 1000) / ticksPerSecond));
    }
  });

  it("draws the halo's pulse as whole 8-bit levels between its own opacity and 0.5", () => {
    const values = decorationFrames("pulse", basis(0.35)).map((frame) => frame.value);
    for (const value of values) expect(value * 255).toBeCloseTo(Math.round(value * 255), 9);
    expect(Math.min(...values)).toBeCloseTo(0.35, 2);
    expect(Math.max(...values)).toBeCloseTo(0.5, 2);
  });

  it.each([1, 2])("moves the lock by whole device pixels at %d to a CSS pixel", (ratio) => {
    const values = decorationFrames("bounce", basis(1, 20, ratio)).map((frame) => frame.value);
    for (const value of values) expect(Number.isInteger(value * ratio)).toBe(true);
    expect(Math.min(...values)).toBe(-5);
    expect(Math.max(...values)).toBe(0);
  });

  it("keeps the curves' look: each drawn value is the curve's, rounded", () => {
    for (const [, name, on] of shown) {
      for (let ms = 0; ms < cycleMs(name); ms += tickMs) {
        const quantum = name === "pulse" ? 1 / 255 : name === "bounce" ? 1 / on.pixelRatio : 0;
        expect(Math.abs(drawnValue(name, on, ms) - curveValue(name, on, ms))).toBeLessThanOrEqual(
          quantum / 2 + 1e-9,
        );
      }
    }
  });

  it("draws everything shown together in at most one frame a tick", () => {
    const changes = new Set<number>();
    for (const [, name, on] of shown) {
      const cycle = cycleMs(name);
      // Two seconds: a whole cycle of each.
      for (let start = 0; start < 2000; start += cycle) {
        for (const frame of decorationFrames(name, on)) {
          changes.add(Math.round(start / tickMs) + frame.tick);
        }
      }
    }
    expect(changes.size).toBeLessThanOrEqual(2 * ticksPerSecond);
  });
});

describe("the curves", () => {
  // Values of CSS's named curves, as browsers draw them.
  it.each([
    ["ease", [0.25, 0.1, 0.25, 1], 0.5, 0.8024],
    ["ease-in", [0.42, 0, 1, 1], 0.5, 0.3153],
    ["ease-out", [0, 0, 0.58, 1], 0.5, 0.6847],
    ["pulse", [0.4, 0, 0.6, 1], 0.5, 0.5],
  ] as const)("cubic-bezier as %s", (_, [x1, y1, x2, y2], at, expected) => {
    expect(cubicBezier(x1, y1, x2, y2)(at)).toBeCloseTo(expected, 3);
  });

  it("starts and ends each cycle where the decoration rests", () => {
    expect(curveValue("pulse", basis(0.35), 0)).toBeCloseTo(0.35, 9);
    expect(curveValue("pulse", basis(0.35), 1000)).toBeCloseTo(0.5, 9);
    expect(curveValue("pulse", basis(0.35), 2000)).toBeCloseTo(0.35, 9);
    expect(curveValue("bounce", basis(1, 20), 0)).toBeCloseTo(-5, 9);
    expect(curveValue("bounce", basis(1, 20), 500)).toBeCloseTo(0, 9);
  });
});

/** The page's clock as a test drives it: time moves only when `runTo` moves it. */
class ManualClock implements DecorationClock {
  time = 0;
  /** The times at which timers woke the decorations. */
  readonly wakes: number[] = [];
  private readonly timers = new Map<number, { at: number; task: () => void }>();
  private nextTimer = 1;

  now() {
    return this.time;
  }
  after(ms: number, task: () => void) {
    this.timers.set(this.nextTimer, { at: this.time + ms, task });
    return this.nextTimer++;
  }
  cancel(timer: number) {
    this.timers.delete(timer);
  }
  get pending() {
    return this.timers.size;
  }
  /** Moves the time to `ms`, running each timer due on the way at its own time. */
  runTo(ms: number) {
    for (;;) {
      const due = [...this.timers].sort(([, a], [, b]) => a.at - b.at)[0];
      if (!due || due[1].at > ms) break;
      this.timers.delete(due[0]);
      this.time = due[1].at;
      this.wakes.push(this.time);
      due[1].task();
    }
    this.time = ms;
  }
}

describe("the page's decorations", () => {
  let clock: ManualClock;
  let lessMotion: { matches: boolean; listeners: (() => void)[] };
  let stop: () => void;
  const root = document.documentElement;

  const stateOf = (element: Element) => element.getAttribute("data-decoration-state") ?? "none";
  /** A decorated element with its own opacity and, as a laid-out page would give it, its height. */
  const decorated = (name: string, opacity = "1", height = 20) => {
    const element = document.createElement("div");
    element.setAttribute("data-decoration", name);
    element.style.opacity = opacity;
    element.getBoundingClientRect = () => ({ height }) as DOMRect;
    return element;
  };
  // What the decoration draws at `ms` on the shared clock: its value at the last tick.
  const expectedAt = (name: DecorationName, on: DecorationBasis, ms: number) => {
    const cycle = cycleMs(name);
    return drawnValue(name, on, Math.floor((ms % cycle) / tickMs) * tickMs);
  };
  const follow = () => {
    stop = followDecorations(window, clock);
  };
  // Mutation observers report after the task that changed the page.
  const settle = () => Promise.resolve();

  beforeEach(() => {
    clock = new ManualClock();
    lessMotion = { matches: false, listeners: [] };
    // The test page knows no media queries: the desktop's wish is the test's.
    window.matchMedia = () =>
      ({
        get matches() {
          return lessMotion.matches;
        },
        addEventListener: (_: string, listener: () => void) => lessMotion.listeners.push(listener),
        removeEventListener: () => {},
      }) as unknown as MediaQueryList;
  });

  afterEach(() => {
    stop();
    document.body.replaceChildren();
    root.removeAttribute("data-idle");
    root.removeAttribute("data-inactive");
    delete (window as Partial<Window>).matchMedia;
  });

  it("draws each decorated element, now and as it comes, on the shared clock", async () => {
    const halo = decorated("pulse", "0.35");
    document.body.append(halo);
    clock.time = 1250;
    follow();
    expect(Number(halo.style.opacity)).toBe(expectedAt("pulse", basis(0.35), 1250));

    clock.runTo(1700);
    const lock = decorated("bounce");
    document.body.append(lock);
    await settle();
    clock.runTo(2345);
    expect(Number(halo.style.opacity)).toBe(expectedAt("pulse", basis(0.35), 2345));
    expect(lock.style.transform).toBe(`translateY(${expectedAt("bounce", basis(1), 2345)}px)`);
    expect([halo, lock].map(stateOf)).toEqual(["running", "running"]);
  });

  it("wakes only on the shared clock's ticks, and only when something drawn changes", async () => {
    const halo = decorated("pulse", "0.35");
    const lock = decorated("bounce");
    document.body.append(halo, lock);
    follow();
    const drawn = () => [halo.style.opacity, lock.style.transform].join();
    let before = drawn();
    const observed = new MutationObserver(() => {});
    observed.observe(document.body, { attributes: true, subtree: true });
    for (let ms = 0; ms <= 4000; ms += tickMs / 4) {
      clock.runTo(ms);
      if (clock.wakes.at(-1) !== clock.time) continue;
      // This moment's wake changed what is drawn.
      expect(drawn()).not.toBe(before);
      before = drawn();
    }
    observed.disconnect();
    for (const wake of clock.wakes) expect(wake / tickMs).toBeCloseTo(Math.round(wake / tickMs), 6);
    // Each cycle's changes, and no more: the halo's cycle lasts two of the lock's.
    const changeTicks = new Set([
      ...decorationFrames("pulse", basis(0.35)).map((frame) => frame.tick),
      ...decorationFrames("bounce", basis(1)).flatMap((frame) => [frame.tick, frame.tick + 12]),
    ]);
    changeTicks.delete(0);
    expect(clock.wakes.filter((wake) => wake <= 2000)).toHaveLength(changeTicks.size + 1);
  });

  it("stops a decoration when its element goes or names none, and the clock with the last", async () => {
    const glyph = decorated("spin");
    const halo = decorated("pulse");
    document.body.append(glyph, halo);
    follow();
    clock.runTo(300);
    expect(glyph.style.transform).toBe("rotate(90deg)");

    glyph.removeAttribute("data-decoration");
    halo.remove();
    await settle();
    expect(glyph.style.transform).toBe("");
    expect([glyph, halo].map(stateOf)).toEqual(["none", "none"]);
    expect(clock.pending).toBe(0);
  });

  it("holds the endless decorations still while nobody looks, the busy glyph not", async () => {
    const [halo, lock, glyph] = [
      decorated("pulse", "0.35"),
      decorated("bounce"),
      decorated("spin"),
    ];
    document.body.append(halo, lock, glyph);
    follow();

    for (const attribute of ["data-inactive", "data-idle"]) {
      root.setAttribute(attribute, "");
      await settle();
      expect([halo, lock, glyph].map(stateOf)).toEqual(["held", "held", "running"]);
      const held = [halo.style.opacity, lock.style.transform];
      clock.runTo(clock.time + 1500);
      expect([halo.style.opacity, lock.style.transform]).toEqual(held);
      expect(glyph.style.transform).toBe(`rotate(${expectedAt("spin", basis(1), clock.time)}deg)`);

      root.removeAttribute(attribute);
      await settle();
      expect([halo, lock, glyph].map(stateOf)).toEqual(["running", "running", "running"]);
      // Back on the shared clock at once.
      expect(Number(halo.style.opacity)).toBe(expectedAt("pulse", basis(0.35), clock.time));
    }
  });

  it("starts the endless decorations held when the page is already at rest", () => {
    root.setAttribute("data-idle", "");
    const halo = decorated("pulse");
    document.body.append(halo);
    follow();
    expect(stateOf(halo)).toBe("held");
    expect(clock.pending).toBe(0);
  });

  it("keeps the endless decorations still while the desktop asks for less motion", () => {
    lessMotion.matches = true;
    const [halo, glyph] = [decorated("pulse", "0.35"), decorated("spin")];
    document.body.append(halo, glyph);
    follow();
    expect([halo, glyph].map(stateOf)).toEqual(["none", "running"]);

    lessMotion.matches = false;
    for (const listener of lessMotion.listeners) listener();
    expect([halo, glyph].map(stateOf)).toEqual(["running", "running"]);

    lessMotion.matches = true;
    for (const listener of lessMotion.listeners) listener();
    expect(stateOf(halo)).toBe("none");
    // Its own look again.
    expect(halo.style.opacity).toBe("0.35");
  });
});

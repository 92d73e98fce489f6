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
  it.each(shown)("%s changes only on the shared clock's ticks", (_, name, on) => {
    const frames = decorationFrames(name, on);
    const ticks = (cycleMs(name) / 1000) * ticksPerSecond;
    expect(frames[0].offset).toBe(0);
    for (const frame of frames) {
      expect(frame.offset * ticks).toBeCloseTo(Math.round(frame.offset * ticks), 9);
    }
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
      const held = frames.filter((frame) => frame.offset * ticks <= tick + 1e-9).at(-1)!;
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
          changes.add(Math.round((start + frame.offset * cycle) / tickMs));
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

/** An animation as the page's engine keeps one, recording what was asked of it. */
class RecordedAnimation {
  playState: "running" | "paused" | "idle" = "running";
  startTime: number | null = null;
  constructor(
    readonly keyframes: Keyframe[],
    readonly options: KeyframeAnimationOptions,
  ) {}
  play() {
    this.playState = "running";
  }
  pause() {
    this.playState = "paused";
  }
  cancel() {
    this.playState = "idle";
  }
}

describe("the page's decorations", () => {
  let animations: Map<Element, RecordedAnimation[]>;
  let lessMotion: { matches: boolean; listeners: (() => void)[] };
  let stop: () => void;
  const root = document.documentElement;

  const animationOf = (element: Element) => animations.get(element)?.at(-1);
  const stateOf = (element: Element) => animationOf(element)?.playState ?? "none";
  const decorated = (name: string, opacity = "1") => {
    const element = document.createElement("div");
    element.setAttribute("data-decoration", name);
    element.style.opacity = opacity;
    return element;
  };
  const settle = () => new Promise((done) => setTimeout(done, 0));

  beforeEach(() => {
    animations = new Map();
    lessMotion = { matches: false, listeners: [] };
    // The test page's engine animates nothing and knows no media queries: both are recorded.
    Element.prototype.animate = function (this: Element, keyframes, options) {
      const animation = new RecordedAnimation(
        keyframes as Keyframe[],
        options as KeyframeAnimationOptions,
      );
      animations.set(this, [...(animations.get(this) ?? []), animation]);
      return animation as unknown as Animation;
    };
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
    delete (Element.prototype as Partial<Element>).animate;
    delete (window as Partial<Window>).matchMedia;
  });

  it("animates each decorated element, now and as it comes, on the shared clock", async () => {
    const halo = decorated("pulse", "0.35");
    document.body.append(halo);
    stop = followDecorations();
    const lock = decorated("bounce");
    document.body.append(lock);
    await settle();

    for (const element of [halo, lock]) {
      expect(stateOf(element)).toBe("running");
      expect(animationOf(element)!.startTime).toBe(0);
      expect(animationOf(element)!.options.iterations).toBe(Infinity);
    }
    const haloFrames = animationOf(halo)!.keyframes;
    expect(haloFrames.slice(0, -1).every((frame) => frame.easing === "steps(1, end)")).toBe(true);
    expect(haloFrames[0].opacity).toBeCloseTo(0.35, 2);
  });

  it("stops a decoration when its element goes or names none", async () => {
    const glyph = decorated("spin");
    const halo = decorated("pulse");
    document.body.append(glyph, halo);
    stop = followDecorations();

    glyph.removeAttribute("data-decoration");
    halo.remove();
    await settle();
    expect(stateOf(glyph)).toBe("idle");
    expect(stateOf(halo)).toBe("idle");
  });

  it("holds the endless decorations still while nobody looks, the busy glyph not", async () => {
    const [halo, lock, glyph] = [decorated("pulse"), decorated("bounce"), decorated("spin")];
    document.body.append(halo, lock, glyph);
    stop = followDecorations();

    for (const attribute of ["data-inactive", "data-idle"]) {
      root.setAttribute(attribute, "");
      await settle();
      expect([halo, lock, glyph].map(stateOf)).toEqual(["paused", "paused", "running"]);
      animationOf(halo)!.startTime = 1234;
      root.removeAttribute(attribute);
      await settle();
      expect([halo, lock, glyph].map(stateOf)).toEqual(["running", "running", "running"]);
      // Back on the shared clock.
      expect(animationOf(halo)!.startTime).toBe(0);
    }
  });

  it("starts the endless decorations held when the page is already at rest", () => {
    root.setAttribute("data-idle", "");
    const halo = decorated("pulse");
    document.body.append(halo);
    stop = followDecorations();
    expect(stateOf(halo)).toBe("paused");
  });

  it("keeps the endless decorations still while the desktop asks for less motion", () => {
    lessMotion.matches = true;
    const [halo, glyph] = [decorated("pulse"), decorated("spin")];
    document.body.append(halo, glyph);
    stop = followDecorations();
    expect([halo, glyph].map(stateOf)).toEqual(["none", "running"]);

    lessMotion.matches = false;
    for (const listener of lessMotion.listeners) listener();
    expect([halo, glyph].map(stateOf)).toEqual(["running", "running"]);

    lessMotion.matches = true;
    for (const listener of lessMotion.listeners) listener();
    expect(stateOf(halo)).toBe("idle");
  });
});

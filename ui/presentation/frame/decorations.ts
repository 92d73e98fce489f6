/**
 * The page's moving decorations: the status halo's and the chosen file's `pulse`, the status
 * lock's `bounce`, the busy glyph's `spin`. An element takes one by its `data-decoration`
 * attribute, and `followDecorations` animates it.
 *
 * Each frame of a decoration repaints the page, and a web view drawing without a GPU copies the
 * whole window for every frame. So a decoration changes only when what it draws changes: its
 * value is read off its curve at the ticks of one clock shared by all decorations, rounded to
 * what a screen can show (an 8-bit opacity level, a whole device pixel), and set only when that
 * differs from the one before. Decorations shown together then change in the same frames, and a
 * tick where nothing visible moves draws nothing.
 */

/** A decoration's name, as its element's `data-decoration` gives it. */
export type DecorationName = "pulse" | "bounce" | "spin";

/**
 * The shared clock: ticks a second, counted from the page's time origin. With
 * twelve, no step of the halo moves its brightest pixel by more than about four levels of 255,
 * nor the lock by more than two pixels, and the window draws at most twelve frames a second for
 * all of its decorations together.
 */
export const ticksPerSecond = 12;

/** What a decoration's curve starts from, read off its element before it moves. */
export interface DecorationBasis {
  /** The element's own opacity. */
  readonly opacity: number;
  /** The element's height, in CSS pixels. */
  readonly height: number;
  /** Device pixels to a CSS pixel. */
  readonly pixelRatio: number;
}

/** One change of a decoration: at which tick of its cycle it comes, and the value from then. */
export interface DecorationFrame {
  readonly tick: number;
  readonly value: number;
}

/** One part of a decoration's cycle: its value eases to `to` over `ms`. */
interface Leg {
  readonly to: (basis: DecorationBasis) => number;
  readonly ms: number;
  readonly easing: (progress: number) => number;
}

interface Motion {
  readonly from: (basis: DecorationBasis) => number;
  readonly legs: readonly Leg[];
  /** The value as drawn: what the screen can tell apart. */
  readonly drawn: (value: number, basis: DecorationBasis) => number;
  /** The style property that draws it, and the property's value. */
  readonly property: "opacity" | "transform";
  readonly style: (value: number) => string;
  /** Whether it holds still when nobody looks or the desktop asks for less motion. */
  readonly endless: boolean;
}

/**
 * The easing function `cubic-bezier(x1, y1, x2, y2)` of CSS: the curve's y where its x is the
 * given progress, found by bisection on the curve's parameter (x grows with it).
 */
export function cubicBezier(x1: number, y1: number, x2: number, y2: number) {
  const at = (p1: number, p2: number, t: number) =>
    3 * p1 * t * (1 - t) ** 2 + 3 * p2 * t * t * (1 - t) + t ** 3;
  return (progress: number): number => {
    let low = 0;
    let high = 1;
    for (let step = 0; step < 40; step++) {
      const middle = (low + high) / 2;
      if (at(x1, x2, middle) < progress) low = middle;
      else high = middle;
    }
    return at(y1, y2, (low + high) / 2);
  };
}

const linear = (progress: number) => progress;
const eightBitLevel = (value: number) => Math.round(value * 255) / 255;
const devicePixel = (value: number, basis: DecorationBasis) =>
  // Plus zero: the top of the bounce is 0, not -0.
  Math.round(value * basis.pixelRatio) / basis.pixelRatio + 0;

const pulseEasing = cubicBezier(0.4, 0, 0.6, 1);
const ownOpacity = (basis: DecorationBasis) => basis.opacity;
const bounceTop = (basis: DecorationBasis) => -0.25 * basis.height;

const motions: Record<DecorationName, Motion> = {
  // From the element's own opacity to 0.5 and back, every 2 s.
  pulse: {
    from: ownOpacity,
    legs: [
      { to: () => 0.5, ms: 1000, easing: pulseEasing },
      { to: ownOpacity, ms: 1000, easing: pulseEasing },
    ],
    drawn: eightBitLevel,
    property: "opacity",
    style: String,
    endless: true,
  },
  // Up by a quarter of its height, falling into place and rising back, every second.
  bounce: {
    from: bounceTop,
    legs: [
      { to: () => 0, ms: 500, easing: cubicBezier(0.8, 0, 1, 1) },
      { to: bounceTop, ms: 500, easing: cubicBezier(0, 0, 0.2, 1) },
    ],
    drawn: devicePixel,
    property: "transform",
    style: (value) => `translateY(${value}px)`,
    endless: true,
  },
  // One turn a second; every tick turns it further.
  spin: {
    from: () => 0,
    legs: [{ to: () => 360, ms: 1000, easing: linear }],
    drawn: (value) => value,
    property: "transform",
    style: (value) => `rotate(${value}deg)`,
    endless: false,
  },
};

/** How long one cycle of the decoration lasts, in ms. */
export function cycleMs(name: DecorationName): number {
  return motions[name].legs.reduce((total, leg) => total + leg.ms, 0);
}

/** The value a decoration's curve has `ms` into its cycle. */
export function curveValue(name: DecorationName, basis: DecorationBasis, ms: number): number {
  const motion = motions[name];
  let from = motion.from(basis);
  let start = 0;
  for (const leg of motion.legs) {
    const to = leg.to(basis);
    if (ms <= start + leg.ms) return from + (to - from) * leg.easing((ms - start) / leg.ms);
    from = to;
    start += leg.ms;
  }
  return from;
}

/** The value a decoration draws `ms` into its cycle. */
export function drawnValue(name: DecorationName, basis: DecorationBasis, ms: number): number {
  return motions[name].drawn(curveValue(name, basis, ms), basis);
}

/** How many ticks of the shared clock one cycle of the decoration lasts. */
const cycleTicks = (name: DecorationName) => Math.round((cycleMs(name) / 1000) * ticksPerSecond);

/**
 * A decoration's changes over one cycle: the first at its start, then one at each tick of the
 * shared clock where the drawn value differs from the one before.
 */
export function decorationFrames(name: DecorationName, basis: DecorationBasis): DecorationFrame[] {
  const frames: DecorationFrame[] = [];
  for (let tick = 0; tick < cycleTicks(name); tick++) {
    const value = drawnValue(name, basis, (tick * 1000) / ticksPerSecond);
    if (frames.length === 0 || value !== frames[frames.length - 1].value) {
      frames.push({ tick, value });
    }
  }
  return frames;
}

/** The clock the decorations follow: the page's own, or a test's. */
export interface DecorationClock {
  /** Milliseconds since the page's time origin. */
  now(): number;
  /** Calls `task` once, `ms` from now; returns what `cancel` takes. */
  after(ms: number, task: () => void): number;
  cancel(timer: number): void;
}

const pageClock = (win: Window): DecorationClock => ({
  now: () => win.performance.now(),
  after: (ms, task) => win.setTimeout(task, ms),
  cancel: (timer) => win.clearTimeout(timer),
});

/** The shared clock's tick at `ms`; a timer due at a tick may wake a hair before it. */
const tickAt = (ms: number) => Math.floor((ms * ticksPerSecond) / 1000 + 1e-6);

interface Shown {
  readonly name: DecorationName;
  readonly frames: readonly DecorationFrame[];
  readonly endless: boolean;
  /** The element's own inline value of the property, given back when it stops. */
  readonly own: string;
  /** The value last drawn, if any. */
  drawn?: number;
}

/** The frame a decoration shows at the shared clock's `tick`. */
function frameAt(shown: Shown, tick: number): DecorationFrame {
  const inCycle = tick % cycleTicks(shown.name);
  return shown.frames.filter((frame) => frame.tick <= inCycle).at(-1)!;
}

/** The first tick after `tick` at which the decoration changes. */
function nextChange(shown: Shown, tick: number): number {
  const length = cycleTicks(shown.name);
  const inCycle = tick % length;
  const next = shown.frames.find((frame) => frame.tick > inCycle)?.tick ?? length;
  return tick - inCycle + next;
}

type Styled = Element & ElementCSSInlineStyle;

const isDecorationName = (name: string | null): name is DecorationName =>
  name !== null && Object.hasOwn(motions, name);

/**
 * Animates every element of the page that names a decoration, now and as they come and go, with
 * each cycle starting at a multiple of its length since the page's time origin. The page sets
 * each change itself, on a timer to the next tick where anything changes: WebKit keeps its
 * display link running between the steps of an engine animation, waking both of the window's
 * processes on every refresh of the screen, where a timer wakes them only for a change. The
 * endless ones (pulse, bounce) hold still while the page's root is marked `data-inactive` or
 * `data-idle` (see windowActivity), and stay still when the desktop asks for less motion. Each
 * element's `data-decoration-state` tells whether it moves ("running") or holds ("held"). Returns
 * a function that stops following.
 */
export function followDecorations(
  win: Window = window,
  clock: DecorationClock = pageClock(win),
): () => void {
  const doc = win.document;
  const root = doc.documentElement;
  const lessMotion = win.matchMedia("(prefers-reduced-motion: reduce)");
  const decorations = new Map<Styled, Shown>();
  let timer: number | undefined;
  const still = () => root.hasAttribute("data-inactive") || root.hasAttribute("data-idle");
  const moving = (shown: Shown) => !(shown.endless && still());

  // Draws what each moving decoration shows now, then waits for the next change of any.
  const draw = () => {
    if (timer !== undefined) clock.cancel(timer);
    timer = undefined;
    const now = clock.now();
    const tick = tickAt(now);
    let next = Infinity;
    for (const [element, shown] of decorations) {
      const state = moving(shown) ? "running" : "held";
      if (element.getAttribute("data-decoration-state") !== state) {
        element.setAttribute("data-decoration-state", state);
      }
      if (!moving(shown)) continue;
      const { value } = frameAt(shown, tick);
      if (value !== shown.drawn) {
        const { property, style } = motions[shown.name];
        element.style.setProperty(property, style(value));
        shown.drawn = value;
      }
      next = Math.min(next, nextChange(shown, tick));
    }
    if (next !== Infinity) {
      timer = clock.after(Math.max(0, (next * 1000) / ticksPerSecond - now), draw);
    }
  };

  const start = (element: Styled) => {
    const name = element.getAttribute("data-decoration");
    if (!isDecorationName(name) || decorations.has(element)) return;
    const { endless } = motions[name];
    if (endless && lessMotion.matches) return;
    const basis: DecorationBasis = {
      opacity: Number(win.getComputedStyle(element).opacity),
      height: element.getBoundingClientRect().height,
      pixelRatio: win.devicePixelRatio || 1,
    };
    const own = element.style.getPropertyValue(motions[name].property);
    decorations.set(element, { name, frames: decorationFrames(name, basis), endless, own });
  };
  const stop = (element: Styled) => {
    const shown = decorations.get(element);
    if (!shown) return;
    element.style.setProperty(motions[shown.name].property, shown.own);
    element.removeAttribute("data-decoration-state");
    decorations.delete(element);
  };
  const startWithin = (node: Node) => {
    if (!(node instanceof Element)) return;
    if (node.hasAttribute("data-decoration")) start(node as Styled);
    for (const element of node.querySelectorAll("[data-decoration]")) start(element as Styled);
  };
  const restartAll = () => {
    for (const element of [...decorations.keys()]) stop(element);
    startWithin(doc.body);
    draw();
  };

  const changes = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === "attributes") {
        stop(record.target as Styled);
        startWithin(record.target);
      }
      for (const node of record.addedNodes) startWithin(node);
    }
    for (const element of [...decorations.keys()]) if (!element.isConnected) stop(element);
    draw();
  });
  changes.observe(doc.body, {
    childList: true,
    subtree: true,
    attributes: true,
    attributeFilter: ["data-decoration"],
  });
  const activity = new MutationObserver(draw);
  activity.observe(root, { attributes: true, attributeFilter: ["data-inactive", "data-idle"] });
  lessMotion.addEventListener("change", restartAll);
  startWithin(doc.body);
  draw();

  return () => {
    changes.disconnect();
    activity.disconnect();
    lessMotion.removeEventListener("change", restartAll);
    if (timer !== undefined) clock.cancel(timer);
    timer = undefined;
    for (const element of [...decorations.keys()]) stop(element);
  };
}

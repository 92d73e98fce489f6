/**
 * The page's moving decorations: the status halo's and the chosen file's `pulse`, the status
 * lock's `bounce`, the busy glyph's `spin`. An element takes one by its `data-decoration`
 * attribute, and `followDecorations` animates it.
 *
 * Each frame of a decoration repaints the page, and a web view drawing without a GPU copies the
 * whole window for every frame. So a decoration changes only when what it draws changes: its
 * value is read off its curve at the ticks of one clock shared by all decorations, rounded to
 * what a screen can show (an 8-bit opacity level, a whole device pixel), and kept as a keyframe
 * only when that differs from the one before. Decorations shown together then change in the same
 * frames, and a tick where nothing visible moves draws nothing.
 */

/** A decoration's name, as its element's `data-decoration` gives it. */
export type DecorationName = "pulse" | "bounce" | "spin";

/**
 * The shared clock: ticks a second, counted from the start of the document's timeline. With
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

/** One change of a decoration: where in its cycle (0 to 1) it comes, and the value from then. */
export interface DecorationFrame {
  readonly offset: number;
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
  /** As a style property. */
  readonly style: (value: number) => Keyframe;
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
  // Plus zero: the top of the bounce is 0, not -0, in the keyframes.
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
    style: (value) => ({ opacity: value }),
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
    style: (value) => ({ transform: `translateY(${value}px)` }),
    endless: true,
  },
  // One turn a second; every tick turns it further.
  spin: {
    from: () => 0,
    legs: [{ to: () => 360, ms: 1000, easing: linear }],
    drawn: (value) => value,
    style: (value) => ({ transform: `rotate(${value}deg)` }),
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

/**
 * A decoration's changes over one cycle: the first at its start, then one at each tick of the
 * shared clock where the drawn value differs from the one before.
 */
export function decorationFrames(name: DecorationName, basis: DecorationBasis): DecorationFrame[] {
  const ticks = Math.round((cycleMs(name) / 1000) * ticksPerSecond);
  const frames: DecorationFrame[] = [];
  for (let tick = 0; tick < ticks; tick++) {
    const value = drawnValue(name, basis, (tick * 1000) / ticksPerSecond);
    if (frames.length === 0 || value !== frames[frames.length - 1].value) {
      frames.push({ offset: tick / ticks, value });
    }
  }
  return frames;
}

/** The keyframes that draw `frames`: each value held, unchanged, until the next one. */
function keyframes(name: DecorationName, frames: readonly DecorationFrame[]): Keyframe[] {
  const { style } = motions[name];
  const held = frames.map((frame) => ({
    ...style(frame.value),
    offset: frame.offset,
    easing: "steps(1, end)",
  }));
  // The cycle ends where the next begins.
  return [...held, { ...style(frames[0].value), offset: 1 }];
}

const isDecorationName = (name: string | null): name is DecorationName =>
  name !== null && Object.hasOwn(motions, name);

/**
 * Animates every element of the page that names a decoration, now and as they come and go, with
 * each cycle starting at the shared clock's start. The endless ones (pulse, bounce) hold still
 * while the page's root is marked `data-inactive` or `data-idle` (see windowActivity), and stay
 * still when the desktop asks for less motion. Returns a function that stops following.
 */
export function followDecorations(win: Window = window): () => void {
  const doc = win.document;
  const root = doc.documentElement;
  const lessMotion = win.matchMedia("(prefers-reduced-motion: reduce)");
  // Each decorated element's animation, and whether it is one of the endless ones.
  const animations = new Map<Element, { animation: Animation; endless: boolean }>();
  const still = () => root.hasAttribute("data-inactive") || root.hasAttribute("data-idle");

  // On the shared clock: a cycle starts at every multiple of its length since the timeline began.
  const play = (animation: Animation, endless: boolean) => {
    if (endless && still()) {
      animation.pause();
    } else {
      animation.play();
      animation.startTime = 0;
    }
  };

  const start = (element: Element) => {
    const name = element.getAttribute("data-decoration");
    if (!isDecorationName(name) || animations.has(element)) return;
    const { endless } = motions[name];
    // An engine that cannot animate shows the decorations still.
    if ((endless && lessMotion.matches) || typeof element.animate !== "function") return;
    const basis: DecorationBasis = {
      opacity: Number(win.getComputedStyle(element).opacity),
      height: element.getBoundingClientRect().height,
      pixelRatio: win.devicePixelRatio || 1,
    };
    const animation = element.animate(keyframes(name, decorationFrames(name, basis)), {
      duration: cycleMs(name),
      iterations: Infinity,
    });
    animations.set(element, { animation, endless });
    play(animation, endless);
  };
  const stop = (element: Element) => {
    animations.get(element)?.animation.cancel();
    animations.delete(element);
  };
  const startWithin = (node: Node) => {
    if (!(node instanceof Element)) return;
    if (node.hasAttribute("data-decoration")) start(node);
    for (const element of node.querySelectorAll("[data-decoration]")) start(element);
  };
  const restartAll = () => {
    for (const element of [...animations.keys()]) stop(element);
    startWithin(doc.body);
  };

  const changes = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === "attributes") {
        stop(record.target as Element);
        startWithin(record.target);
      }
      for (const node of record.addedNodes) startWithin(node);
    }
    for (const element of [...animations.keys()]) if (!element.isConnected) stop(element);
  });
  changes.observe(doc.body, {
    childList: true,
    subtree: true,
    attributes: true,
    attributeFilter: ["data-decoration"],
  });
  const activity = new MutationObserver(() => {
    for (const { animation, endless } of animations.values()) play(animation, endless);
  });
  activity.observe(root, { attributes: true, attributeFilter: ["data-inactive", "data-idle"] });
  lessMotion.addEventListener("change", restartAll);
  startWithin(doc.body);

  return () => {
    changes.disconnect();
    activity.disconnect();
    lessMotion.removeEventListener("change", restartAll);
    for (const element of [...animations.keys()]) stop(element);
  };
}

/**
 * The crystal emblem as data: the React drawing and the icon files are both made from it, so
 * the geometry lives in one place. Coordinates are in the 512 × 512 view box, y downwards.
 */

export type Point = readonly [x: number, y: number];

export interface GradientStop {
  readonly offset: string;
  readonly colour: string;
  readonly opacity?: number;
}

export interface LinearGradient {
  readonly id: string;
  readonly from: Point;
  readonly to: Point;
  readonly stops: readonly GradientStop[];
}

export interface Trace {
  readonly points: readonly Point[];
  readonly colour: string;
}

export interface Facet {
  readonly points: readonly Point[];
  readonly fill: string;
  readonly opacity: number;
}

export const emblemViewBox = "0 0 512 512";
const mirrorAxis = 256;

/** Colour of the trace ends' inner discs. */
export const traceNodeFill = "#090d16";

function stops(start: string, startOpacity: number, end: string, endOpacity: number) {
  return [
    { offset: "0%", colour: start, opacity: startOpacity },
    { offset: "100%", colour: end, opacity: endOpacity },
  ];
}

export const linearGradients: readonly LinearGradient[] = [
  {
    id: "crystal-edge-grad",
    from: [256, 40],
    to: [256, 472],
    stops: [
      { offset: "0%", colour: "#38bdf8" },
      { offset: "50%", colour: "#0ea5e9" },
      { offset: "100%", colour: "#a855f7" },
    ],
  },
  {
    id: "blue-bright",
    from: [256, 40],
    to: [200, 150],
    stops: stops("#e0f2fe", 0.8, "#0ea5e9", 0.4),
  },
  {
    id: "blue-mid",
    from: [150, 150],
    to: [200, 150],
    stops: stops("#0284c7", 0.6, "#0369a1", 0.4),
  },
  {
    id: "blue-neon",
    from: [256, 170],
    to: [190, 260],
    stops: stops("#38bdf8", 0.9, "#0ea5e9", 0.5),
  },
  {
    id: "purple-neon",
    from: [256, 260],
    to: [190, 350],
    stops: stops("#818cf8", 0.8, "#6366f1", 0.5),
  },
  {
    id: "purple-deep",
    from: [140, 260],
    to: [200, 350],
    stops: stops("#4f46e5", 0.7, "#312e81", 0.9),
  },
  {
    id: "magenta-bright",
    from: [150, 370],
    to: [256, 472],
    stops: stops("#d946ef", 0.8, "#701a75", 0.4),
  },
  {
    id: "magenta-deep",
    from: [256, 350],
    to: [256, 472],
    stops: stops("#c084fc", 0.8, "#4c1d95", 0.6),
  },
  {
    id: "blue-bright-r",
    from: [256, 40],
    to: [312, 150],
    stops: stops("#ffffff", 0.9, "#38bdf8", 0.5),
  },
  {
    id: "blue-mid-r",
    from: [362, 150],
    to: [312, 150],
    stops: stops("#38bdf8", 0.7, "#0284c7", 0.5),
  },
  {
    id: "blue-neon-r",
    from: [256, 170],
    to: [322, 260],
    stops: stops("#7dd3fc", 0.95, "#0ea5e9", 0.6),
  },
  {
    id: "purple-neon-r",
    from: [256, 260],
    to: [322, 350],
    stops: stops("#a5b4fc", 0.85, "#4f46e5", 0.65),
  },
  {
    id: "purple-deep-r",
    from: [372, 260],
    to: [312, 350],
    stops: stops("#818cf8", 0.8, "#1e1b4b", 0.9),
  },
  {
    id: "magenta-bright-r",
    from: [362, 370],
    to: [256, 472],
    stops: stops("#f472b6", 0.85, "#581c87", 0.5),
  },
];

/** The radial glow behind everything, centred on its circle's bounding box. */
export const backGlow = {
  id: "back-glow",
  centre: [256, 256] as Point,
  radius: 230,
  stops: [
    { offset: "0%", colour: "#0284c7", opacity: 0.25 },
    { offset: "60%", colour: "#6366f1", opacity: 0.08 },
    { offset: "100%", colour: "#000000", opacity: 0 },
  ] as readonly GradientStop[],
};

const leftTraces: readonly Trace[] = [
  {
    points: [
      [150, 160],
      [115, 160],
      [90, 125],
      [55, 125],
    ],
    colour: "#38bdf8",
  },
  {
    points: [
      [142, 210],
      [120, 210],
      [100, 185],
      [75, 185],
    ],
    colour: "#0ea5e9",
  },
  {
    points: [
      [138, 260],
      [85, 260],
    ],
    colour: "#2563eb",
  },
  {
    points: [
      [141, 310],
      [120, 310],
      [100, 335],
      [75, 335],
    ],
    colour: "#6366f1",
  },
  {
    points: [
      [150, 360],
      [115, 360],
      [90, 395],
      [55, 395],
    ],
    colour: "#a855f7",
  },
];

/** The right side repeats the left one's geometry mirrored; traces 3 and 4 change colour. */
const rightTraceColours = ["#38bdf8", "#0ea5e9", "#4f46e5", "#818cf8", "#a855f7"];

/** Each trace ends in a node at its last point. */
export const traceGroups: readonly (readonly Trace[])[] = [
  leftTraces,
  leftTraces.map((trace, index) => ({
    points: trace.points.map(([x, y]): Point => [2 * mirrorAxis - x, y]),
    colour: rightTraceColours[index]!,
  })),
];

export const facets: readonly Facet[] = [
  {
    points: [
      [256, 40],
      [200, 150],
      [256, 170],
    ],
    fill: "blue-bright",
    opacity: 1,
  },
  {
    points: [
      [256, 40],
      [150, 150],
      [200, 150],
    ],
    fill: "blue-mid",
    opacity: 1,
  },
  {
    points: [
      [150, 150],
      [140, 260],
      [190, 260],
      [200, 150],
    ],
    fill: "blue-mid",
    opacity: 0.8,
  },
  {
    points: [
      [200, 150],
      [190, 260],
      [256, 260],
      [256, 170],
    ],
    fill: "blue-neon",
    opacity: 1,
  },
  {
    points: [
      [140, 260],
      [150, 370],
      [200, 350],
      [190, 260],
    ],
    fill: "purple-deep",
    opacity: 1,
  },
  {
    points: [
      [190, 260],
      [200, 350],
      [256, 350],
      [256, 260],
    ],
    fill: "purple-neon",
    opacity: 1,
  },
  {
    points: [
      [150, 370],
      [256, 472],
      [200, 350],
    ],
    fill: "magenta-bright",
    opacity: 1,
  },
  {
    points: [
      [200, 350],
      [256, 472],
      [256, 350],
    ],
    fill: "magenta-deep",
    opacity: 1,
  },
  {
    points: [
      [256, 40],
      [312, 150],
      [256, 170],
    ],
    fill: "blue-bright-r",
    opacity: 1,
  },
  {
    points: [
      [256, 40],
      [362, 150],
      [312, 150],
    ],
    fill: "blue-mid-r",
    opacity: 1,
  },
  {
    points: [
      [362, 150],
      [372, 260],
      [322, 260],
      [312, 150],
    ],
    fill: "blue-mid-r",
    opacity: 0.85,
  },
  {
    points: [
      [312, 150],
      [322, 260],
      [256, 260],
      [256, 170],
    ],
    fill: "blue-neon-r",
    opacity: 1,
  },
  {
    points: [
      [372, 260],
      [362, 370],
      [312, 350],
      [322, 260],
    ],
    fill: "purple-deep-r",
    opacity: 1,
  },
  {
    points: [
      [322, 260],
      [312, 350],
      [256, 350],
      [256, 260],
    ],
    fill: "purple-neon-r",
    opacity: 1,
  },
  {
    points: [
      [362, 370],
      [256, 472],
      [312, 350],
    ],
    fill: "magenta-bright-r",
    opacity: 1,
  },
  {
    points: [
      [312, 350],
      [256, 472],
      [256, 350],
    ],
    fill: "magenta-deep",
    opacity: 1,
  },
];

/** The facet edges: straight lines and open polylines, all stroked alike. */
export const facetEdges: readonly (readonly Point[])[] = [
  [
    [256, 40],
    [256, 472],
  ],
  [
    [150, 150],
    [362, 150],
  ],
  [
    [140, 260],
    [372, 260],
  ],
  [
    [150, 370],
    [362, 370],
  ],
  [
    [200, 150],
    [190, 260],
    [200, 350],
  ],
  [
    [312, 150],
    [322, 260],
    [312, 350],
  ],
  [
    [256, 170],
    [190, 260],
    [256, 350],
  ],
  [
    [256, 170],
    [322, 260],
    [256, 350],
  ],
];

export const crystalOutline: readonly Point[] = [
  [256, 40],
  [362, 150],
  [372, 260],
  [362, 370],
  [256, 472],
  [150, 370],
  [140, 260],
  [150, 150],
];

export const coreGlow = { centre: [256, 265] as Point, radius: 45, colour: "#38bdf8" };

/** Up, a half circle of radius 32 over the top, down. */
export const shacklePath = "M224 244 V205 A32 32 0 0 1 288 205 V244";

export const lockBody = { x: 206, y: 244, width: 100, height: 76, radius: 14 };

/** The two cut-outs of the keyhole: a disc and the slot below it. */
export const keyhole = {
  centre: [256, 285] as Point,
  radius: 9,
  slot: [
    [252, 285],
    [247, 308],
    [265, 308],
    [260, 285],
  ] as readonly Point[],
};

/** Points as an SVG `points` attribute. */
export function pointList(points: readonly Point[]): string {
  return points.map(([x, y]) => `${x},${y}`).join(" ");
}

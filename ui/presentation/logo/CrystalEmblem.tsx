import { useId } from "react";
import {
  backGlow,
  coreGlow,
  crystalOutline,
  emblemViewBox,
  facetEdges,
  facets,
  keyhole,
  linearGradients,
  lockBody,
  pointList,
  shacklePath,
  traceGroups,
  traceNodeFill,
  type GradientStop,
  type Point,
} from "./emblemGeometry";

function Stops(props: { stops: readonly GradientStop[] }) {
  return props.stops.map((stop) => (
    <stop
      key={stop.offset}
      offset={stop.offset}
      stopColor={stop.colour}
      stopOpacity={stop.opacity}
    />
  ));
}

/** The blur of the shape laid under the shape itself. */
function NeonGlow() {
  return (
    <>
      <feGaussianBlur stdDeviation="8" result="blur" />
      <feMerge>
        <feMergeNode in="blur" />
        <feMergeNode in="SourceGraphic" />
      </feMerge>
    </>
  );
}

function isFlat(points: readonly Point[]): boolean {
  return points.every(([, y]) => y === points[0]![1]);
}

/**
 * The faceted crystal with circuit traces and a padlock. Its filter, gradient and mask ids carry
 * a prefix of their own, so two emblems on one page never paint with each other's definitions.
 */
export function CrystalEmblem(props: { size: number | string; className?: string }) {
  // React's ids hold characters that are awkward inside `url(#…)`; the letters and digits
  // left are still unique on the page.
  const prefix = useId().replace(/[^A-Za-z0-9]/g, "");
  const id = (name: string) => `${prefix}-${name}`;
  const ref = (name: string) => `url(#${id(name)})`;

  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      viewBox={emblemViewBox}
      width={props.size}
      height={props.size}
      fill="none"
      role="img"
      aria-label="Harbor Cipher"
      className={`select-none ${props.className ?? ""}`.trim()}
    >
      <defs>
        <filter id={id("neon-glow")} x="-20%" y="-20%" width="140%" height="140%">
          <NeonGlow />
        </filter>
        {/* A straight trace has no height, so a region relative to its box would be empty and
            hide it; its glow gets a region over the whole view box instead. */}
        <filter
          id={id("neon-glow-flat")}
          filterUnits="userSpaceOnUse"
          x="0"
          y="0"
          width="512"
          height="512"
        >
          <NeonGlow />
        </filter>
        <filter id={id("neon-glow-strong")} x="-30%" y="-30%" width="160%" height="160%">
          <feGaussianBlur stdDeviation="16" result="blur1" />
          <feGaussianBlur stdDeviation="6" result="blur2" />
          <feMerge>
            <feMergeNode in="blur1" />
            <feMergeNode in="blur2" />
            <feMergeNode in="SourceGraphic" />
          </feMerge>
        </filter>
        {linearGradients.map((gradient) => (
          <linearGradient
            key={gradient.id}
            id={id(gradient.id)}
            gradientUnits="userSpaceOnUse"
            x1={gradient.from[0]}
            y1={gradient.from[1]}
            x2={gradient.to[0]}
            y2={gradient.to[1]}
          >
            <Stops stops={gradient.stops} />
          </linearGradient>
        ))}
        <radialGradient id={id(backGlow.id)} cx="50%" cy="50%" r="50%">
          <Stops stops={backGlow.stops} />
        </radialGradient>
        <mask id={id("keyhole-mask")}>
          <rect x="0" y="0" width="512" height="512" fill="white" />
          <circle cx={keyhole.centre[0]} cy={keyhole.centre[1]} r={keyhole.radius} fill="black" />
          <polygon points={pointList(keyhole.slot)} fill="black" />
        </mask>
      </defs>

      <circle
        cx={backGlow.centre[0]}
        cy={backGlow.centre[1]}
        r={backGlow.radius}
        fill={ref(backGlow.id)}
      />

      {traceGroups.map((traces, side) => (
        <g key={side} opacity="0.85" strokeWidth="3" strokeLinecap="round">
          {traces.map((trace) => {
            const [nodeX, nodeY] = trace.points[trace.points.length - 1]!;
            return (
              <g key={pointList(trace.points)}>
                <polyline
                  points={pointList(trace.points)}
                  stroke={trace.colour}
                  filter={ref(isFlat(trace.points) ? "neon-glow-flat" : "neon-glow")}
                />
                <circle
                  cx={nodeX}
                  cy={nodeY}
                  r="5.5"
                  fill={traceNodeFill}
                  stroke={trace.colour}
                  strokeWidth="3.5"
                />
              </g>
            );
          })}
        </g>
      ))}

      {facets.map((facet) => (
        <polygon
          key={pointList(facet.points)}
          points={pointList(facet.points)}
          fill={ref(facet.fill)}
          opacity={facet.opacity === 1 ? undefined : facet.opacity}
        />
      ))}

      <g
        opacity="0.5"
        stroke={ref("crystal-edge-grad")}
        strokeWidth="1.5"
        strokeLinecap="round"
        strokeLinejoin="round"
      >
        {facetEdges.map((edge) => (
          <polyline key={pointList(edge)} points={pointList(edge)} />
        ))}
      </g>

      <polygon
        points={pointList(crystalOutline)}
        stroke={ref("crystal-edge-grad")}
        strokeWidth="4"
        strokeLinejoin="round"
        filter={ref("neon-glow-strong")}
      />

      <circle
        cx={coreGlow.centre[0]}
        cy={coreGlow.centre[1]}
        r={coreGlow.radius}
        fill={coreGlow.colour}
        opacity="0.3"
        filter={ref("neon-glow")}
      />

      <path
        d={shacklePath}
        stroke="white"
        strokeWidth="12"
        strokeLinecap="round"
        filter={ref("neon-glow")}
      />

      <rect
        x={lockBody.x}
        y={lockBody.y}
        width={lockBody.width}
        height={lockBody.height}
        rx={lockBody.radius}
        fill="white"
        mask={ref("keyhole-mask")}
        filter={ref("neon-glow")}
      />
    </svg>
  );
}

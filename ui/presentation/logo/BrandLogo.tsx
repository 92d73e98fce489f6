import { Shield } from "lucide-react";

/** The brand mark at `size` pixels square. */
export function BrandLogo(props: { size: number; className?: string }) {
  return (
    <Shield size={props.size} className={`text-cyan-400 ${props.className ?? ""}`} aria-hidden />
  );
}

import { CircleCheck, FileText, Key, Shield, type LucideIcon } from "lucide-react";
import { PBKDF2_ITERATIONS } from "../../engine";
import type { Catalogue, TextKey } from "../catalogue";

type Text = (t: Catalogue) => string;

/** One card of the audit view; its lead line is a bold term, then text in normal weight. */
export interface SpecificationCard {
  readonly glyph: LucideIcon;
  readonly title: TextKey;
  readonly boldLead: Text;
  readonly plainLead?: Text;
  readonly detail: Text;
}

export const specificationCards: readonly SpecificationCard[] = [
  {
    glyph: Shield,
    title: "specAlgo",
    boldLead: () => "AES-GCM-256",
    plainLead: (t) => t.auditAlgoLead,
    detail: (t) => t.auditAlgoDetail,
  },
  {
    glyph: Key,
    title: "specKdf",
    boldLead: () => "PBKDF2-HMAC-SHA256",
    plainLead: (t) => t.auditKdfLead(PBKDF2_ITERATIONS),
    detail: (t) => t.auditKdfDetail(PBKDF2_ITERATIONS),
  },
  {
    glyph: CircleCheck,
    title: "specSandbox",
    boldLead: (t) => t.auditSandboxLead,
    detail: (t) => t.specSandboxText,
  },
  {
    glyph: FileText,
    title: "specFormat",
    boldLead: (t) => t.auditFormatLead,
    detail: (t) => t.specFormatText,
  },
];

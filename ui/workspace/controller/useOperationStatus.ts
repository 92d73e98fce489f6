import { useState } from "react";
import type { SecurityStatus } from "./types";

export const readyMessage = "Ready to process secure operations.";

export function useOperationStatus() {
  const [securityStatus, setSecurityStatus] = useState<SecurityStatus>("idle");
  const [statusMessage, setStatusMessage] = useState(readyMessage);
  return { securityStatus, setSecurityStatus, statusMessage, setStatusMessage };
}

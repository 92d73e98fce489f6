import { useState } from "react";
import type { OperationProgress, SecurityStatus } from "./types";

export const readyMessage = "Ready to process secure operations.";

export function useOperationStatus() {
  const [securityStatus, setSecurityStatus] = useState<SecurityStatus>("idle");
  const [statusMessage, setStatusMessage] = useState(readyMessage);
  const [operationProgress, setOperationProgress] = useState<OperationProgress | null>(null);
  return {
    securityStatus,
    setSecurityStatus,
    statusMessage,
    setStatusMessage,
    operationProgress,
    setOperationProgress,
  };
}

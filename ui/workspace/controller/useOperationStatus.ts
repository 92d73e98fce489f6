import { useState } from "react";
import type { OperationProgress, SecurityStatus } from "../../model/types";
import { fixedTexts } from "../../presentation/catalogue";

export function useOperationStatus() {
  const [securityStatus, setSecurityStatus] = useState<SecurityStatus>("idle");
  const [statusMessage, setStatusMessage] = useState(fixedTexts.statusReady);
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

// The platform's cryptographically strong generator is the only source of randomness.

export function randomBytes(length: number): Uint8Array<ArrayBuffer> {
  return globalThis.crypto.getRandomValues(new Uint8Array(length));
}

export function randomUint32s(count: number): Uint32Array<ArrayBuffer> {
  return globalThis.crypto.getRandomValues(new Uint32Array(count));
}

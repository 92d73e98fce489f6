/** A failure reported by the engine itself, always with one of its fixed English messages. */
export class EngineError extends Error {
  override name = "EngineError";
}

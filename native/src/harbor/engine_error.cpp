/*
 * Turns failures into text: a stable name for each kind, and the table's message with its number
 * filled in.
 */
#include "harbor/engine_error.h"

namespace hc {

std::string_view kind_name(EngineErrorKind kind) {
  switch (kind) {
    case EngineErrorKind::invalid_hex:
      return "invalid-hex";
    case EngineErrorKind::not_a_block:
      return "not-a-block";
    case EngineErrorKind::missing_metadata:
      return "missing-metadata";
    case EngineErrorKind::too_small:
      return "too-small";
    case EngineErrorKind::bad_signature:
      return "bad-signature";
    case EngineErrorKind::unsupported_version:
      return "unsupported-version";
    case EngineErrorKind::metadata_too_large:
      return "metadata-too-large";
    case EngineErrorKind::too_large:
      return "too-large";
    case EngineErrorKind::wrong_password_or_corrupt:
      return "wrong-password-or-corrupt";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

std::string failure_message(const EngineFailure& failure, long long number) {
  std::string message(failure.message);
  if (const auto at = message.find("{N}"); at != std::string::npos) {
    // The 3 is the length of "{N}"; only the first one is replaced, so version 7 reads
    // "Unsupported file version: 7".
    message.replace(at, 3, std::to_string(number));
  }
  return message;
}

}  // namespace hc

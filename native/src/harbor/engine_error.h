#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hc {

// The engine's one table of failures: every kind with its fixed English message, as
// docs/format.md lists them ("Failures"); ui/engine/engineError.ts holds the same table, so a
// user sees one wording whichever program opened the data.

// What failed, for code to act on; the message beside it is what people read.
enum class EngineErrorKind {
  invalid_hex,                // a hexadecimal text of odd length
  not_a_block,                // neither both markers nor a JSON form with three text members
  missing_metadata,           // a block without its salt, IV or payload
  too_small,                  // a container shorter than its header
  bad_signature,              // a container that does not start with the signature
  unsupported_version,        // a container of a version this engine does not read
  metadata_too_large,         // a container whose sealed metadata is over 1 MiB
  too_large,                  // a file larger than one container holds
  wrong_password_or_corrupt,  // sealed data that does not open, or opens to malformed content
};

// The kind as the page's engine and the document write it: "invalid-hex", ...
std::string_view kind_name(EngineErrorKind kind);

// One row of the table: a kind and its message. "{N}" in a message stands for a number.
struct EngineFailure {
  EngineErrorKind kind;
  std::string_view message;
};

namespace failures {
inline constexpr EngineFailure kInvalidHex{EngineErrorKind::invalid_hex,
                                           "Invalid hexadecimal format."};
inline constexpr EngineFailure kNotABlock{
    EngineErrorKind::not_a_block,
    "The text block does not contain a valid Harbor Cipher signature or format."};
inline constexpr EngineFailure kMissingMetadata{
    EngineErrorKind::missing_metadata,
    "Crucial encryption metadata (Salt, IV, or Payload) is missing from the text."};
inline constexpr EngineFailure kTextOpenFailed{
    EngineErrorKind::wrong_password_or_corrupt,
    "Incorrect password or corrupt data. Decryption failed."};
inline constexpr EngineFailure kTooSmall{EngineErrorKind::too_small,
                                         "The file is too small to be a valid Harbor Cipher file."};
inline constexpr EngineFailure kBadSignature{
    EngineErrorKind::bad_signature,
    "Invalid file signature. This file was not encrypted by Harbor Cipher."};
inline constexpr EngineFailure kUnsupportedVersion{EngineErrorKind::unsupported_version,
                                                   "Unsupported file version: {N}"};
inline constexpr EngineFailure kMetadataTooLarge{
    EngineErrorKind::metadata_too_large,
    "The file's metadata is larger than 1 MiB; no Harbor Cipher writer makes such a file."};
inline constexpr EngineFailure kTooLarge{
    EngineErrorKind::too_large,
    "The file is too large: one container holds at most 68719476704 bytes."};
inline constexpr EngineFailure kContainerOpenFailed{
    EngineErrorKind::wrong_password_or_corrupt,
    "Incorrect password or corrupted file. Failed to decrypt the file."};
}  // namespace failures

// Every row, for the test that holds the table against the document.
inline constexpr std::array kEngineFailures{
    failures::kInvalidHex,          failures::kNotABlock,        failures::kMissingMetadata,
    failures::kTextOpenFailed,      failures::kTooSmall,         failures::kBadSignature,
    failures::kUnsupportedVersion,  failures::kMetadataTooLarge, failures::kTooLarge,
    failures::kContainerOpenFailed,
};

// The message of a failure, with "{N}" replaced by `number` where the message has it.
std::string failure_message(const EngineFailure& failure, long long number = 0);

// A failure of the formats themselves: its kind, and its message from the table.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const EngineFailure& failure, long long number = 0)
      : std::runtime_error(failure_message(failure, number)), kind_(failure.kind) {}
  EngineErrorKind kind() const { return kind_; }

 private:
  EngineErrorKind kind_;
};

}  // namespace hc

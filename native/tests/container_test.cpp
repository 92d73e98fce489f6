/*
 * Seals and opens containers in memory and checks both directions. Stored vectors are opened and
 * compared with their expected content, names and errors; fresh containers are checked for size,
 * new random values, tampering and limits. The helpers wrap the writer and the reader around
 * memory sources and sinks, and a refusal is turned into text so that it can be compared with an
 * expected failure. Vectors that hold a folder are also restored into a temporary directory.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "files/descriptor.h"
#include "files/download_naming.h"
#include "files/folder_archive.h"
#include "harbor/cipher_profile.h"
#include "harbor/container_format.h"
#include "harbor/container_reader.h"
#include "harbor/container_writer.h"
#include "harbor/engine_error.h"
#include "harbor/hex.h"
#include "test_support.h"
#include "vectors.h"

namespace hc {
namespace {

using testing::container_of_inner;
using testing::MemorySink;
using testing::MemorySource;

const std::string kDecryptionFailed = testing::described(failures::kContainerOpenFailed);

struct Opened {
  StoredMetadata metadata;
  std::string content;
  // What the metadata said before the content was read.
  std::optional<StoredMetadata> ahead;
};

Opened open(std::string container, std::string_view password, std::size_t piece = SIZE_MAX) {
  MemorySource source(std::move(container), piece);
  MemorySink content;
  ContainerOpening opening(source, password);
  std::optional<StoredMetadata> ahead = opening.metadata_ahead();
  StoredMetadata metadata = opening.copy_to(content);
  return {std::move(metadata), std::move(content.bytes_), std::move(ahead)};
}

// How a folder's archive fails to restore, as "kind: message"; empty when it restores.
std::string folder_failure(const std::string& archive) {
  // mkdtemp replaces the six X's in place, so from here on the string is the path of the new
  // directory.
  std::string pattern = (std::filesystem::temp_directory_path() / "hc-vector-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return "no folder to restore into";
  std::string failure;
  try {
    const Descriptor folder(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    MemorySource source(archive);
    restore_folder_archive(source, folder.get(), pattern);
  } catch (const FolderArchiveError& error) {
    failure = testing::described(std::string(error.kind_name()), error.what());
  }
  std::filesystem::remove_all(pattern);
  return failure;
}

std::string error_of(std::string container, std::string_view password) {
  try {
    open(std::move(container), password);
  } catch (const EngineError& error) {
    return testing::described(error);
  }
  // Matches no described failure, so a container that opens when it should be refused shows up as
  // a mismatch.
  return "(opened)";
}

std::string seal(std::string_view content, const ContainerMetadata& metadata,
                 std::string_view password) {
  MemorySource source{std::string(content), 1000};
  MemorySink out;
  seal_container(source, metadata, password, out);
  return out.bytes_;
}

TEST(ContainerReader, OpensOrRefusesEverySharedVector) {
  for (const auto& vector : testing::container_vectors()) {
    SCOPED_TRACE(vector.file + " / " + vector.password);
    const std::string container = testing::read_vector_file(vector.file);
    if (vector.error) {
      // A refused vector has no content or metadata to compare, hence the continue.
      EXPECT_EQ(error_of(container, vector.password),
                testing::described(*vector.kind, *vector.error));
      continue;
    }
    // Pieces of 7 bytes cross every boundary: header, length, metadata, content and tag.
    for (std::size_t piece : {SIZE_MAX, std::size_t{7}}) {
      const Opened opened = open(container, vector.password, piece);
      EXPECT_EQ(bytes_to_hex(std::span(reinterpret_cast<const std::uint8_t*>(opened.content.data()),
                                       opened.content.size())),
                vector.content_hex);
      EXPECT_EQ(opened.metadata.name, vector.file_name);
      EXPECT_EQ(opened.metadata.type, vector.mime_type);
      if (opened.metadata.name) {
        EXPECT_EQ(plain_file_name(*opened.metadata.name), vector.saved_name);
      }
      // Stops the test here if the metadata was not available ahead, since the next lines
      // dereference it.
      ASSERT_TRUE(opened.ahead);
      EXPECT_EQ(opened.ahead->name, opened.metadata.name);
      EXPECT_EQ(opened.ahead->archive, opened.metadata.archive);
      EXPECT_EQ(holds_folder_archive(opened.metadata), vector.restored_folder.has_value());
      if (vector.restored_folder) {
        EXPECT_EQ(restored_folder_name(opened.metadata), *vector.restored_folder);
        // The empty string is what folder_failure returns for an archive that restores, so a
        // vector without a folder error must restore without one.
        EXPECT_EQ(folder_failure(opened.content),
                  vector.folder_error_kind.has_value()
                      ? testing::described(*vector.folder_error_kind, *vector.folder_error)
                      : "");
      }
    }
  }
}

TEST(ContainerWriter, RoundTripsAnySizeAcrossChunkBoundaries) {
  const ContainerMetadata metadata{"say \"hi\" \\ ñandú 😀.bin", "Application/X-Custom"};
  // Nothing, one byte, one byte short of a chunk, and a full chunk followed by a short one of 17
  // bytes.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kChunkSize - 1, kChunkSize + 17}) {
    SCOPED_TRACE(size);
    std::string content(size, '\0');
    // The bytes run 7, 38, 69 and so on. As 31 is odd, the pattern repeats only after 256 bytes,
    // so content shifted by a few bytes does not compare equal.
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 31 + 7);
    const std::string container = seal(content, metadata, "pässword");
    // The 61 bytes are 41 of header (signature, version, salt and IV), 4 for the metadata length
    // and 16 for the authentication tag. Encryption adds no padding, so metadata and content count
    // at their own size.
    EXPECT_EQ(container.size(), 61 + encode_container_metadata(metadata).size() + size);
    const Opened opened = open(container, "pässword", 4093);
    EXPECT_EQ(opened.content, content);
    EXPECT_EQ(opened.metadata.name, metadata.name);
    EXPECT_EQ(opened.metadata.type, metadata.type);
  }
}

TEST(ContainerWriter, EmptyFileWithOneLetterNameGivesTheSmallestContainer) {
  const std::string container = seal("", {"a", "application/octet-stream"}, "pw");
  // 61 fixed bytes, 46 of metadata and no content.
  EXPECT_EQ(container.size(), 107u);
  EXPECT_EQ(container.substr(0, 13), std::string("HARBORCIPHER\x01"));
}

// Content, metadata and password are the same both times, so only fresh random values can make the
// two differ. AES-GCM loses its protection when a key and IV pair is used twice.
TEST(ContainerWriter, NewSaltAndIvEveryTime) {
  const ContainerMetadata metadata{"a.txt", "text/plain"};
  const std::string first = seal("same", metadata, "pw");
  const std::string second = seal("same", metadata, "pw");
  EXPECT_NE(first.substr(kSaltOffset, kSaltLength), second.substr(kSaltOffset, kSaltLength));
  EXPECT_NE(first.substr(kIvOffset, kIvLength), second.substr(kIvOffset, kIvLength));
}

TEST(ContainerReader, EveryChangedByteAfterTheSignatureFails) {
  const std::string container = seal("content", {"a.txt", "text/plain"}, "pw");
  // Starts after the signature and version, whose changes are reported as failures of their own.
  // From the salt on, a change gives another key or breaks the authentication, and both must read
  // as the same failure.
  for (std::size_t offset = kSaltOffset; offset < container.size(); ++offset) {
    std::string changed = container;
    // Flipping one bit guarantees that the byte differs from the original, whatever its value.
    changed[offset] = static_cast<char>(changed[offset] ^ 0x01);
    EXPECT_EQ(error_of(changed, "pw"), kDecryptionFailed) << offset;
  }
  EXPECT_EQ(error_of(container.substr(0, container.size() - 1), "pw"), kDecryptionFailed);
}

TEST(ContainerReader, RefusesMetadataOverOneMebibyteOnlyOnceAuthentic) {
  // The length is big-endian: 00 10 00 01 is 1,048,577. The explicit count of 4 is needed because
  // the first byte is zero and would otherwise end the string.
  const std::string length = std::string("\x00\x10\x00\x01", 4);  // 1 MiB + 1
  const std::string inner = length + std::string((1 << 20) + 1, ' ') + "content";
  const std::string container = container_of_inner(inner, "pw");
  EXPECT_EQ(error_of(container, "pw"), testing::described(failures::kMetadataTooLarge));
  // With the wrong password the length cannot be trusted yet, so the failure must be the
  // decryption one and not the size.
  EXPECT_EQ(error_of(container, "other"), kDecryptionFailed);
}

TEST(ContainerReader, ChecksTheHeaderAlone) {
  // Signature and version take 13 bytes, so 27 more make 40, one too few, while 28 make the 41 at
  // which the size check passes and the later checks are reached. The last case passes the length
  // 13 because its version byte is zero and would end the string early.
  const struct {
    std::string header;
    std::string error;
  } cases[] = {
      {"HARBORCIPHER\x01" + std::string(27, '\0'), testing::described(failures::kTooSmall)},
      {"HARBORCIPHEX\x01" + std::string(28, '\0'), testing::described(failures::kBadSignature)},
      {std::string("HARBORCIPHER\x00", 13) + std::string(28, '\0'),
       testing::described(failures::kUnsupportedVersion, 0)},
  };
  for (const auto& c : cases) {
    try {
      check_container_header(
          std::span(reinterpret_cast<const std::uint8_t*>(c.header.data()), c.header.size()));
      // Reached only when nothing was thrown; without it a header wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << c.error;
    } catch (const EngineError& error) {
      EXPECT_EQ(testing::described(error), c.error);
    }
  }
}

TEST(ContainerWriter, KnowsTheSingleMessageBound) {
  const ContainerMetadata metadata{"a", "application/octet-stream"};  // 46 bytes of metadata
  // The inner plaintext holds 4 bytes of length, 46 of metadata and the content. Content of the
  // maximum less 50 fills it exactly, and one byte more is too much.
  EXPECT_TRUE(fits_in_container(metadata, kMaxInnerPlaintext - 50));
  EXPECT_FALSE(fits_in_container(metadata, kMaxInnerPlaintext - 49));
  try {
    refuse_if_too_large(metadata, kMaxInnerPlaintext - 49);
    ADD_FAILURE() << "a file too large for one container was taken";
  } catch (const EngineError& error) {
    EXPECT_EQ(testing::described(error), testing::described(failures::kTooLarge));
  }
}

}  // namespace
}  // namespace hc

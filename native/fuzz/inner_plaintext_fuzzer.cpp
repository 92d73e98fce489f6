// Any bytes as the sealed inside of a container: the input is sealed under a known password
// first, so the tag verifies and the metadata length, the metadata JSON and the content split
// are explored, which a fuzzer could never reach through a tag it cannot forge.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harbor/container_reader.h"
#include "harbor/engine_error.h"
#include "test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view inner(reinterpret_cast<const char*>(data), size);
  hc::testing::MemorySource source(hc::testing::container_of_inner(inner, "fuzz"));
  hc::testing::MemorySink content;
  try {
    hc::open_container(source, "fuzz", content);
    // What was restored is exactly what follows the metadata.
    const std::uint32_t length = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) |
                                 (std::uint32_t{data[2]} << 8) | data[3];
    if (content.bytes_ != inner.substr(std::size_t{4} + length)) __builtin_trap();
  } catch (const hc::EngineError&) {
  }
  return 0;
}

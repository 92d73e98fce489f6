// Any bytes as a container, read in pieces whose size the input chooses: the header checks, the
// held-back tag across piece boundaries and the refusal of what does not authenticate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harbor/container_reader.h"
#include "harbor/engine_error.h"
#include "test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The last byte picks the piece size, so every container seed keeps its header intact.
  const std::size_t piece = size == 0 ? 1 : std::size_t{data[size - 1]} % 64 + 1;
  hc::testing::MemorySource source(std::string(reinterpret_cast<const char*>(data), size), piece);
  hc::testing::MemorySink content;
  try {
    hc::open_container(source, "fuzz", content);
  } catch (const hc::EngineError&) {
  }
  return 0;
}

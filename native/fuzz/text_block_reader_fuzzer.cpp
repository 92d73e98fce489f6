// Any bytes as pasted text: a block, its JSON form, or neither. Only the fixed messages may come
// out, never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "harbor/engine_error.h"
#include "harbor/text_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    hc::decrypt_text_block(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const hc::EngineError&) {
  }
  return 0;
}

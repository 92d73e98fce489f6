#include "core/rendering.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace hc {
namespace {

// Mesa's software drivers name themselves so (llvmpipe, softpipe, the classic swrast as
// "Software Rasterizer"), and Windows' fallback adapter, seen through Mesa's D3D12 driver, too.
constexpr std::string_view kSoftwareRenderers[] = {
    "llvmpipe", "softpipe", "swrast", "software rasterizer", "basic render driver",
};

std::string lower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

Rendering rendering_for(std::string_view gl_renderer) {
  const std::string renderer = lower(gl_renderer);
  if (renderer.find_first_not_of(" \t") == std::string::npos) return Rendering::software;
  for (std::string_view software : kSoftwareRenderers) {
    if (renderer.find(software) != std::string::npos) return Rendering::software;
  }
  return Rendering::hardware;
}

}  // namespace hc

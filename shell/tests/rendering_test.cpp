#include "core/rendering.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

TEST(Rendering, SoftwareOnlyWhenTheRendererIsASoftwareRasterizerOrMissing) {
  using enum Rendering;
  const struct {
    std::string gl_renderer;
    Rendering rendering;
  } cases[] = {
      // Mesa's software drivers, as Xvfb, virtual machines and containers report them.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", software},
      {"llvmpipe (LLVM 19.1.7, 128 bits)", software},
      {"LLVMPIPE", software},
      {"softpipe", software},
      {"Mesa X11 swrast", software},
      {"Software Rasterizer", software},
      {"D3D12 (Microsoft Basic Render Driver)", software},
      // No usable GL at all.
      {"", software},
      {"  ", software},
      // Real graphics processors keep WebKit's default.
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", hardware},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", hardware},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", hardware},
      {"Mali-G52 (Panfrost)", hardware},
      {"virgl (Intel(R) Iris(R) Xe Graphics)", hardware},
      {"D3D12 (NVIDIA GeForce RTX 3060)", hardware},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rendering_for(c.gl_renderer), c.rendering) << '"' << c.gl_renderer << '"';
  }
}

}  // namespace
}  // namespace hc

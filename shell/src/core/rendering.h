#pragma once

#include <string_view>

namespace hc {

// Whether the web view composites its page with the graphics processor.
enum class Rendering {
  hardware,  // a real GPU: WebKit's default, accelerated compositing
  software,  // a software rasterizer or no usable GL: compositing in GL would only emulate a GPU
             // on the processor, which makes the first frame take several times longer
};

// The rendering that suits the platform's GL renderer, given as its GL_RENDERER string; empty when
// no GL context could be made.
Rendering rendering_for(std::string_view gl_renderer);

}  // namespace hc

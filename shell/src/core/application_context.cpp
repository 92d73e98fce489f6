/*
 * Gathers the fixed window and web view settings, the project version and the generated assets
 * into one value for the shell to start from.
 */
#include "core/application_context.h"

#include "core/generated_assets.h"
#include "core/window_icon.h"
#include "project_version.h"

namespace hc {

ApplicationContext build_application_context() {
  // Designated initializers must follow the order of the fields in the header. The string views
  // and spans copy nothing, so what they point at must outlive the context.
  return ApplicationContext{
      .identity = {.product_name = "HarborCipher",
                   .version = kProjectVersion,
                   .identifier = "app.harbor.harborcipher"},
      .main_window = {.label = "main",
                      .page = "index.html",
                      .title = "Harbor Cipher",
                      .ground = "#0c0e1a",
                      .content_width = 1100,
                      .content_height = 720,
                      .maximized = true,
                      .resizable = true,
                      .full_screen = false},
      .web_view = {.script = true, .developer_tools = false},
      .assets = AssetTable(generated_asset_entries()),
      .icon = {.width = kWindowIconSize, .height = kWindowIconSize, .rgba = kWindowIconRgba},
      .logo = kLogo,
  };
}

}  // namespace hc

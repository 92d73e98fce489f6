#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/asset_table.h"

namespace hc {

struct ApplicationIdentity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
};

struct MainWindowSettings {
  std::string_view label;
  std::string_view page;    // relative to the application origin
  std::string_view title;   // stays fixed: the page's own title never replaces it
  std::string_view ground;  // the page's background colour, shown until the page has painted
  int content_width;
  int content_height;
  bool maximized;
  bool resizable;
  bool full_screen;
};

struct WebViewSettings {
  bool script;
  bool developer_tools;
};

// Straight RGBA, rows from top to bottom.
struct WindowIcon {
  int width;
  int height;
  std::span<const std::uint8_t> rgba;
};

// The compiled-in description of the application, built once at start-up and never changed.
struct ApplicationContext {
  ApplicationIdentity identity;
  MainWindowSettings main_window;
  WebViewSettings web_view;
  AssetTable assets;
  WindowIcon icon;
  // The largest application icon as a PNG.
  std::span<const std::uint8_t> logo;
};

// Builds the context from what the build compiled into this program.
ApplicationContext build_application_context();

}  // namespace hc

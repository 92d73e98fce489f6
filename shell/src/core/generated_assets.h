#pragma once

#include <span>

#include "core/asset_table.h"

namespace hc {

// The user-interface build's output, one entry per file; defined in the source that the asset
// packer generates at build time.
std::span<const AssetEntry> generated_asset_entries();

}  // namespace hc

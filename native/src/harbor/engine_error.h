#pragma once

#include <stdexcept>

namespace hc {

// A failure of the formats themselves, always with one fixed English message: the same texts the
// page's engine shows, so a user sees one wording whichever program opened the data.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace hc

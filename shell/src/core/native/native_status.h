/*
 * Names the HTTP statuses of the native answers and gathers them in kAll.
 */
#pragma once

#include <array>

namespace hc::native_status {

// The statuses the shell answers under "/native/" (docs/window.md, "Statuses").
inline constexpr int kOk = 200;
inline constexpr int kNoContent = 204;
inline constexpr int kBadRequest = 400;
inline constexpr int kNotFound = 404;
inline constexpr int kWrongMethod = 405;
// The upload or job is known but in the wrong state, such as a save asked before the job is done.
inline constexpr int kConflict = 409;
inline constexpr int kRefused = 422;
inline constexpr int kFailed = 500;

inline constexpr std::array kAll = {kOk,          kNoContent, kBadRequest, kNotFound,
                                    kWrongMethod, kConflict,  kRefused,    kFailed};

}  // namespace hc::native_status

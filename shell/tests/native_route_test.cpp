#include "core/native_route.h"

#include <gtest/gtest.h>

#include <string>

namespace hc {
namespace {

constexpr char kHandle[] = "00112233445566778899aabbccddeeff";

struct Case {
  std::string path;
  NativeRouteKind kind;
  std::string handle;
};

TEST(NativeRoute, SendsEachPathWhereItBelongs) {
  const std::string handle(kHandle);
  const Case cases[] = {
      {"/", NativeRouteKind::asset, ""},
      {"/index.html", NativeRouteKind::asset, ""},
      {"/assets/native/offers", NativeRouteKind::asset, ""},
      {"/native", NativeRouteKind::asset, ""},
      {"/native/offers", NativeRouteKind::offers, ""},
      {"/native/file/" + handle, NativeRouteKind::file, handle},
      {"/native/", NativeRouteKind::not_found, ""},
      {"/native/offers/", NativeRouteKind::not_found, ""},
      {"/native/other", NativeRouteKind::not_found, ""},
      {"/native/file/", NativeRouteKind::not_found, ""},
      {"/native/file/" + handle + "/", NativeRouteKind::not_found, ""},
      {"/native/file/../" + handle, NativeRouteKind::not_found, ""},
      {"/native/file/../../etc/passwd", NativeRouteKind::not_found, ""},
      {"/native/file//etc/passwd", NativeRouteKind::not_found, ""},
      {"/native/file/%2e%2e%2fetc%2fpasswd", NativeRouteKind::not_found, ""},
      {"/native/file/%30" + handle.substr(1), NativeRouteKind::not_found, ""},
      {"/native/file/00112233445566778899AABBCCDDEEFF", NativeRouteKind::not_found, ""},
      {"/native/file/" + handle.substr(2), NativeRouteKind::not_found, ""},
  };
  for (const Case& c : cases) {
    const NativeRoute route = route_native_request(c.path);
    EXPECT_EQ(route.kind, c.kind) << c.path;
    EXPECT_EQ(route.handle, c.handle) << c.path;
  }
}

}  // namespace
}  // namespace hc

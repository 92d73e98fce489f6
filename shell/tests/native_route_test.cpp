/*
 * Tests how a request path is sorted into a route kind, with the handle it names, and which HTTP
 * method each kind takes. route_native_request looks at the path text alone and yields a kind and
 * a handle; route_method then maps the kind to "GET" or "POST". A path outside /native/ is an
 * asset, while one under it that fits no known form is not_found, so it never falls back to the
 * assets.
 */
#include "core/native/native_route.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hc {
namespace {

// A well-formed handle: exactly 32 lowercase hex digits. The refused paths below are built by
// bending it.
constexpr char kHandle[] = "00112233445566778899aabbccddeeff";

// `handle` is empty for a kind that carries none, and for not_found even when the path held a
// well-formed handle.
struct Case {
  std::string path;
  NativeRouteKind kind;
  std::string handle;
};

TEST(NativeRoute, SendsEachPathWhereItBelongs) {
  const std::string handle(kHandle);
  // Matching is exact and nothing is decoded or normalized. "/native/upload" announces an upload,
  // but the same with a trailing slash is not_found; handle.substr(2) has 30 digits and is too
  // short; "%30" would decode to the handle's first digit, yet is refused as written. Capital hex
  // digits are refused too, so a handle has one spelling only.
  const Case cases[] = {
      {"/", NativeRouteKind::asset, ""},
      {"/index.html", NativeRouteKind::asset, ""},
      {"/assets/native/offers", NativeRouteKind::asset, ""},
      {"/native", NativeRouteKind::asset, ""},
      {"/native/offers", NativeRouteKind::offers, ""},
      {"/native/", NativeRouteKind::not_found, ""},
      {"/native/offers/", NativeRouteKind::not_found, ""},
      {"/native/other", NativeRouteKind::not_found, ""},
      {"/native/upload/", NativeRouteKind::not_found, ""},
      {"/native/upload/" + handle + "/", NativeRouteKind::not_found, ""},
      {"/native/upload/../" + handle, NativeRouteKind::not_found, ""},
      {"/native/upload/../../etc/passwd", NativeRouteKind::not_found, ""},
      {"/native/upload//etc/passwd", NativeRouteKind::not_found, ""},
      {"/native/upload/%2e%2e%2fetc%2fpasswd", NativeRouteKind::not_found, ""},
      {"/native/upload/%30" + handle.substr(1), NativeRouteKind::not_found, ""},
      {"/native/upload/00112233445566778899AABBCCDDEEFF", NativeRouteKind::not_found, ""},
      {"/native/upload/" + handle.substr(2), NativeRouteKind::not_found, ""},
      {"/native/chosen", NativeRouteKind::chosen, ""},
      {"/native/notice", NativeRouteKind::notice, ""},
      {"/native/notice/" + handle, NativeRouteKind::not_found, ""},
      {"/native/clipboard", NativeRouteKind::clipboard, ""},
      {"/native/clipboard/", NativeRouteKind::not_found, ""},
      {"/native/upload", NativeRouteKind::upload, ""},
      {"/native/upload/" + handle, NativeRouteKind::upload_piece, handle},
      {"/native/seal/" + handle, NativeRouteKind::seal, handle},
      {"/native/open/" + handle, NativeRouteKind::open, handle},
      {"/native/job/" + handle, NativeRouteKind::job, handle},
      {"/native/job/" + handle + "/cancel", NativeRouteKind::job_cancel, handle},
      {"/native/job/" + handle + "/save", NativeRouteKind::job_save, handle},
      {"/native/job/" + handle + "/discard", NativeRouteKind::job_discard, handle},
      {"/native/seal", NativeRouteKind::not_found, ""},
      {"/native/job/", NativeRouteKind::not_found, ""},
      {"/native/job//cancel", NativeRouteKind::not_found, ""},
      {"/native/job/cancel", NativeRouteKind::not_found, ""},
      {"/native/job/" + handle + "/save/", NativeRouteKind::not_found, ""},
      {"/native/job/" + handle + "/remove", NativeRouteKind::not_found, ""},
      {"/native/job/" + handle + "/../" + handle, NativeRouteKind::not_found, ""},
  };
  for (const Case& c : cases) {
    const NativeRoute route = route_native_request(c.path);
    EXPECT_EQ(route.kind, c.kind) << c.path;
    EXPECT_EQ(route.handle, c.handle) << c.path;
  }
}

// The method depends on the kind alone, so asking for a job's state is a GET while its cancel,
// save and discard, which change something, are POSTs on longer paths.
TEST(NativeRoute, ReadsWithGetAndChangesOrSendsWithPost) {
  const std::string handle(kHandle);
  for (const std::string& path :
       std::vector<std::string>{"/native/offers", "/native/job/" + handle}) {
    EXPECT_EQ(route_method(route_native_request(path).kind), "GET") << path;
  }
  for (const std::string& path : std::vector<std::string>{
           "/native/chosen", "/native/notice", "/native/upload", "/native/upload/" + handle,
           "/native/seal/" + handle, "/native/open/" + handle, "/native/job/" + handle + "/cancel",
           "/native/job/" + handle + "/save", "/native/job/" + handle + "/discard"}) {
    EXPECT_EQ(route_method(route_native_request(path).kind), "POST") << path;
  }
}

}  // namespace
}  // namespace hc

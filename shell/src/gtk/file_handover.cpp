/*
 * Passes open descriptors from one process to another over the session bus. The receiving side
 * registers an object with a single method; the sending side splits its files into batches and
 * calls that method once for each, waiting for the reply before the next call. Descriptors travel
 * in a list beside the message, while the message's own handles are indexes into that list. The
 * receiver gathers them by sender until a call says no more follow, then passes the whole set on.
 */
#include "gtk/file_handover.h"

#include <gio/gunixfdlist.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/native/file_offer.h"

namespace hc {
namespace {

constexpr char kMethod[] = "Offer";
// The session bus refuses, and drops the connection of, a message with more descriptors than
// its default limit, 16: more files go in several calls, the last one saying it is the last.
constexpr std::size_t kDescriptorsPerCall = 16;

// The interface's name, under the application's own identifier.
std::string interface_name(GApplication* app) {
  return std::string(g_application_get_application_id(app)) + ".Files";
}

std::string interface_xml(GApplication* app) {
  // The two arguments form the type (ahb), which on_method_call unpacks and hand_over_files
  // builds; all three change together.
  return "<node><interface name='" + interface_name(app) + "'><method name='" + kMethod +
         "'><arg type='ah' name='files' direction='in'/><arg type='b' name='more' direction='in'/>"
         "</method></interface></node>";
}

// What the window does with the files handed over, and the files of each sender whose last call
// has not come yet.
struct Handovers {
  std::function<void(std::vector<Descriptor>)> take;
  // Keyed by the sender's bus name, so the batches of two starts running at once do not mix.
  std::map<std::string, std::vector<Descriptor>> pending;
};

void on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation,
                    gpointer handovers_data) {
  if (g_strcmp0(method, kMethod) != 0) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method);
    return;
  }
  GUnixFDList* list =
      g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
  auto& handovers = *static_cast<Handovers*>(handovers_data);
  const char* sender = g_dbus_method_invocation_get_sender(invocation);
  const std::string from = sender != nullptr ? sender : "";
  // The first call of a sender creates its empty entry; the reference stays good until the erase
  // below.
  std::vector<Descriptor>& handed = handovers.pending[from];
  GVariantIter* handles = nullptr;
  gboolean more = FALSE;
  g_variant_get(parameters, "(ahb)", &handles, &more);
  gint32 handle = 0;
  // Each handle is an index into the list, not a descriptor number: a batch of three carries 0, 1
  // and 2.
  while (g_variant_iter_next(handles, "h", &handle)) {
    // More than a start ever hands over are passed over, as is a handle that names nothing.
    if (list == nullptr || handle < 0 || handle >= g_unix_fd_list_get_length(list) ||
        handed.size() >= kMostOfferedItems) {
      continue;
    }
    // A duplicate of the sender's descriptor.
    const int fd = g_unix_fd_list_get(list, handle, nullptr);
    if (fd >= 0) handed.emplace_back(fd);
  }
  g_variant_iter_free(handles);
  if (more == FALSE) {
    // Moved out first, since the erase destroys the vector that handed refers to.
    std::vector<Descriptor> files = std::move(handed);
    handovers.pending.erase(from);
    handovers.take(std::move(files));
  }
  // Answered only after take has returned, so the waiting sender does not go on before then.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void delete_handovers(gpointer handovers) { delete static_cast<Handovers*>(handovers); }

}  // namespace

void accept_file_handovers(GApplication* app, std::function<void(std::vector<Descriptor>)> take) {
  GDBusConnection* connection = g_application_get_dbus_connection(app);
  if (connection == nullptr) return;
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml(app).c_str(), &error);
  static const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};
  const guint registered = g_dbus_connection_register_object(
      connection, g_application_get_dbus_object_path(app), node->interfaces[0], &vtable,
      new Handovers{std::move(take), {}}, delete_handovers, &error);
  g_dbus_node_info_unref(node);
  if (registered == 0) {
    const std::string message(error->message);
    g_error_free(error);
    throw std::runtime_error("cannot take files from later starts: " + message);
  }
}

void hand_over_files(GApplication* app, const std::vector<GivenFile>& files) {
  GError* error = nullptr;
  // With 40 files the calls carry 16, 16 and 8, and more is true, true, false. No files means no
  // call at all.
  for (std::size_t first = 0; first < files.size() && error == nullptr;
       first += kDescriptorsPerCall) {
    const std::size_t end = std::min(files.size(), first + kDescriptorsPerCall);
    std::unique_ptr<GUnixFDList, decltype(&g_object_unref)> list(g_unix_fd_list_new(),
                                                                 g_object_unref);
    GVariantBuilder handles;
    g_variant_builder_init(&handles, G_VARIANT_TYPE("ah"));
    for (std::size_t i = first; i < end; ++i) {
      // The list keeps a duplicate, so the caller's descriptor stays open and remains its own.
      const int index = g_unix_fd_list_append(list.get(), files[i].held.get(), &error);
      if (index < 0) break;
      g_variant_builder_add(&handles, "h", index);
    }
    if (error != nullptr) {
      // Only g_variant_new would have consumed the builder, so it is cleared here.
      g_variant_builder_clear(&handles);
      break;
    }
    const gboolean more = end < files.size() ? TRUE : FALSE;
    // The application identifier serves as the bus name, which the running window owns. The call
    // blocks until the reply, so batches arrive in order.
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        g_application_get_dbus_connection(app), g_application_get_application_id(app),
        g_application_get_dbus_object_path(app), interface_name(app).c_str(), kMethod,
        g_variant_new("(ahb)", &handles, more), G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NONE, -1,
        list.get(), nullptr, nullptr, &error);
    if (reply != nullptr) g_variant_unref(reply);
  }
  if (error == nullptr) return;
  const std::string message(error->message);
  g_error_free(error);
  throw std::runtime_error("cannot hand the files to the running window: " + message);
}

}  // namespace hc

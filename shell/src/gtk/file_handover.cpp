#include "gtk/file_handover.h"

#include <gio/gunixfdlist.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace hc {
namespace {

constexpr char kMethod[] = "Offer";

// The interface's name, under the application's own identifier.
std::string interface_name(GApplication* app) {
  return std::string(g_application_get_application_id(app)) + ".Files";
}

std::string interface_xml(GApplication* app) {
  return "<node><interface name='" + interface_name(app) + "'><method name='" + kMethod +
         "'><arg type='ah' name='files' direction='in'/></method></interface></node>";
}

using Take = std::function<void(std::vector<Descriptor>)>;

void on_method_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer take_data) {
  if (g_strcmp0(method, kMethod) != 0) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method);
    return;
  }
  GUnixFDList* list =
      g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(invocation));
  std::vector<Descriptor> handed;
  GVariantIter* handles = nullptr;
  g_variant_get(parameters, "(ah)", &handles);
  gint32 handle = 0;
  while (g_variant_iter_next(handles, "h", &handle)) {
    // A duplicate of the sender's descriptor; a handle that names none is passed over.
    const int fd = list != nullptr ? g_unix_fd_list_get(list, handle, nullptr) : -1;
    if (fd >= 0) handed.emplace_back(fd);
  }
  g_variant_iter_free(handles);
  (*static_cast<Take*>(take_data))(std::move(handed));
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void delete_take(gpointer take) { delete static_cast<Take*>(take); }

}  // namespace

void accept_file_handovers(GApplication* app, std::function<void(std::vector<Descriptor>)> take) {
  GDBusConnection* connection = g_application_get_dbus_connection(app);
  if (connection == nullptr) return;
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml(app).c_str(), &error);
  static const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};
  const guint registered = g_dbus_connection_register_object(
      connection, g_application_get_dbus_object_path(app), node->interfaces[0], &vtable,
      new Take(std::move(take)), delete_take, &error);
  g_dbus_node_info_unref(node);
  if (registered == 0) {
    const std::string message(error->message);
    g_error_free(error);
    throw std::runtime_error("cannot take files from later starts: " + message);
  }
}

void hand_over_files(GApplication* app, const std::vector<GivenFile>& files) {
  GError* error = nullptr;
  std::unique_ptr<GUnixFDList, decltype(&g_object_unref)> list(g_unix_fd_list_new(),
                                                               g_object_unref);
  GVariantBuilder handles;
  g_variant_builder_init(&handles, G_VARIANT_TYPE("ah"));
  for (const GivenFile& file : files) {
    const int index = g_unix_fd_list_append(list.get(), file.held.get(), &error);
    if (index < 0) break;
    g_variant_builder_add(&handles, "h", index);
  }
  GVariant* reply = nullptr;
  if (error == nullptr) {
    reply = g_dbus_connection_call_with_unix_fd_list_sync(
        g_application_get_dbus_connection(app), g_application_get_application_id(app),
        g_application_get_dbus_object_path(app), interface_name(app).c_str(), kMethod,
        g_variant_new("(ah)", &handles), G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NONE, -1,
        list.get(), nullptr, nullptr, &error);
  } else {
    g_variant_builder_clear(&handles);
  }
  if (reply != nullptr) {
    g_variant_unref(reply);
    return;
  }
  const std::string message(error->message);
  g_error_free(error);
  throw std::runtime_error("cannot hand the files to the running window: " + message);
}

}  // namespace hc

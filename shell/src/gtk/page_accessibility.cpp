#include "gtk/page_accessibility.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/page_accessibility.h"

namespace hc {
namespace {

// Where WebKit's web process registers its accessible objects; the root is the one object that
// is an AT-SPI socket, which a parent embeds.
constexpr char kPageObjects[] = "/org/a11y/webkit/accessible";
constexpr char kSocket[] = "org.a11y.atspi.Socket";
constexpr char kRegistry[] = "org.a11y.atspi.Registry";
constexpr char kRegistryRoot[] = "/org/a11y/atspi/accessible/root";

struct Linker {
  WebKitWebView* view = nullptr;
  std::string application_id;
  GDBusConnection* bus = nullptr;  // the accessibility bus, once reached
  bool connecting = false;
  std::set<std::string> linked;  // web processes already given to the registry
};

// One page process being looked through for its root.
struct Search {
  Linker* linker;
  std::string process;
  std::vector<std::string> objects;  // paths still to look at, the next one last
};

// Each step of the chain below ends quietly on an error: a desktop without an accessibility bus
// or registry has nobody to read the page.
GVariant* finish_call(GObject* source, GAsyncResult* result) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (error != nullptr) {
    g_debug("page accessibility: %s", error->message);
    g_error_free(error);
  }
  return reply;
}

void introspect(GDBusConnection* bus, const std::string& process, const std::string& path,
                GAsyncReadyCallback done, gpointer data) {
  g_dbus_connection_call(bus, process.c_str(), path.c_str(), "org.freedesktop.DBus.Introspectable",
                         "Introspect", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, done, data);
}

GDBusNodeInfo* node_of(GVariant* reply) {
  const char* xml = nullptr;
  g_variant_get(reply, "(&s)", &xml);
  return g_dbus_node_info_new_for_xml(xml, nullptr);
}

// Whether WebKit has hung the page's tree under the view itself, through GTK's AT-SPI socket (GTK
// 4.14 and later, where WebKit was built with it): linked as well, the page would be listed twice.
// Where the view has no socket by the time the page's tree is found, nothing will read the page
// unless it is linked.
bool view_holds_page_tree([[maybe_unused]] WebKitWebView* view) {
#if GTK_CHECK_VERSION(4, 10, 0)
  // Built against GTK 4.10 or later, the program needs it to run: the guard for GTK 4.8 is moot.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const GType socket = g_type_from_name("GtkAtSpiSocket");
  if (socket == 0) return false;
  GtkAccessible* child = gtk_accessible_get_first_accessible_child(GTK_ACCESSIBLE(view));
  while (child != nullptr) {
    const bool found = g_type_is_a(G_OBJECT_TYPE(child), socket);
    GtkAccessible* next = found ? nullptr : gtk_accessible_get_next_accessible_sibling(child);
    g_object_unref(child);
    if (found) return true;
    child = next;
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
#endif
  return false;
}

void on_embedded(GObject* source, GAsyncResult* result, gpointer) {
  if (GVariant* reply = finish_call(source, result)) g_variant_unref(reply);
}

void look_at_next_object(Search* search);

void on_object(GObject* source, GAsyncResult* result, gpointer data) {
  auto* search = static_cast<Search*>(data);
  GVariant* reply = finish_call(source, result);
  GDBusNodeInfo* node = reply != nullptr ? node_of(reply) : nullptr;
  const bool root = node != nullptr && g_dbus_node_info_lookup_interface(node, kSocket) != nullptr;
  if (node != nullptr) g_dbus_node_info_unref(node);
  if (reply != nullptr) g_variant_unref(reply);
  if (!root) {
    search->objects.pop_back();
    look_at_next_object(search);
    return;
  }
  if (!view_holds_page_tree(search->linker->view)) {
    g_dbus_connection_call(
        search->linker->bus, kRegistry, kRegistryRoot, kSocket, "Embed",
        g_variant_new("((so))", search->process.c_str(), search->objects.back().c_str()), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_embedded, nullptr);
  }
  search->linker->linked.insert(search->process);
  delete search;
}

void look_at_next_object(Search* search) {
  if (search->objects.empty()) {
    delete search;
    return;
  }
  introspect(search->linker->bus, search->process, search->objects.back(), on_object, search);
}

void on_page_objects(GObject* source, GAsyncResult* result, gpointer data) {
  auto* search = static_cast<Search*>(data);
  if (GVariant* reply = finish_call(source, result)) {
    if (GDBusNodeInfo* node = node_of(reply)) {
      for (GDBusNodeInfo** child = node->nodes; child != nullptr && *child != nullptr; ++child) {
        search->objects.push_back(std::string(kPageObjects) + "/" + (*child)->path);
      }
      g_dbus_node_info_unref(node);
    }
    g_variant_unref(reply);
  }
  look_at_next_object(search);
}

void on_names(GObject* source, GAsyncResult* result, gpointer data) {
  auto* linker = static_cast<Linker*>(data);
  GVariant* reply = finish_call(source, result);
  if (reply == nullptr) return;
  GVariantIter* names = nullptr;
  const char* name = nullptr;
  g_variant_get(reply, "(as)", &names);
  while (g_variant_iter_next(names, "&s", &name)) {
    if (!is_page_process_name(name, linker->application_id) || linker->linked.contains(name)) {
      continue;
    }
    auto* search = new Search{linker, name, {}};
    introspect(linker->bus, search->process, kPageObjects, on_page_objects, search);
  }
  g_variant_iter_free(names);
  g_variant_unref(reply);
}

void link_page_processes(Linker* linker) {
  g_dbus_connection_call(linker->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "ListNames", nullptr, G_VARIANT_TYPE("(as)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_names, linker);
}

void on_connected(GObject*, GAsyncResult* result, gpointer data) {
  auto* linker = static_cast<Linker*>(data);
  linker->connecting = false;
  GError* error = nullptr;
  linker->bus = g_dbus_connection_new_for_address_finish(result, &error);
  if (error != nullptr) {
    g_debug("page accessibility: %s", error->message);
    g_error_free(error);
    return;
  }
  link_page_processes(linker);
}

void on_address(GObject* source, GAsyncResult* result, gpointer data) {
  auto* linker = static_cast<Linker*>(data);
  GVariant* reply = finish_call(source, result);
  if (reply == nullptr) {
    linker->connecting = false;
    return;
  }
  const char* address = nullptr;
  g_variant_get(reply, "(&s)", &address);
  g_dbus_connection_new_for_address(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, on_connected, linker);
  g_variant_unref(reply);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* linker = static_cast<Linker*>(data);
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (linker->bus != nullptr) {
    link_page_processes(linker);
    return;
  }
  if (linker->connecting) return;
  GDBusConnection* session = g_application_get_dbus_connection(g_application_get_default());
  if (session == nullptr) return;
  linker->connecting = true;
  // The desktop's accessibility bus is its own bus; the session bus tells where it is.
  g_dbus_connection_call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                         nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         on_address, linker);
}

}  // namespace

void expose_page_accessibility(WebKitWebView* view) {
  const char* id = g_application_get_application_id(g_application_get_default());
  if (id == nullptr) return;
  // The window lives as long as the program, and so does what links its pages.
  static Linker linker;
  linker.view = view;
  linker.application_id = id;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &linker);
}

}  // namespace hc

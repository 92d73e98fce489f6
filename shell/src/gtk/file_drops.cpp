/*
 * Turns file drags over the web view into events for the page and offers the dropped files to it.
 * Enter, leave and drop handlers share one heap-allocated state, whose flag pairs each announced
 * enter with a single leave. A drop first ends the hover, then hands over the names it carried.
 */
#include "gtk/file_drops.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "gtk/file_pinning.h"

namespace hc {
namespace {

struct DropSite {
  NativeFiles* files;
  bool inside = false;  // between the announced enter and its leave
};

void delete_site(gpointer site, GClosure*) { delete static_cast<DropSite*>(site); }

// Does nothing unless an enter was announced, so a leave signal that comes after a drop pushes no
// second event.
void announce_leave(DropSite& site) {
  if (!site.inside) return;
  site.inside = false;
  site.files->offers.push(drop_leave_event());
}

GdkDragAction on_enter(GtkDropTarget*, double, double, gpointer site_data) {
  auto* site = static_cast<DropSite*>(site_data);
  if (!site->inside) {
    site->inside = true;
    site->files->offers.push(drop_enter_event());
  }
  return GDK_ACTION_COPY;
}

void on_leave(GtkDropTarget*, gpointer site) { announce_leave(*static_cast<DropSite*>(site)); }

gboolean on_drop(GtkDropTarget*, const GValue* value, double, double, gpointer site_data) {
  auto* site = static_cast<DropSite*>(site_data);
  announce_leave(*site);
  GSList* dropped = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(value)));
  std::vector<Offered> given;
  for (GSList* item = dropped; item != nullptr; item = item->next) {
    given.emplace_back(given_name(G_FILE(item->data)));
  }
  // Only the list's nodes are freed; the files still belong to the drop's value.
  g_slist_free(dropped);
  // An empty list declines the drop, though the leave has already been announced.
  if (given.empty()) return FALSE;
  offer_files(*site->files, std::move(given), FileArrival::drop);
  return TRUE;
}

}  // namespace

void accept_file_drops(WebKitWebView* view, NativeFiles& files) {
  GtkDropTarget* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
  // Ahead of the web view's own drop handling, which would type a dropped file's path into the
  // text field under the pointer; a drop taken here goes no further.
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
  auto* site = new DropSite{&files};
  g_signal_connect(target, "enter", G_CALLBACK(on_enter), site);
  g_signal_connect(target, "leave", G_CALLBACK(on_leave), site);
  // The drop handler's closure owns the site and deletes it when disconnected; the other two
  // handlers only borrow it, so this one must not be disconnected before them.
  g_signal_connect_data(target, "drop", G_CALLBACK(on_drop), site, delete_site,
                        static_cast<GConnectFlags>(0));
  gtk_widget_add_controller(GTK_WIDGET(view), GTK_EVENT_CONTROLLER(target));
}

}  // namespace hc

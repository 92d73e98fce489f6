/*
 * Watches the key presses, button presses and page loads of a web view and feeds them to one
 * InputOrder per view. Keys are only noted; a press makes that object produce a script call, which
 * is run in the page. A newly committed page is reported to it too.
 */
#include "gtk/input_order.h"

#include <string>

#include "core/input_order.h"

namespace hc {
namespace {

InputOrder& order_of(gpointer data) { return *static_cast<InputOrder*>(data); }

// Both controllers run in the capture phase, before WebKit's own, and let every event through.
gboolean on_key_pressed(GtkEventControllerKey* keys, guint, guint keycode, GdkModifierType,
                        gpointer data) {
  order_of(data).key_pressed(
      gtk_event_controller_get_current_event_time(GTK_EVENT_CONTROLLER(keys)), keycode);
  return FALSE;
}

void on_pressed(GtkGestureClick* gesture, int, double x, double y, gpointer data) {
  auto* view = WEBKIT_WEB_VIEW(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture)));
  // GTK reports the press in widget pixels, which the zoom level has enlarged: at zoom 2, a press
  // at x 300 is the page's 150.
  const double zoom = webkit_web_view_get_zoom_level(view);
  // Sent at once, so it reaches the page ahead of the press, which WebKit queues.
  const std::string call = order_of(data).press_call(x / zoom, y / zoom);
  webkit_web_view_evaluate_javascript(view, call.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) order_of(data).page_loaded();
}

void free_order(gpointer data) { delete static_cast<InputOrder*>(data); }

}  // namespace

void keep_input_in_order(WebKitWebView* view) {
  auto* order = new InputOrder;
  // The view owns the object and frees it at its own end, so the handlers below can hold a bare
  // pointer to it.
  g_object_set_data_full(G_OBJECT(view), "hc-input-order", order, free_order);

  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key_pressed), order);
  gtk_widget_add_controller(GTK_WIDGET(view), keys);

  GtkGesture* presses = gtk_gesture_click_new();
  // Button 0 stands for any button; the gesture's default is the primary one alone.
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(presses), 0);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(presses), GTK_PHASE_CAPTURE);
  g_signal_connect(presses, "pressed", G_CALLBACK(on_pressed), order);
  gtk_widget_add_controller(GTK_WIDGET(view), GTK_EVENT_CONTROLLER(presses));

  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), order);
}

}  // namespace hc

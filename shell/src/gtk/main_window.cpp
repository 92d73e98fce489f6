/*
 * Builds the application's window around a single web view and decides what that view may load.
 * open_main_window sets up the window and its actions, creates the view with its handlers, gives
 * both their ground colour, shows the window and starts the page load last. After that, control
 * comes back through callbacks: window actions act on the window or its child view, policy
 * decisions let an address through, turn it into a download or drop it, and a dead content process
 * leads to a reload.
 */
#include "gtk/main_window.h"

#include <string>
#include <string_view>

#include "core/app_origin.h"
#include "core/navigation_rule.h"
#include "gtk/automation.h"
#include "gtk/close_guard.h"
#include "gtk/context_menu.h"
#include "gtk/file_chooser.h"
#include "gtk/file_drops.h"
#include "gtk/input_order.h"
#include "gtk/page_accessibility.h"
#include "gtk/rendering_probe.h"
#include "gtk/window_icon_texture.h"

namespace hc {
namespace {

GtkWindow* window_of(gpointer window) { return GTK_WINDOW(window); }

// Relies on the web view being the window's direct child, as open_main_window sets it.
WebKitWebView* web_view_of(gpointer window) {
  return WEBKIT_WEB_VIEW(gtk_window_get_child(window_of(window)));
}

// Goes through the window's close request, so a handler of that signal can still keep the window
// open.
void close_window(GSimpleAction*, GVariant*, gpointer window) {
  gtk_window_close(window_of(window));
}

void minimize(GSimpleAction*, GVariant*, gpointer window) {
  gtk_window_minimize(window_of(window));
}

void zoom(GSimpleAction*, GVariant*, gpointer window) {
  if (gtk_window_is_maximized(window_of(window))) {
    gtk_window_unmaximize(window_of(window));
  } else {
    gtk_window_maximize(window_of(window));
  }
}

void toggle_full_screen(GSimpleAction*, GVariant*, gpointer window) {
  if (gtk_window_is_fullscreen(window_of(window))) {
    gtk_window_unfullscreen(window_of(window));
  } else {
    gtk_window_fullscreen(window_of(window));
  }
}

// The Edit items act on the page's focused text through the web view's editing commands.
template <const char* command>
void edit(GSimpleAction*, GVariant*, gpointer window) {
  webkit_web_view_execute_editing_command(web_view_of(window), command);
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;

void add_window_actions(GtkWindow* window) {
  // The null parameter type and state make each action a plain stateless one. On an application
  // window they are reached with the prefix win, as in win.close.
  const GActionEntry actions[] = {
      {"close", close_window, nullptr, nullptr, nullptr, {}},
      {"minimize", minimize, nullptr, nullptr, nullptr, {}},
      {"zoom", zoom, nullptr, nullptr, nullptr, {}},
      {"toggle-full-screen", toggle_full_screen, nullptr, nullptr, nullptr, {}},
      {"undo", edit<kUndo>, nullptr, nullptr, nullptr, {}},
      {"redo", edit<kRedo>, nullptr, nullptr, nullptr, {}},
      {"cut", edit<kCut>, nullptr, nullptr, nullptr, {}},
      {"copy", edit<kCopy>, nullptr, nullptr, nullptr, {}},
      {"paste", edit<kPaste>, nullptr, nullptr, nullptr, {}},
      {"select-all", edit<kSelectAll>, nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(window), actions, G_N_ELEMENTS(actions), window);
}

std::string page_address(const MainWindowSettings& settings) {
  return std::string(kOrigin) + "/" + std::string(settings.page);
}

// The page starts afresh in the same window when its content process dies, which is mostly the
// system ending it for lack of memory; the address tells the new page to say so.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer settings) {
  // The process was ended through WebKit's own API, on purpose, so the page is not started again.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const std::string page =
      page_address(*static_cast<const MainWindowSettings*>(settings)) + "?restarted";
  webkit_web_view_load_uri(view, page.c_str());
}

// Fits only the two action decisions; a response decision has another type. The string belongs to
// the request, so it is not to be freed or kept beyond the decision.
const char* request_uri(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// The window shows the application's own pages and nothing else: no new windows, no other
// place, and the page's data (a restored file followed as a link) is saved, never displayed.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  // TRUE means the decision was made here; FALSE leaves it to WebKit, which then goes ahead with
  // the load. Cases that break out reach the ignore at the end.
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      const Navigation navigation = judge_navigation(request_uri(decision));
      report_navigation(navigation, request_uri(decision));
      switch (navigation) {
        case Navigation::open:
          return FALSE;
        case Navigation::download:
          webkit_policy_decision_download(decision);
          return TRUE;
        case Navigation::refuse:
          break;
      }
      // The break above leaves only the inner switch; without this one a refusal would run on into
      // the new-window case.
      break;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // Refused whatever the address, so judge_navigation is not asked.
      report_navigation(Navigation::refuse, request_uri(decision));
      break;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
      // An address let through above can still turn into a download here, once its MIME type is
      // known.
      if (may_display(webkit_uri_response_get_uri(response),
                      webkit_uri_response_get_mime_type(response))) {
        return FALSE;
      }
      webkit_policy_decision_download(decision);
      return TRUE;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

WebKitWebView* create_web_view(const ApplicationContext& context, WebKitNetworkSession* session,
                               NativeFiles& files) {
  const WebViewSettings& settings = context.web_view;
  WebKitSettings* web_settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(web_settings, settings.script);
  webkit_settings_set_enable_developer_extras(web_settings, settings.developer_tools);
  // Compositing through a software rasterizer makes the first frame several times slower than
  // drawing the page without it. The window is not yet realized, so its own drawing follows too.
  const WebKitHardwareAccelerationPolicy rendering = prepare_rendering(gdk_display_get_default());
  webkit_settings_set_hardware_acceleration_policy(web_settings, rendering);
  // The session and the automation flag can be set only at construction, hence g_object_new with
  // properties.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "network-session", session, "settings", web_settings,
      "is-controlled-by-automation", allow_automation(webkit_web_context_get_default()), nullptr));
  g_object_unref(web_settings);
  fit_page_to_rendering(view, rendering);
  // The handler keeps a pointer into context, not a copy, so context has to outlive the view.
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   const_cast<MainWindowSettings*>(&context.main_window));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  offer_editing_menu_only(view);
  use_system_file_chooser(view, files);
  accept_file_drops(view, files);
  keep_input_in_order(view);
  expose_page_accessibility(view);
  // answer_native_request answers not found to every view but this one, so this is set before the
  // page is loaded.
  files.view = view;
  hand_view_to_automation(view);
  return view;
}

// The window and the web view show the page's own dark ground from their first frame, instead of
// white until the page has painted.
void show_ground(GtkWindow* window, WebKitWebView* view, std::string_view label,
                 std::string_view ground) {
  const std::string colour(ground);
  GdkRGBA rgba;
  // An unreadable colour leaves both window and view at their defaults, and no style sheet is
  // added.
  if (!gdk_rgba_parse(&rgba, colour.c_str())) return;
  webkit_web_view_set_background_color(view, &rgba);
  GtkCssProvider* provider = gtk_css_provider_new();
  // By the window's name: the dialogs over it keep the desktop's look.
  const std::string css = "window#" + std::string(label) + " { background-color: " + colour + "; }";
  gtk_css_provider_load_from_data(provider, css.c_str(), -1);
  // The provider applies to the whole display, so the selector alone limits it to this window; the
  // display keeps its own reference.
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window)),
                                             GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace

WebKitWebView* open_main_window(GtkApplication* app, const ApplicationContext& context,
                                WebKitNetworkSession* session, NativeFiles& files) {
  const MainWindowSettings& settings = context.main_window;
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app));
  // The name that show_ground's selector matches.
  gtk_widget_set_name(GTK_WIDGET(window), std::string(settings.label).c_str());
  gtk_window_set_title(window, std::string(settings.title).c_str());
  gtk_window_set_default_size(window, settings.content_width, settings.content_height);
  gtk_window_set_resizable(window, settings.resizable);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);
  show_window_icon(window, context.icon);
  add_window_actions(window);

  WebKitWebView* view = create_web_view(context, session, files);
  show_ground(window, view, settings.label, settings.ground);
  ask_before_losing_results(window, files);
  gtk_window_set_child(window, GTK_WIDGET(view));
  // Set before the window is presented, so that it first appears in that state.
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.full_screen) gtk_window_fullscreen(window);
  gtk_window_present(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));

  // Loaded last, when the policy handler is connected and files.view is set, so the first requests
  // are already judged and answered.
  webkit_web_view_load_uri(view, page_address(settings).c_str());
  // The window owns the view; the caller gets no reference of its own.
  return view;
}

}  // namespace hc

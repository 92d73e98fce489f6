#include "gtk/shell_application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <csignal>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gtk/app_menu.h"
#include "gtk/downloads.h"
#include "gtk/file_handover.h"
#include "gtk/file_pinning.h"
#include "gtk/main_window.h"
#include "gtk/origin_scheme.h"

namespace hc {
namespace {

struct ShellState {
  const ApplicationContext* context;
  WebKitNetworkSession* session = nullptr;
  NativeFiles files;
};

// Site data lives in the user's data directory, so local storage survives a restart.
WebKitNetworkSession* persistent_session(const ApplicationIdentity& identity) {
  const std::string name(identity.identifier);
  char* data = g_build_filename(g_get_user_data_dir(), name.c_str(), nullptr);
  char* cache = g_build_filename(g_get_user_cache_dir(), name.c_str(), nullptr);
  WebKitNetworkSession* session = webkit_network_session_new(data, cache);
  g_free(data);
  g_free(cache);
  return session;
}

void on_startup(GtkApplication* app, ShellState* state) {
  install_app_menu(app, *state->context);
  // The file dialog would list every chosen file in the desktop's recently-used files, a record
  // of what was encrypted and decrypted that outlives the window.
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
}

// One window for the life of the process: opened the first time, brought up every other time.
void show_window(GtkApplication* app, ShellState* state) {
  if (state->session != nullptr) {
    gtk_window_present(GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(state->files.view))));
    return;
  }
  // Before the page can start a save of its own.
  remove_stale_saves();
  serve_app_origin(webkit_web_context_get_default(), state->context->assets, state->files);
  state->session = persistent_session(state->context->identity);
  // The view's own session: WebKit gives a view that its WebDriver drives an ephemeral one.
  save_downloads(webkit_web_view_get_network_session(
      open_main_window(app, *state->context, state->session, state->files)));
}

void on_activate(GtkApplication* app, ShellState* state) { show_window(app, state); }

// Files and folders opened from the desktop by name, through the session bus; all offered to the
// page together. A later start of the program hands over the files it opened instead.
void on_open(GtkApplication* app, GFile** files, int count, const char*, ShellState* state) {
  show_window(app, state);
  std::vector<Offered> given;
  given.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) given.emplace_back(given_name(files[i]));
  offer_files(state->files, std::move(given), FileArrival::open);
}

// Files and folders that this start or a later one opened, offered to the page together.
void offer_opened(GtkApplication* app, ShellState* state, std::vector<Descriptor> opened) {
  show_window(app, state);
  offer_files(state->files,
              {std::make_move_iterator(opened.begin()), std::make_move_iterator(opened.end())},
              FileArrival::open);
}

// The command line was read before GApplication ran, so it has nothing left to act on.
int on_handle_local_options(GApplication*, GVariantDict*, gpointer) { return 0; }

// One instance a user session, through the session bus; where none can be reached, the window
// still opens as an instance of its own.
void register_application(GApplication* app) {
  GError* error = nullptr;
  if (g_application_register(app, nullptr, &error)) return;
  g_clear_error(&error);
  g_application_set_flags(
      app, static_cast<GApplicationFlags>(G_APPLICATION_NON_UNIQUE | G_APPLICATION_HANDLES_OPEN));
  if (!g_application_register(app, nullptr, &error)) {
    const std::string message(error->message);
    g_error_free(error);
    throw std::runtime_error("cannot register the application: " + message);
  }
}

// Offers `files` in the window, or just brings it up: in this process, or in the first one, which
// takes the files as this process opened them.
void open_or_activate(GtkApplication* app, ShellState* state, std::vector<GivenFile> files) {
  if (g_application_get_is_remote(G_APPLICATION(app))) {
    if (!files.empty()) hand_over_files(G_APPLICATION(app), files);
    g_application_activate(G_APPLICATION(app));
    return;
  }
  accept_file_handovers(G_APPLICATION(app), [app, state](std::vector<Descriptor> handed) {
    offer_opened(app, state, std::move(handed));
  });
  if (files.empty()) {
    g_application_activate(G_APPLICATION(app));
    return;
  }
  std::vector<Descriptor> opened;
  opened.reserve(files.size());
  for (GivenFile& file : files) opened.push_back(std::move(file.held));
  offer_opened(app, state, std::move(opened));
}

// A quit in the middle of a save or of file work must not leave a cut-off file, nor a result
// nobody asked to save; nor a copied secret on the clipboard.
void on_shutdown(GtkApplication*, ShellState* state) {
  cancel_running_saves();
  state->files.work.drop_all();
  state->files.clipboard.clear();
}

// The desktop session ends its programs with SIGTERM or SIGHUP: a quit like any other, so the
// saves still running are cleaned up too.
gboolean on_end_signal(gpointer app) {
  g_application_quit(G_APPLICATION(app));
  return G_SOURCE_CONTINUE;
}

}  // namespace

void run_shell(const ApplicationContext& context, std::vector<GivenFile> files) {
  const std::string identifier(context.identity.identifier);
  if (!g_application_id_is_valid(identifier.c_str())) {
    throw std::runtime_error("invalid application identifier " + identifier);
  }
  if (!gtk_init_check()) throw std::runtime_error("cannot open a display");
  g_set_application_name(std::string(context.identity.product_name).c_str());

  ShellState state{&context, nullptr, {}};
  GtkApplication* app = gtk_application_new(identifier.c_str(), G_APPLICATION_HANDLES_OPEN);
  g_signal_connect(app, "startup", G_CALLBACK(on_startup), &state);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &state);
  g_signal_connect(app, "open", G_CALLBACK(on_open), &state);
  g_signal_connect(app, "handle-local-options", G_CALLBACK(on_handle_local_options), nullptr);
  g_signal_connect(app, "shutdown", G_CALLBACK(on_shutdown), &state);
  const guint end_sources[] = {g_unix_signal_add(SIGTERM, on_end_signal, app),
                               g_unix_signal_add(SIGHUP, on_end_signal, app)};
  register_application(G_APPLICATION(app));
  open_or_activate(app, &state, std::move(files));
  // Arguments are not GApplication's to read, so it gets none. A later start has handed its
  // files to the first one by now and ends here; the first runs until its window closes.
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  for (guint source : end_sources) g_source_remove(source);
  g_object_unref(app);
  if (state.session != nullptr) g_object_unref(state.session);
  if (status != 0) {
    throw std::runtime_error("the event loop ended with status " + std::to_string(status));
  }
}

}  // namespace hc

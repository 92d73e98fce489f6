/*
 * Builds the menu bar, the application actions behind it and the keyboard shortcuts from one set
 * of tables. An item names its action with a scope: "app." items reach the actions added here,
 * "win." items are looked up on the window. The context is handed to the action handlers as a bare
 * pointer and read when the About panel opens, so it must outlive those actions.
 */
#include "gtk/app_menu.h"

#include <string>
#include <vector>

namespace hc {
namespace {

// The label is an owned string because some are put together from the product name at run time;
// the other two point to string literals and are not freed.
struct MenuItem {
  std::string label;
  const char* action;
  const char* accelerator;  // nullptr for none
};

using Section = std::vector<MenuItem>;
using Menu = std::vector<Section>;

// The handlers receive the context or nothing as their data, so they find the application through
// the process-wide default.
GtkApplication* this_application() { return GTK_APPLICATION(g_application_get_default()); }

// Returns a reference the caller must release. Appending a section or submenu makes the parent
// take its own reference, which is why the local one is dropped right after.
GMenu* build_menu(const Menu& sections) {
  GMenu* menu = g_menu_new();
  for (const Section& section : sections) {
    GMenu* part = g_menu_new();
    for (const MenuItem& item : section) g_menu_append(part, item.label.c_str(), item.action);
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(part));
    g_object_unref(part);
  }
  return menu;
}

void add_submenu(GMenu* bar, const char* title, const Menu& sections) {
  GMenu* menu = build_menu(sections);
  g_menu_append_submenu(bar, title, G_MENU_MODEL(menu));
  g_object_unref(menu);
}

void set_accelerators(GtkApplication* app, const Menu& sections) {
  for (const Section& section : sections) {
    for (const MenuItem& item : section) {
      if (item.accelerator == nullptr) continue;
      // GTK expects a null-terminated list, and it replaces the action's earlier shortcuts.
      // "win.close" stands in two menus with the same key, so setting it twice changes nothing;
      // different keys would leave only the later one.
      const char* accelerators[] = {item.accelerator, nullptr};
      gtk_application_set_accels_for_action(app, item.action, accelerators);
    }
  }
}

void show_about(GSimpleAction*, GVariant*, gpointer data) {
  const auto* context = static_cast<const ApplicationContext*>(data);
  GtkWidget* about = gtk_about_dialog_new();
  GtkAboutDialog* dialog = GTK_ABOUT_DIALOG(about);
  gtk_about_dialog_set_program_name(dialog, std::string(context->identity.product_name).c_str());
  gtk_about_dialog_set_version(dialog, std::string(context->identity.version).c_str());
  // The largest icon, scaled down by the panel: the window icon would be scaled up, blurred.
  GBytes* png = g_bytes_new_static(context->logo.data(), context->logo.size());
  // A PNG that cannot be decoded gives null, and the panel opens without this logo.
  if (GdkTexture* logo = gdk_texture_new_from_bytes(png, nullptr)) {
    gtk_about_dialog_set_logo(dialog, GDK_PAINTABLE(logo));
    g_object_unref(logo);
  }
  g_bytes_unref(png);
  // There may be no active window; the panel then opens without a parent.
  if (GtkWindow* parent = gtk_application_get_active_window(this_application())) {
    gtk_window_set_transient_for(GTK_WINDOW(about), parent);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(about), TRUE);
  }
  gtk_window_set_modal(GTK_WINDOW(about), TRUE);
  gtk_window_present(GTK_WINDOW(about));
}

void hide_windows(GSimpleAction*, GVariant*, gpointer) {
  for (GList* window = gtk_application_get_windows(this_application()); window != nullptr;
       window = window->next) {
    gtk_window_minimize(GTK_WINDOW(window->data));
  }
}

// Through each window's close, which asks before a result nobody saved is lost; the application
// ends with its last window.
void quit(GSimpleAction*, GVariant*, gpointer) {
  // Closing a window can remove it from the application's own list during the walk, so a copy is
  // walked. Freeing the copy releases its links, not the windows.
  GList* windows = g_list_copy(gtk_application_get_windows(this_application()));
  for (GList* window = windows; window != nullptr; window = window->next) {
    gtk_window_close(GTK_WINDOW(window->data));
  }
  g_list_free(windows);
}

}  // namespace

void install_app_menu(GtkApplication* app, const ApplicationContext& context) {
  const GActionEntry actions[] = {
      {"about", show_about, nullptr, nullptr, nullptr, {}},
      {"hide", hide_windows, nullptr, nullptr, nullptr, {}},
      {"quit", quit, nullptr, nullptr, nullptr, {}},
  };
  // The cast only fits the untyped data parameter; show_about turns it back into a const pointer
  // and writes nothing through it.
  g_action_map_add_action_entries(G_ACTION_MAP(app), actions, G_N_ELEMENTS(actions),
                                  const_cast<ApplicationContext*>(&context));

  const std::string name(context.identity.product_name);
  const Menu application = {
      {{"About " + name, "app.about", nullptr}},
      {{"Hide " + name, "app.hide", "<Control>h"}},
      {{"Quit " + name, "app.quit", "<Control>q"}},
  };
  const Menu file = {{{"Close Window", "win.close", "<Control>w"}}};
  const Menu edit = {
      {{"Undo", "win.undo", "<Control>z"}, {"Redo", "win.redo", "<Shift><Control>z"}},
      {{"Cut", "win.cut", "<Control>x"},
       {"Copy", "win.copy", "<Control>c"},
       {"Paste", "win.paste", "<Control>v"},
       {"Select All", "win.select-all", "<Control>a"}},
  };
  const Menu view = {{{"Toggle Full Screen", "win.toggle-full-screen", "F11"}}};
  const Menu window = {
      {{"Minimize", "win.minimize", "<Control>m"}, {"Zoom", "win.zoom", nullptr}},
      {{"Close Window", "win.close", "<Control>w"}},
  };

  GMenu* bar = g_menu_new();
  add_submenu(bar, name.c_str(), application);
  add_submenu(bar, "File", file);
  add_submenu(bar, "Edit", edit);
  add_submenu(bar, "View", view);
  add_submenu(bar, "Window", window);
  add_submenu(bar, "Help", {});
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  g_object_unref(bar);

  // Pointers, because a braced list of the menus themselves would copy each one with its strings.
  for (const Menu* menu : {&application, &file, &edit, &view, &window}) {
    set_accelerators(app, *menu);
  }
}

}  // namespace hc

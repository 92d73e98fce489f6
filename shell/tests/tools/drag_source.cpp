// A window from another program that files can be dragged out of, all together as from a file
// manager: the window tests drag from it onto the application with the pointer.
#include <gtk/gtk.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: hc-drag-source FILE...\n";
    return 2;
  }
  gtk_init();
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "Drag Source");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 240);

  GSList* list = nullptr;
  for (int i = argc - 1; i >= 1; --i)
    list = g_slist_prepend(list, g_file_new_for_commandline_arg(argv[i]));
  GdkFileList* files = gdk_file_list_new_from_list(list);
  GdkContentProvider* content = gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, files);
  g_boxed_free(GDK_TYPE_FILE_LIST, files);
  g_slist_free_full(list, g_object_unref);

  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_content(source, content);
  gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
  g_object_unref(content);
  GtkWidget* label = gtk_label_new(argv[1]);
  gtk_widget_add_controller(label, GTK_EVENT_CONTROLLER(source));
  gtk_window_set_child(GTK_WINDOW(window), label);
  gtk_window_present(GTK_WINDOW(window));

  // Until the test ends it or its window is closed.
  while (g_list_model_get_n_items(gtk_window_get_toplevels()) > 0) {
    g_main_context_iteration(nullptr, TRUE);
  }
  return 0;
}

/*
 * Filters the web engine's context menu in place just before it shows, keeping the stock editing
 * actions listed here and the separators between them. One signal handler does it all in a single
 * pass, reports how many items remain, and suppresses the menu when none do. No state outlives a
 * call.
 */
#include "gtk/context_menu.h"

#include <algorithm>
#include <array>

#include "gtk/automation.h"

namespace hc {
namespace {

// What a text field's menu offers; a reload, say, would throw away every result in memory.
constexpr std::array kEditingActions = {
    WEBKIT_CONTEXT_MENU_ACTION_CUT,
    WEBKIT_CONTEXT_MENU_ACTION_COPY,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
    WEBKIT_CONTEXT_MENU_ACTION_DELETE,
    WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
    WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
    WEBKIT_CONTEXT_MENU_ACTION_UNICODE,
    WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
    WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS,
    WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND,
    WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
    WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
    WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR,
};

bool is_editing_item(WebKitContextMenuItem* item) {
  return std::ranges::find(kEditingActions, webkit_context_menu_item_get_stock_action(item)) !=
         kEditingActions.end();
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  // Separators stay only between two kept items.
  bool separator_due = false;
  // The index advances only past a kept item, since a removal moves the next one into the same
  // position. Reload, separator, Cut, separator, Back ends as Cut alone: the first separator goes
  // at index 0, the last one below.
  for (guint index = 0; index < webkit_context_menu_get_n_items(menu);) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, index);
    const bool separator = webkit_context_menu_item_is_separator(item);
    if (separator ? (index == 0 || separator_due) : !is_editing_item(item)) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    separator_due = separator;
    ++index;
  }
  const guint count = webkit_context_menu_get_n_items(menu);
  // The loop cannot know whether another kept item will follow a separator, so one left at the end
  // is removed here.
  if (count > 0 && separator_due) {
    webkit_context_menu_remove(menu, webkit_context_menu_get_item_at_position(menu, count - 1));
  }
  const guint kept = webkit_context_menu_get_n_items(menu);
  report_context_menu(kept);
  // Handled, so nothing shows, when nothing is left.
  return kept == 0 ? TRUE : FALSE;
}

}  // namespace

void offer_editing_menu_only(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace hc

// A bare WebKitGTK window for the benchmarks to hold the program against: a plain application
// window with a web view at WebKit's default settings and none of the shell's rules, showing a page
// given here.
//
//   hc-bare-page paint          a heading on a gradient, shown until the program is ended
//   hc-bare-page crypto <MiB>   fills MiB random bytes, seals them with AES-256-GCM in the page's
//                               Web Crypto and opens them again; prints one line a phase:
//                               ready, encrypting, encrypted <ms>, decrypting, decrypted <ms>
//
// Exit status: 0 when the page is done, 1 when it fails, 2 on wrong usage.

#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr char kScheme[] = "bare";
constexpr char kPageAddress[] = "bare://page/";
constexpr char kTitle[] = "Bare page";
constexpr char kMessageChannel[] = "bare";

constexpr char kPaintPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Bare page</title><style>
html, body { margin: 0; height: 100%; }
body { display: flex; align-items: center; justify-content: center;
       background: linear-gradient(135deg, #ff7a00, #ffc800); font-family: sans-serif; }
h1 { color: #202020; font-size: 48px; }
</style></head><body><h1>Bare page</h1></body></html>
)";

// Bytes are filled 64 KiB at a time, the most getRandomValues gives at once. The pauses after
// "ready" and "encrypted" let a watcher sample the memory each operation starts from.
constexpr char kCryptoPageHead[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Bare page</title></head><body><h1>Bare page</h1><script>
const size = )";
constexpr char kCryptoPageTail[] = R"( * 1024 * 1024;
const post = (message) => window.webkit.messageHandlers.bare.postMessage(message);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
(async () => {
  if (!window.isSecureContext || !crypto.subtle) throw new Error("not a secure context");
  const bytes = new Uint8Array(size);
  for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, at + 65536));
  const key = await crypto.subtle.importKey("raw", crypto.getRandomValues(new Uint8Array(32)),
    { name: "AES-GCM" }, false, ["encrypt", "decrypt"]);
  const iv = crypto.getRandomValues(new Uint8Array(12));
  post("ready");
  await pause(1000);
  post("encrypting");
  let start = performance.now();
  const sealed = await crypto.subtle.encrypt({ name: "AES-GCM", iv }, key, bytes);
  post(`encrypted ${(performance.now() - start).toFixed(1)}`);
  await pause(1000);
  post("decrypting");
  start = performance.now();
  const opened = new Uint8Array(await crypto.subtle.decrypt({ name: "AES-GCM", iv }, key, sealed));
  const elapsed = performance.now() - start;
  if (opened.length !== bytes.length) throw new Error("the opened bytes differ in length");
  for (let i = 0; i < bytes.length; i++) {
    if (opened[i] !== bytes[i]) throw new Error(`the opened bytes differ at ${i}`);
  }
  post(`decrypted ${elapsed.toFixed(1)}`);
  post("done");
})().catch((error) => post(`error ${error}`));
</script></body></html>
)";

struct BarePage {
  std::string html;
  bool reports = false;  // the page posts its phases and the program ends when it is done
  int status = 0;
  GtkApplication* app = nullptr;
};

void finish(BarePage& page, int status) {
  page.status = status;
  g_application_quit(G_APPLICATION(page.app));
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* page = static_cast<const BarePage*>(data);
  GInputStream* stream =
      g_memory_input_stream_new_from_data(page->html.data(), page->html.size(), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page->html.size()),
                                   "text/html");
  g_object_unref(stream);
}

void on_message(WebKitUserContentManager*, JSCValue* value, gpointer data) {
  auto& page = *static_cast<BarePage*>(data);
  char* text = jsc_value_to_string(value);
  const std::string message(text);
  g_free(text);
  if (message == "done") {
    finish(page, 0);
  } else if (message.starts_with("error ")) {
    std::cerr << "hc-bare-page: " << message.substr(6) << '\n';
    finish(page, 1);
  } else {
    std::cout << message << std::endl;  // flushed: a watcher acts on each line as it comes
  }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data) {
  std::cerr << "hc-bare-page: loading " << uri << " failed: " << error->message << '\n';
  finish(*static_cast<BarePage*>(data), 1);
  return TRUE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  std::cerr << "hc-bare-page: the web process ended"
            << (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? " for lack of memory" : "")
            << '\n';
  finish(*static_cast<BarePage*>(data), 1);
}

void on_activate(GtkApplication* app, gpointer data) {
  auto& page = *static_cast<BarePage*>(data);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kScheme, on_request, &page, nullptr);
  // Secure like a page served over HTTPS, so the page has crypto.subtle.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), kScheme);

  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  if (page.reports) {
    WebKitUserContentManager* messages = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(messages, (std::string("script-message-received::") + kMessageChannel).c_str(),
                     G_CALLBACK(on_message), &page);
    webkit_user_content_manager_register_script_message_handler(messages, kMessageChannel, nullptr);
  }
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &page);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &page);

  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app));
  gtk_window_set_title(window, kTitle);
  gtk_window_set_default_size(window, 1100, 720);
  // The area the program's own window paints, so the two paint the same number of pixels.
  gtk_window_maximize(window);
  gtk_window_set_child(window, GTK_WIDGET(view));
  gtk_window_present(window);
  webkit_web_view_load_uri(view, kPageAddress);
}

int usage() {
  std::cerr << "usage: hc-bare-page paint\n       hc-bare-page crypto <MiB>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  BarePage page;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "paint" && argc == 2) {
    page.html = kPaintPage;
  } else if (mode == "crypto" && argc == 3) {
    char* end = nullptr;
    const long mebibytes = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || mebibytes < 1 || mebibytes > 2047) return usage();
    page.html = std::string(kCryptoPageHead) + std::to_string(mebibytes) + kCryptoPageTail;
    page.reports = true;
  } else {
    return usage();
  }

  page.app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  g_signal_connect(page.app, "activate", G_CALLBACK(on_activate), &page);
  const int status = g_application_run(G_APPLICATION(page.app), 0, nullptr);
  g_object_unref(page.app);
  return status != 0 ? 1 : page.status;
}

// The entry page's first frame is built before any page exists. This stamps its start-up log entry
// with the moment the page started, as the page's script then does, before the frame is painted.
for (const stamp of document.querySelectorAll("[data-page-start]")) {
  stamp.textContent = `[${new Date(performance.timeOrigin).toLocaleTimeString()}]`;
}

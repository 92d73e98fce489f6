#pragma once

#include <gio/gio.h>

#include <functional>
#include <vector>

#include "core/file_arguments.h"
#include "files/descriptor.h"

namespace hc {

// A later start of the program hands the files it opened to the running window as descriptors,
// over the session bus, so that the window pins those very files and never resolves their paths
// again: a path swapped meanwhile cannot change what is offered.

// In the running window: takes the files that later starts hand over, calling `take` with their
// descriptors on the main thread. Does nothing where the application has no bus.
void accept_file_handovers(GApplication* app, std::function<void(std::vector<Descriptor>)> take);

// In a later start: hands `files` to the running window, waiting until it has taken them.
// Throws std::runtime_error when it cannot.
void hand_over_files(GApplication* app, const std::vector<GivenFile>& files);

}  // namespace hc

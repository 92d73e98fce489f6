/*
 * Matches a bus name piece by piece from the left, and requires at least one character after the
 * process part without checking its form.
 */
#include "core/page_accessibility.h"

namespace hc {

bool is_page_process_name(std::string_view bus_name, std::string_view application_id) {
  // An empty id would be a prefix of any name.
  if (application_id.empty() || !bus_name.starts_with(application_id)) return false;
  std::string_view rest = bus_name.substr(application_id.size());
  if (rest.starts_with(".Sandboxed")) rest.remove_prefix(std::string_view(".Sandboxed").size());
  constexpr std::string_view kProcess = ".WebProcess-";
  return rest.starts_with(kProcess) && rest.size() > kProcess.size();
}

}  // namespace hc

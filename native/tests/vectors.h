#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hc::testing {

// The shared cases in tests/vectors, made with Node's own crypto module.
struct TextBlockVector {
  std::string file;
  std::string password;
  std::optional<std::string> text;
  std::optional<std::string> error;
  // The failure's kind as the engines name it ("invalid-hex", ...), beside `error`.
  std::optional<std::string> kind;
};

struct ContainerVector {
  std::string file;
  std::string password;
  std::optional<std::string> error;
  std::optional<std::string> kind;
  // For the good ones; a null name or type in the index means the field must be absent.
  std::optional<std::string> file_name;
  std::optional<std::string> mime_type;
  // The file name a stored name is saved under; none when no name is stored.
  std::optional<std::string> saved_name;
  std::string content_hex;
  // The folder a folder's archive restores as; none for a file.
  std::optional<std::string> restored_folder;
  // The folder failure with which the folder is restored as nothing instead, and its kind.
  std::optional<std::string> folder_error;
  std::optional<std::string> folder_error_kind;
};

// A name as a container stores it, and the one file name it is saved under.
struct SavedNameVector {
  std::string name_of_case;
  std::string stored;
  std::string saved;
};

std::vector<TextBlockVector> text_block_vectors();
std::vector<ContainerVector> container_vectors();
std::vector<SavedNameVector> saved_name_vectors();
std::string read_vector_file(const std::string& name);

}  // namespace hc::testing

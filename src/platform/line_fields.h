#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Tab-separated lines for the simulations' files. Tabs, line breaks and backslashes inside a field
// are escaped, so any text survives one line.
std::string escape_field(std::string_view field);
std::string unescape_field(std::string_view field);
std::string join_fields(const std::vector<std::string>& fields);
std::vector<std::string> split_fields(std::string_view line);

// Replaces the file by writing a new one beside it and renaming it over, so a crash leaves the old
// file or the new one and never half of either. Returns false when it could not.
bool replace_file(const std::filesystem::path& path, std::string_view contents);
// The whole file; empty when it cannot be read.
std::string read_whole_file(const std::filesystem::path& path);

}  // namespace platform

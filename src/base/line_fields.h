#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Tab-separated lines for the simulations' files. Tabs, line breaks and backslashes inside a field
// are escaped, so any text survives one line.
std::string escape_field(std::string_view field);
std::string unescape_field(std::string_view field);
std::string join_fields(const std::vector<std::string>& fields);
std::vector<std::string> split_fields(std::string_view line);

// The whole file; empty when it cannot be read.
std::string read_whole_file(const std::filesystem::path& path);

}  // namespace base

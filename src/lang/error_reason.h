#pragma once

#include <string>
#include <system_error>

namespace lang {

// Why a file could not be read or written, in the language the app speaks now, as a phrase to go
// inside a sentence ("… (there is no space left on the disk)"): the app's own words for the
// common reasons, the system's text, in lower case, only for the rare rest.
std::string error_reason(const std::error_code& error);

}  // namespace lang

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace save {

// INI text: sections of Key=Value lines. Reading is forgiving (CRLF, blanks around '=', quoted
// values, ';' and '#' comments, no final newline, a byte-order mark); writing gives the plain form.
class IniDocument {
public:
    // Gives nothing when the text cannot be read as INI at all.
    static std::optional<IniDocument> parse(std::string_view text);
    std::string serialise() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    bool empty() const;

private:
    // Filled in by the implementation.
};

}  // namespace save

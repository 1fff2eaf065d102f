#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace save {

// INI text: sections of Key=Value lines. Reading is forgiving (CRLF, blanks around '=', quoted
// values, ';' and '#' comments, no final newline, a byte-order mark); writing gives the plain form,
// sections and keys in the order they first appeared. Names compare ignoring case, as a hand-edited
// file may spell them otherwise. Any text value reads back as it was set: one that a bare line
// would change (blanks at an end, a line break, a leading quote, bytes that are not UTF-8) is
// written in quotes with backslash escapes. Section and key names are the caller's own plain words.
class IniDocument {
public:
    IniDocument();
    ~IniDocument();
    IniDocument(IniDocument&&) noexcept;
    IniDocument& operator=(IniDocument&&) noexcept;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // Gives nothing when the text cannot be read as INI at all: a NUL byte or bytes that are not
    // UTF-8. A multi-byte character cut at the very end is dropped, as from a file cut short.
    static std::optional<IniDocument> parse(std::string_view text);
    std::string serialise() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    bool empty() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace save

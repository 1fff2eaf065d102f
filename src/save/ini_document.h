#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Reads the text line by line: a line that is not UTF-8 or holds a NUL byte is skipped and
    // counted, and every other line reads as it would without it. A multi-byte character cut at
    // the very end is dropped, as from a file cut short.
    static IniDocument parse(std::string_view text);
    std::string serialise() const;
    // The lines that parse skipped because they were not text.
    std::size_t unreadable_lines() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    bool empty() const;
    // The keys of a section, in the order they first appeared.
    std::vector<std::string> keys(std::string_view section) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace save

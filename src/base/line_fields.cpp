/*
 * Turns lists of text fields into tab-separated lines and back. join_fields escapes each field
 * before putting tabs between them, so a raw tab in its output can only be a separator;
 * split_fields therefore cuts at the tabs first and unescapes each piece afterwards.
 */
#include "base/line_fields.h"

#include <limits>

#include "base/atomic_file.h"

namespace base {

std::string escape_field(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// One pass from left to right takes each escape whole, so an escaped backslash followed by a t
// gives a backslash and a t, not a tab. A backslash at the very end or before an unknown character
// is kept.
std::string unescape_field(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        switch (field[++i]) {
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += field[i];
        }
    }
    return out;
}

std::string join_fields(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        line += escape_field(fields[i]);
    }
    return line;
}

// An empty line gives one empty field, so an empty list does not survive join_fields and back.
std::vector<std::string> split_fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // For the last field tab is npos, and substr cuts the oversized count down to the end of
        // the line.
        fields.push_back(unescape_field(line.substr(start, tab - start)));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::string read_whole_file(const std::filesystem::path& path) {
    // Not a file stream: that would bring the library's locales into the browser build.
    return read_file(path, std::numeric_limits<std::uintmax_t>::max()).text;
}

}  // namespace base

#include "save/ini_document.h"

// A small reader of our own rather than SimpleIni: that one writes quotes without escapes, accepts
// any bytes, and carries a section name across an unclosed '[' line into the keys that follow.

#include <string>
#include <unordered_map>
#include <vector>

#include "base/ascii.h"
#include "base/utf8.h"

namespace save {

namespace {

// Whether a line is text: UTF-8 without NUL bytes. A sequence cut at the very end of the whole
// text (a file cut short) is dropped from the line rather than making it unreadable.
bool readable_line(std::string_view& line, bool at_end_of_text) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '\0') {
            return false;
        }
        const int n = base::utf8_sequence(line, i);
        if (n < 0 && at_end_of_text) {
            line = line.substr(0, i);
            return true;
        }
        if (n <= 0) {
            return false;
        }
        i += static_cast<std::size_t>(n);
    }
    return true;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A value is written bare when the reader gives it back as it is; otherwise it goes in quotes with
// backslash escapes.
bool needs_quotes(std::string_view value) {
    if (value.empty()) {
        return false;
    }
    if (is_blank(value.front()) || is_blank(value.back()) || value.front() == '"') {
        return true;
    }
    for (std::size_t i = 0; i < value.size();) {
        const auto b = static_cast<unsigned char>(value[i]);
        if ((b < 0x20 && b != '\t') || b == 0x7F) {
            return true;
        }
        const int n = base::utf8_sequence(value, i);
        if (n <= 0) {
            return true;
        }
        i += static_cast<std::size_t>(n);
    }
    return false;
}

std::string quoted(std::string_view value) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (std::size_t i = 0; i < value.size();) {
        const char c = value[i];
        const auto b = static_cast<unsigned char>(c);
        const int n = base::utf8_sequence(value, i);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((b < 0x20 && c != '\t') || b == 0x7F || n <= 0) {
            out += "\\x";
            out += hex[b >> 4U];
            out += hex[b & 0xFU];
        } else {
            out.append(value.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
            continue;
        }
        ++i;
    }
    out += '"';
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A value in quotes loses them; inside, \" \\ \n \r \t and \xHH stand for their characters, and
// any other backslash is kept as typed.
std::string unquoted(std::string_view raw) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') {
        return std::string(raw);
    }
    const std::string_view inner = raw.substr(1, raw.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c != '\\' || i + 1 == inner.size()) {
            out += c;
            continue;
        }
        const char e = inner[i + 1];
        switch (e) {
            case '"':
            case '\\': out += e; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                const int h = i + 3 < inner.size() ? hex_digit(inner[i + 2]) : -1;
                const int l = h >= 0 ? hex_digit(inner[i + 3]) : -1;
                if (l < 0) {
                    out += c;
                    continue;
                }
                out += static_cast<char>(h * 16 + l);
                i += 2;
                break;
            }
            default: out += c; continue;
        }
        ++i;
    }
    return out;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Names compare ignoring ASCII case.
std::string folded(std::string_view name) {
    return base::ascii_lower(name);
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

struct IniDocument::Impl {
    struct Entry {
        std::string key;
        std::string raw;  // as it stands in the file, quotes and escapes included
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> index;  // folded key -> entry
    };

    Section& section(std::string_view name) {
        auto [it, added] = sections_index.try_emplace(folded(name), sections.size());
        if (added) {
            sections.push_back(Section{std::string(name), {}, {}});
        }
        return sections[it->second];
    }

    const Section* find_section(std::string_view name) const {
        const auto it = sections_index.find(folded(name));
        return it == sections_index.end() ? nullptr : &sections[it->second];
    }

    static void put(Section& s, std::string_view key, std::string raw) {
        auto [it, added] = s.index.try_emplace(folded(key), s.entries.size());
        if (added) {
            s.entries.push_back(Entry{std::string(key), std::move(raw)});
        } else {
            s.entries[it->second].raw = std::move(raw);  // a later duplicate wins
        }
    }

    // One line, blanks trimmed: a section header, a Key=Value pair, or something skipped (blank,
    // comment, a header without its ']', a line without '=' or without a key).
    void read_line(std::string_view line, Section*& current) {
        line = trim_blanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            return;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close != std::string_view::npos) {
                current = &section(trim_blanks(line.substr(1, close - 1)));
            }
            return;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            return;
        }
        const std::string_view key = trim_blanks(line.substr(0, eq));
        if (key.empty()) {
            return;
        }
        if (current == nullptr) {
            current = &section("");
        }
        put(*current, key, std::string(trim_blanks(line.substr(eq + 1))));
    }

    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> sections_index;  // folded name -> section
    std::size_t unreadable_lines = 0;
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {}
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

IniDocument IniDocument::parse(std::string_view text) {
    if (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    IniDocument doc;
    Impl::Section* current = nullptr;
    bool in_unreadable_section = false;
    while (!text.empty()) {
        // Lines end with LF, CRLF or a lone CR.
        const auto end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        const bool header = trim_blanks(line).starts_with('[');
        if (!readable_line(line, end == std::string_view::npos)) {
            ++doc.impl_->unreadable_lines;
            // The keys under a header that cannot be read belong to no section we know.
            in_unreadable_section = in_unreadable_section || header;
        } else if (in_unreadable_section && !header) {
            // Skipped with the header, which already counts.
        } else {
            in_unreadable_section = false;
            doc.impl_->read_line(line, current);
        }
        if (end == std::string_view::npos) {
            break;
        }
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return doc;
}

std::size_t IniDocument::unreadable_lines() const {
    return impl_->unreadable_lines;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Impl::Section* s = impl_->find_section(section)) {
        for (const Impl::Entry& e : s->entries) {
            out.push_back(e.key);
        }
    }
    return out;
}

std::string IniDocument::serialise() const {
    std::string out;
    for (const Impl::Section& s : impl_->sections) {
        if (!out.empty()) {
            out += "\n\n";  // two blank lines between sections, as files written so far have
        }
        // Keys before any header need none, unless one would pass for a byte-order mark.
        const bool bare =
            &s == &impl_->sections.front() && s.name.empty() &&
            (s.entries.empty() || !s.entries.front().key.starts_with(byte_order_mark));
        if (!bare) {
            out += '[';
            out += s.name;
            out += "]\n";
        }
        for (const Impl::Entry& e : s.entries) {
            out += e.key;
            out += '=';
            out += e.raw;
            out += '\n';
        }
    }
    return out;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const Impl::Section* s = impl_->find_section(section);
    if (s == nullptr) {
        return std::nullopt;
    }
    const auto it = s->index.find(folded(key));
    if (it == s->index.end()) {
        return std::nullopt;
    }
    return unquoted(s->entries[it->second].raw);
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    Impl::put(impl_->section(section), key,
              needs_quotes(value) ? quoted(value) : std::string(value));
}

bool IniDocument::empty() const {
    for (const Impl::Section& s : impl_->sections) {
        if (!s.entries.empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace save

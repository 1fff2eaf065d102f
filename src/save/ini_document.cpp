#include "save/ini_document.h"

#include <cstdint>

// Texts are UTF-8 bytes both in the file and in the app: no conversion wanted.
#define SI_NO_CONVERSION
// Debian ships the header with its template bodies behind this switch; this is the one unit that
// includes it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace save {

namespace {

// Length of the UTF-8 sequence that starts at text[i], 0 when it is not valid, or -1 when the text
// ends inside a sequence that was valid so far (a file cut short).
int utf8_sequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = b == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        const std::size_t at = i + static_cast<std::size_t>(k);
        if (at >= text.size()) {
            return -1;
        }
        const unsigned char c = byte(at);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// The length of text that is readable UTF-8 without NUL bytes, less a sequence cut at the very
// end; nothing when a byte in between is not text.
std::optional<std::size_t> text_length(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\0') {
            return std::nullopt;
        }
        const int n = utf8_sequence(text, i);
        if (n < 0) {
            return i;
        }
        if (n == 0) {
            return std::nullopt;
        }
        i += static_cast<std::size_t>(n);
    }
    return i;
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
        const int n = utf8_sequence(value, i);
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
        const int n = utf8_sequence(value, i);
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

}  // namespace

struct IniDocument::Impl {
    Impl() {
        ini.SetUnicode(true);
        ini.SetMultiKey(false);
        ini.SetMultiLine(false);
        ini.SetSpaces(false);
        // Quotes are ours: the library's neither escapes nor tells a quoted value from a bare one.
        ini.SetQuotes(false);
    }
    CSimpleIniA ini;
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {}
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

std::optional<IniDocument> IniDocument::parse(std::string_view text) {
    const auto length = text_length(text);
    if (!length) {
        return std::nullopt;
    }
    IniDocument doc;
    if (*length > 0 && doc.impl_->ini.LoadData(text.data(), *length) < 0) {
        return std::nullopt;
    }
    return doc;
}

std::string IniDocument::serialise() const {
    std::string out;
    if (impl_->ini.Save(out, false) < 0) {
        return {};
    }
    return out;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const char* value =
        impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    if (value == nullptr) {
        return std::nullopt;
    }
    return unquoted(value);
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string stored = needs_quotes(value) ? quoted(value) : std::string(value);
    impl_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), stored.c_str());
}

bool IniDocument::empty() const {
    return impl_->ini.IsEmpty();
}

}  // namespace save

#include "save/ini_document.h"

// Texts are UTF-8 bytes both in the file and in the app: no conversion wanted.
#define SI_NO_CONVERSION
// Debian ships the header with its template bodies behind this switch; this is the one unit that
// includes it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace save {

struct IniDocument::Impl {
    Impl() {
        ini.SetUnicode(true);
        ini.SetMultiKey(false);
        ini.SetSpaces(false);
        ini.SetQuotes(true);
    }
    CSimpleIniA ini;
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {}
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

std::optional<IniDocument> IniDocument::parse(std::string_view text) {
    IniDocument doc;
    if (doc.impl_->ini.LoadData(text.data(), text.size()) < 0) {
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
    return std::string(value);
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // One line per value: a line break would end the value early when read back.
    std::string flat(value);
    for (char& c : flat) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    impl_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), flat.c_str());
}

bool IniDocument::empty() const {
    return impl_->ini.IsEmpty();
}

}  // namespace save

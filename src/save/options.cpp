/*
 * Keeps named choices in one INI file through a document in memory. The first look loads the file
 * and later ones answer from memory, while a change alters the document and then writes it out
 * whole. The outcome of the last write or removal stays in last_error_.
 */
#include "save/options.h"

#include <utility>

#include "base/atomic_file.h"

namespace save {

namespace {

constexpr std::string_view section = "Options";
constexpr std::string_view on_text = "on";
constexpr std::string_view off_text = "off";
// A few lines of choices; anything larger is not ours.
constexpr std::uintmax_t max_size = 64U << 10U;

}  // namespace

Options::Options(std::filesystem::path path) : path_(std::move(path)) {}

void Options::load() const {
    if (loaded_) {
        return;
    }
    // Set before the read, so a file that cannot be read is not tried again until forget().
    loaded_ = true;
    const base::FileText file = base::read_own_file(path_, max_size);
    if (!file.error) {
        doc_ = IniDocument::parse(file.text);
    }
}

bool Options::flag(std::string_view name) const {
    load();
    const std::optional<std::string> value = doc_.get(section, name);
    // Only the exact text "off" counts: a missing key, "Off" or "0" reads as on.
    return !(value && *value == off_text);
}

bool Options::set_flag(std::string_view name, bool on) {
    return set_text(name, on ? on_text : off_text);
}

std::string Options::text(std::string_view name, std::string_view fallback) const {
    load();
    return doc_.get(section, name).value_or(std::string(fallback));
}

bool Options::set_text(std::string_view name, std::string_view value) {
    // The whole document is written back, so the other keys must be in it first.
    load();
    doc_.set(section, name, value);
    return store();
}

bool Options::store() {
    const base::FileResult result = base::write_atomically(path_, doc_.serialise());
    last_error_ = result.error;
    return static_cast<bool>(result);
}

bool Options::reset() {
    doc_ = IniDocument();
    // Keeps the next look from reading the file again, even when its removal fails.
    loaded_ = true;
    std::error_code error;
    std::filesystem::remove(path_, error);
    last_error_ = error;
    return !error;
}

}  // namespace save

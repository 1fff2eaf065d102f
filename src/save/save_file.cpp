#include "save/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "save/atomic_file.h"
#include "save/decimal.h"

namespace save {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::optional<double> number_of(std::string_view text) {
    std::string_view s = trimmed(text);
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') {
        s.remove_prefix(1);
    }
    const std::optional<double> value = parse_decimal(s);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path SaveFile::kept_aside_path() const {
    return path_.string() + ".unreadable";
}

void SaveFile::load() {
    loaded_ = true;
    damaged_ = false;
    doc_ = IniDocument();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec) {
        return;  // missing: an empty file
    }
    if (size > max_size) {
        damaged_ = true;
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        damaged_ = true;
        return;
    }
    // A text file holds no NUL byte; one that does (a torn write on some file systems) is read up
    // to it and kept aside before it is replaced.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        damaged_ = true;
        text.resize(nul);
    }
    if (auto doc = IniDocument::parse(text)) {
        doc_ = std::move(*doc);
    } else {
        damaged_ = true;
    }
}

bool SaveFile::keep_aside() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        return !ec;  // gone meanwhile: nothing left to keep
    }
    const std::filesystem::path kept = kept_aside_path();
    std::filesystem::copy_file(path_, kept, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        return false;
    }
    // The copy must be on the disk before the rename can drop the original.
    const int fd = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void SaveFile::open() {
    if (!loaded_) {
        load();
    }
    open_ = true;
    dirty_ = false;
}

double SaveFile::read_number(std::string_view section, std::string_view key,
                             double fallback) const {
    const auto text = doc_.get(section, key);
    if (!text) {
        return fallback;
    }
    return number_of(*text).value_or(fallback);
}

std::string SaveFile::read_text(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    auto text = doc_.get(section, key);
    return text ? std::move(*text) : std::string(fallback);
}

bool SaveFile::has(std::string_view section, std::string_view key) const {
    return doc_.get(section, key).has_value();
}

void SaveFile::write_number(std::string_view section, std::string_view key, double value) {
    if (!std::isfinite(value)) {
        return;
    }
    doc_.set(section, key, number_text(value));
    dirty_ = true;
}

void SaveFile::write_text(std::string_view section, std::string_view key, std::string_view value) {
    doc_.set(section, key, value);
    dirty_ = true;
}

bool SaveFile::close() {
    open_ = false;
    if (!dirty_) {
        return true;
    }
    dirty_ = false;
    if (damaged_ && !keep_aside()) {
        return false;  // never replace what could not be kept
    }
    if (!write_atomically(path_, doc_.serialise())) {
        return false;
    }
    damaged_ = false;
    return true;
}

bool SaveFile::remove() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    bool removed = !ec;
    std::filesystem::remove(kept_aside_path(), ec);
    removed = removed && !ec;
    doc_ = IniDocument();
    loaded_ = false;
    damaged_ = false;
    dirty_ = false;
    return removed;
}

}  // namespace save

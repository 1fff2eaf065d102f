#pragma once

#include <string>
#include <string_view>

#include "save/save_file.h"
#include "save/save_keys.h"

namespace save {

// One handler's use of the save file: open for the life of the object, closed when it ends, so no
// path through a handler can leave the file open or a write unstored.
class SaveSession {
public:
    explicit SaveSession(SaveFile& file) : file_(file) { file_.open(); }
    ~SaveSession() { file_.close(); }
    SaveSession(const SaveSession&) = delete;
    SaveSession& operator=(const SaveSession&) = delete;

    double number(Key key, double fallback) const {
        return file_.read_number(key.section, key.name, fallback);
    }
    void write(Key key, double value) { file_.write_number(key.section, key.name, value); }

    // The day log entry of one index: its date text ("None" when missing) and its planned reps.
    std::string log_date(long long index) const {
        return file_.read_text(keys::date_section, keys::log_key(index), keys::no_date);
    }
    double log_reps(long long index) const {
        return file_.read_number(keys::dailytotal_section, keys::log_key(index), 0);
    }
    void write_log(long long index, std::string_view date, double reps) {
        const std::string key = keys::log_key(index);
        file_.write_text(keys::date_section, key, date);
        file_.write_number(keys::dailytotal_section, key, reps);
    }

    const SaveFile& file() const { return file_; }

private:
    SaveFile& file_;
};

}  // namespace save

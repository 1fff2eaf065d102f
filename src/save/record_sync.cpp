/*
 * Both syncs take the same path: list the place, fold the other devices' files into the local
 * data, then write this device's own file if its text differs. File names alone decide which files
 * are read. An unreadable file does not stop the others, and the first error met is the one handed
 * back. A failed listing ends sync_comfort at once, while sync_record still stamps and stores the
 * local record but writes nothing to the place.
 */
#include "save/record_sync.h"

#include <optional>

#include "save/record_copies.h"
#include "save/record_merge.h"

namespace save {

namespace {

constexpr std::string_view prefix = "back-workout-";
constexpr std::string_view suffix = ".ini";
constexpr std::string_view comfort_suffix = ".comfort";
constexpr std::size_t device_id_size = 16;

}  // namespace

SyncPlace::Listing FolderPlace::list() {
    Listing out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec);
    // An error part-way ends the loop and is returned beside the names found so far. An entry
    // whose type cannot be told is skipped without counting as a listing error.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code type_error;
        if (it->is_regular_file(type_error)) {
            out.names.push_back(it->path().filename().string());
        }
    }
    out.error = ec;
    return out;
}

base::FileText FolderPlace::read(std::string_view name) {
    return base::read_file(folder_ / std::string(name), SaveFile::max_size);
}

std::error_code FolderPlace::write_own(std::string_view name, std::string_view text) {
    return base::write_atomically(folder_ / std::string(name), text).error;
}

std::string device_file_name(std::string_view device) {
    return std::string(prefix) + std::string(device) + std::string(suffix);
}

bool is_device_file_name(std::string_view name) {
    // The length (13 + 16 + 4 = 33) is tested first: on a shorter name the subtraction below would
    // wrap and substr would throw.
    return name.size() == prefix.size() + 16 + suffix.size() &&
           name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - suffix.size()) == suffix &&
           is_device_id(name.substr(prefix.size(), 16));
}

std::string comfort_file_name(std::string_view device) {
    return std::string(prefix) + std::string(device) + std::string(comfort_suffix);
}

bool is_comfort_file_name(std::string_view name) {
    return name.size() == prefix.size() + device_id_size + comfort_suffix.size() &&
           name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - comfort_suffix.size()) == comfort_suffix &&
           is_device_id(name.substr(prefix.size(), device_id_size));
}

std::error_code sync_comfort(ComfortLog& log, SyncPlace& place, std::string_view device) {
    const std::string own = comfort_file_name(device);
    const SyncPlace::Listing listing = place.list();
    if (listing.error) {
        return listing.error;
    }
    std::error_code unreachable;
    std::vector<ComfortRating> theirs;
    std::optional<std::string> own_there;
    for (const std::string& name : listing.names) {
        if (!is_comfort_file_name(name)) {
            continue;
        }
        base::FileText text = place.read(name);
        if (text.error) {
            unreachable = unreachable ? unreachable : text.error;
            continue;
        }
        if (name == own) {
            own_there = std::move(text.text);
            continue;
        }
        const std::vector<ComfortRating> more = parse_comfort(text.text);
        theirs.insert(theirs.end(), more.begin(), more.end());
    }
    if (!theirs.empty()) {
        log.merge_in(theirs);
    }
    const std::string mine = comfort_text(log.ratings());
    // An own file that is missing or could not be read leaves own_there empty, which differs from
    // any text, so it is written. An empty log writes nothing and leaves a file already there as
    // it is.
    if (!mine.empty() && own_there != mine) {
        if (const std::error_code ec = place.write_own(own, mine); ec && !unreachable) {
            unreachable = ec;
        }
    }
    return unreachable;
}

SyncOutcome sync_record(SaveFile& record, SyncPlace& place, std::string_view device, double now) {
    SyncOutcome out;
    const std::string own = device_file_name(device);
    const SyncPlace::Listing listing = place.list();
    record.open();
    IniDocument doc = IniDocument::parse(record.text());
    // Taken before stamping, which adds sections even to an empty record.
    const bool none_yet = doc.empty();
    // Must come before the merges: merge_records takes a day without an origin as one from before
    // origins, and reps that only the total holds as earlier ones, so new workouts would lose
    // their device.
    stamp_origins(doc, device, now, true);
    std::string text = doc.serialise();
    if (listing.error) {
        out.unreachable = listing.error;
    }
    std::string own_there;
    bool own_read = false;
    for (const std::string& name : listing.names) {
        if (is_comfort_file_name(name)) {
            continue;  // a device's ratings, which sync_comfort takes
        }
        if (!is_device_file_name(name)) {
            out.foreign.push_back(name);
            continue;
        }
        base::FileText theirs = place.read(name);
        if (theirs.error) {
            if (!out.unreachable) {
                out.unreachable = theirs.error;
            }
            continue;
        }
        if (name == own) {
            // The own file is only compared with the final text, never merged back in.
            own_there = std::move(theirs.text);
            own_read = true;
            continue;
        }
        if (record_fault(IniDocument::parse(theirs.text)) != RecordFault::none) {
            out.damaged.push_back(name);
            continue;
        }
        // Each merge builds on the result of the last. Text that brings nothing new comes back
        // byte for byte, so a plain comparison tells whether to count it.
        std::string merged = merge_records(text, theirs.text);
        if (merged != text) {
            ++out.merged;
            text = std::move(merged);
        }
    }
    if (none_yet && out.merged == 0) {
        // No record here and none elsewhere: nothing to write, here or there.
        record.close();
        return out;
    }
    // Stamping alone can make the text differ, so a sync that merged nothing may still store.
    if (text != record.text()) {
        record.adopt(text);
    }
    record.close();
    // What the store wrote (stamped at its time) is what goes out.
    record.open();
    text = record.text();
    record.close();
    // After a failed listing it is unknown what the own file holds, so it is left alone.
    if (!listing.error && (!own_read || own_there != text)) {
        if (const std::error_code ec = place.write_own(own, text); ec && !out.unreachable) {
            out.unreachable = ec;
        }
    }
    return out;
}

}  // namespace save

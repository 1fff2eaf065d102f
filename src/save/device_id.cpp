/*
 * Gives a device its id, kept in a small file in the data folder and drawn at random when no valid
 * one can be read. Renewing only removes the file; the next device_id call makes the new id.
 */
#include "save/device_id.h"

#include <random>
#include <system_error>

#include "base/atomic_file.h"
#include "save/data_folder.h"
#include "save/record_merge.h"

namespace save {

std::string device_id(const std::filesystem::path& data_dir) {
    const std::filesystem::path path = data_dir / device_id_file;
    base::FileText kept = base::read_file(path, 64);
    while (!kept.text.empty() && (kept.text.back() == '\n' || kept.text.back() == '\r')) {
        kept.text.pop_back();
    }
    if (!kept.error && is_device_id(kept.text)) {
        return kept.text;
    }
    std::random_device source;
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(source()) << 32U) ^ static_cast<std::uint64_t>(source());
    static constexpr char digits[] = "0123456789abcdef";
    std::string id(16, '0');
    for (std::size_t i = 0; i < id.size(); ++i) {
        // Lowest four bits first: bits ending in 0x2f begin the id with "f2".
        id[i] = digits[(bits >> (4U * i)) & 0xFU];
    }
    // A damaged id is replaced: the device's days so far keep the one they were booked under.
    if (!make_data_folder(data_dir)) {
        (void)base::write_atomically(path, id + "\n");
    }
    // Given even when it could not be stored; the next call then draws another.
    return id;
}

bool renew_device_id(const std::filesystem::path& data_dir) {
    std::error_code ec;
    std::filesystem::remove(data_dir / device_id_file, ec);
    return !ec;
}

}  // namespace save

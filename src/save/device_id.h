#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace save {

// The id this data folder's device books under: 16 random hexadecimal digits, made the first time
// it is asked for and kept in the folder as device-id, so a record copied to another device (a
// backup restored, a sync) never carries it along. An id that cannot be kept is made afresh each
// run, which only makes the device look like a new one to the merge.
inline constexpr std::string_view device_id_file = "device-id";
std::string device_id(const std::filesystem::path& data_dir);
// After the record was put back from an older copy, the device goes on as a new one: its own
// count of reps and its workouts' numbers start again under another id, so that none of them is
// taken for one its earlier self booked and another device has merged. False when the old id
// could not be removed.
bool renew_device_id(const std::filesystem::path& data_dir);

}  // namespace save

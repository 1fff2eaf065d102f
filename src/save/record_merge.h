#pragma once

// One record from the records of several devices. A record is what each device booked: every day
// of the log carries its origin (the device, that device's own running number, the booking time),
// each device's own reps are counted apart, and the level carries the time it was set. Merging is
// a union of those, so the order, repetition and grouping of merges never change what a record
// holds, and nothing booked is lost or counted twice.
//
// What the merge needs lives in sections of its own that earlier builds ignore and keep:
//   [Origin]  day index = "DEVICE NUMBER TIME", or "- INDEX" for a day booked before origins
//   [Reps]    device = its own reps; Earlier = reps of the time before origins outside the log
//   [Rating]  Time, Device and Code of the level's last change
// A record gains them only once something is merged into it or it syncs: the record of a device
// that never does keeps the bytes of today.

#include <optional>
#include <string>
#include <string_view>

#include "save/ini_document.h"

namespace save {

namespace merge_keys {
inline constexpr std::string_view origin_section = "Origin";
inline constexpr std::string_view reps_section = "Reps";
inline constexpr std::string_view earlier = "Earlier";
inline constexpr std::string_view rating_section = "Rating";
inline constexpr std::string_view rating_time = "Time";
inline constexpr std::string_view rating_device = "Device";
inline constexpr std::string_view rating_code = "Code";
// The mark of a day booked before origins: it is known by its index, date and reps.
inline constexpr std::string_view before_origins = "-";
}  // namespace merge_keys

// A device's id: 16 lower-case hexadecimal digits.
bool is_device_id(std::string_view text);

// Whether the record carries origins (has synced or had a record merged into it).
bool has_origins(const IniDocument& record);

// Brings the origins of the record up to date with what was written since they were last: days
// without an origin were booked on device at now, reps beyond those counted are device's own, a
// changed level was set on device at now. A record without origins is left alone unless start;
// with start its days so far become days from before origins (so that a copy of them elsewhere
// is known as the same). Gives whether anything changed.
bool stamp_origins(IniDocument& record, std::string_view device, double now, bool start);

// The record ours with theirs merged in: ours keeps its keys, theirs' days that ours lacks follow
// at the next keys in the order of their booking times, totals, level, first-run flag and next
// training day as the union gives them. When theirs brings nothing new, ours comes back as it is,
// byte for byte.
std::string merge_records(std::string_view ours, std::string_view theirs);

// The newest date text in the record's log ("D/M/YYYY"), for the question before a merge.
std::optional<std::string> newest_log_date(std::string_view record);

}  // namespace save

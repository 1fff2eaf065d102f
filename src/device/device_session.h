#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/card_stack.h"
#include "device/device_input.h"
#include "device/device_ports.h"
#include "ports/key.h"
#include "ports/platform.h"

namespace platform {

class SimulatedAds;

// What a device without the phone's services runs the app with, whatever paints it: the real
// clock, the dialogs and the simulated services (reminders, Facebook, ads, with their files in
// data_dir) as cards in one stack, the random source, the reminders that come due, the input
// gathered for the next frame and the frame times. An adapter paints the frame and the top card,
// plays the click, and hands its presses, keys and card buttons in.
class DeviceSession {
public:
    static constexpr int frames_per_second = 30;

    // Without a seed the random source is seeded from the system.
    DeviceSession(DevicePorts device, const std::filesystem::path& data_dir,
                  std::optional<std::uint64_t> seed);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    Platform& platform() { return platform_; }
    CardStack& cards() { return cards_; }
    const CardStack& cards() const { return cards_; }
    bool banner_shown() const;

    // Shows the reminders that have come due, through the device's notifier or, where it has none
    // or it fails, as cards: at the first call, then when one booked here comes due, and at most
    // once a second besides, for those another process puts back in the file. An adapter calls it
    // as it starts and at each frame it runs.
    void poll_reminders();
    // Frames from now until a reminder booked here, or the alert, comes due; nothing when none
    // is booked. An adapter that sleeps between frames wakes then.
    std::optional<long long> frames_until_due() const;
    // Whether the user opened a reminder's notification since the last call: the adapter brings
    // its window to the front.
    bool take_opened();

    // A press on the app's frame, in layout units. While a card is open the press is the card's:
    // returns false, and the adapter finds the card's button under it.
    bool press(Point at);
    // An open card takes every key (digits, Backspace, Return and Escape act on it); otherwise the
    // key is the app's.
    void key(Key key);
    // The adapter's own focus moved to a live button (a screen reader put it there); not while a
    // card is open.
    void focus(std::size_t live_index);
    // A file the user chose or dropped, for the app to restore the record from.
    void hand_in(ChosenFile file);
    // The window or page is in view again.
    void shown() { input_.shown = true; }
    // Where a sync server's password is kept, for an adapter that learns it after the start.
    void keep_passwords_with(std::function<bool(const SyncServer&)> keep) {
        device_.keep_password = std::move(keep);
    }
    // The user chose a folder to sync through.
    void sync_folder_chosen(std::string folder) { input_.sync_folder = std::move(folder); }
    // Clears and fills input with what came since the last call, the cards' answers first.
    void take_input(DeviceInput& input);

    // Frame times in the adapter's own counter (counts_per_second, from now on); start once.
    void start_frames(std::uint64_t counts_per_second, std::uint64_t now);
    bool frames_started() const;
    // Whether the next frame is due at now, or within early counts of it.
    bool frame_due(std::uint64_t now, std::uint64_t early) const;
    // Call when a frame is done; returns when the next one is due. After a stall it starts over
    // from now rather than running the missed frames.
    std::uint64_t frame_done(std::uint64_t now);
    // When the frame `frames` from now is due (1: the next one), in the adapter's counter.
    std::uint64_t frame_time(long long frames) const;
    // Frames due by now beyond the next one: the app owes them after a time out of sight or a
    // stall, and the adapter runs them unseen (a few at a time, so that it answers meanwhile),
    // telling ran_unseen how many.
    std::uint64_t frames_owed(std::uint64_t now) const;
    void ran_unseen(std::uint64_t frames);

    // While the device is out of sight: what the app would tell the user `frames` from now,
    // shown then through the device's notifier by poll_reminders. Coming back into sight cancels
    // it; a newer one replaces it.
    void alert_in(long long frames, std::string title);
    void cancel_alert();

private:
    struct Services;

    CardStack cards_;
    DevicePorts device_;
    std::unique_ptr<Services> services_;
    Platform platform_;
    DeviceInput input_;
};

}  // namespace platform

/*
 * Builds the ports the app needs around one window's Overlays and offers them as a single
 * platform_ made of references. The objects themselves live in Ports, which SdlPlatform owns, so
 * nothing taken from it may be used after the SdlPlatform is gone. Dialogs, the Facebook login and
 * the ads share the same Overlays, which has to outlive them. SDL's audio must be started
 * beforehand for the click to be heard.
 */
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <random>
#include <string>

#include "platform/local_time.h"
#include "platform/simulated_facebook.h"
#include "platform/uniform_random.h"

namespace platform::sdl {

namespace {

constexpr int audio_rate = 44100;
constexpr int audio_channels = 2;
constexpr int audio_chunk = 1024;

// Without an audio device the app runs silent rather than failing.
class MixerSound final : public Sound {
public:
    explicit MixerSound(const std::filesystem::path& wav) {
        // Audio is tested first because Mix_OpenAudio would otherwise try to start it. On either
        // failure open_ stays false and chunk_ null, which silences click and leaves the
        // destructor nothing to release.
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 ||
            Mix_OpenAudio(audio_rate, MIX_DEFAULT_FORMAT, audio_channels, audio_chunk) != 0) {
            return;
        }
        open_ = true;
        chunk_ = Mix_LoadWAV(wav.c_str());
    }
    // The chunk is released before the mixer closes, and the mixer is closed only if it was opened
    // here.
    ~MixerSound() override {
        if (chunk_ != nullptr) {
            Mix_FreeChunk(chunk_);
        }
        if (open_) {
            Mix_CloseAudio();
        }
    }
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    void click() override {
        if (chunk_ != nullptr) {
            Mix_PlayChannel(-1, chunk_, 0);
        }
    }

private:
    bool open_ = false;
    Mix_Chunk* chunk_ = nullptr;
};

class RealClock final : public Clock {
public:
    double now() const override { return system_now(); }
    CalendarDate local_date(double date_time) const override { return local_date_of(date_time); }
};

// Adapts the Dialogs interface to the Overlays. It keeps no state of its own, only a reference, so
// questions and answers are handled entirely there.
class OverlayDialogs final : public Dialogs {
public:
    explicit OverlayDialogs(Overlays& overlays) : overlays_(overlays) {}
    int ask_whole_number(std::string_view prompt, long long preset) override {
        return overlays_.ask_whole_number(prompt, preset);
    }
    void message_box(std::string_view text) override { overlays_.message(std::string(text)); }

private:
    Overlays& overlays_;
};

class SdlLinks final : public Links {
public:
    void open(std::string_view url) override { SDL_OpenURL(std::string(url).c_str()); }
};

class SdlSystem final : public System {
public:
    // The string_view makes this compare characters; two plain C strings would compare as
    // pointers.
    bool is_ios() const override { return std::string_view(SDL_GetPlatform()) == "iOS"; }
    void power_saving_off() override { SDL_DisableScreenSaver(); }
};

class SdlLog final : public DebugLog {
public:
    void write(std::string_view line) override { SDL_Log("%s", std::string(line).c_str()); }
};

// A given seed, zero included, is used as it is, which makes a run repeatable.
std::uint64_t seed_or_random(std::optional<std::uint64_t> seed) {
    if (seed) {
        return *seed;
    }
    std::random_device device;
    // Two 32-bit draws fill the 64 bits. The first is widened before the shift, since shifting a
    // 32-bit value by 32 is undefined: draws of 1 and 2 give 0x0000000100000002.
    return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

}  // namespace

// Holds the concrete ports together in one heap object, so their addresses stay fixed while
// platform_ refers to them. Members are built in the order they are declared, not in that of the
// initialiser list, so keep the two alike.
struct SdlPlatform::Ports {
    Ports(Overlays& overlays, const std::filesystem::path& data_dir,
          const std::filesystem::path& assets_dir, std::optional<std::uint64_t> seed)
        : sound(assets_dir / "sounds" / "click.wav"),
          dialogs(overlays),
          notifications(data_dir / FileNotifications::file_name),
          facebook(overlays, data_dir),
          ads(overlays),
          random(seed_or_random(seed)) {}
    MixerSound sound;
    RealClock clock;
    OverlayDialogs dialogs;
    FileNotifications notifications;
    SdlLinks links;
    SdlSystem system;
    SimulatedFacebook facebook;
    SimulatedAds ads;
    SdlLog log;
    UniformRandom random;
};

// platform_ binds to objects inside *ports_, so ports_ has to be declared before it in the class.
// The ports are listed in the order of Platform's members.
SdlPlatform::SdlPlatform(Overlays& overlays, const std::filesystem::path& data_dir,
                         const std::filesystem::path& assets_dir, std::optional<std::uint64_t> seed)
    : ports_(std::make_unique<Ports>(overlays, data_dir, assets_dir, seed)),
      platform_{ports_->sound, ports_->clock,  ports_->dialogs,  ports_->notifications,
                ports_->links, ports_->system, ports_->facebook, ports_->ads,
                ports_->log,   ports_->random} {}

// Defined here because destroying the unique_ptr needs the full definition of Ports, which only
// this file has.
SdlPlatform::~SdlPlatform() = default;

// Gives out the concrete type, for callers that need more than the interface in platform_ offers;
// the reference lasts as long as this object.
SimulatedAds& SdlPlatform::ads() {
    return ports_->ads;
}

ReminderFile& SdlPlatform::reminders() {
    return ports_->notifications.file();
}

}  // namespace platform::sdl

#include "platform/sdl/sdl_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "lang/language.h"
#include "platform/sdl/desktop_notifier.h"
#include "platform/sdl/desktop_theme.h"
#include "platform/sdl/espeak_voice.h"

namespace platform::sdl {

namespace {

constexpr int audio_rate = 44100;
constexpr int audio_channels = 2;
// Sample frames per buffer: 1024 at 44100 Hz is about 23 ms, so a larger value would make a click
// lag more.
constexpr int audio_chunk = 1024;

// Without an audio device the app runs silent rather than failing; a sound whose file is missing
// stays silent alone.
class MixerSound final : public Sound {
public:
    // The cues lie beside the click, each named after its cue.
    explicit MixerSound(const std::filesystem::path& wav) {
        // The order of the two tests matters: Mix_OpenAudio would try to start SDL's audio by
        // itself, so it is not called when audio is not running.
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 ||
            Mix_OpenAudio(audio_rate, MIX_DEFAULT_FORMAT, audio_channels, audio_chunk) != 0) {
            return;
        }
        open_ = true;
        chunk_ = Mix_LoadWAV(wav.c_str());
        // A cue that fails to load leaves a null entry, which play passes over.
        for (std::size_t i = 0; i < cues_.size(); ++i) {
            const std::string file(cue_name(static_cast<Cue>(i)));
            cues_.at(i) = Mix_LoadWAV((wav.parent_path() / (file + ".wav")).c_str());
        }
    }
    // Chunks are freed while the mixer is still open. The mixer counts its openings, so it is
    // closed only if this object opened it.
    ~MixerSound() override {
        for (Mix_Chunk* chunk : cues_) {
            if (chunk != nullptr) {
                Mix_FreeChunk(chunk);
            }
        }
        if (chunk_ != nullptr) {
            Mix_FreeChunk(chunk_);
        }
        if (open_) {
            Mix_CloseAudio();
        }
    }
    MixerSound(const MixerSound&) = delete;
    MixerSound& operator=(const MixerSound&) = delete;

    void click() override { play(chunk_); }
    void cue(Cue cue) override {
        const auto i = static_cast<std::size_t>(cue);
        if (i < cues_.size()) {
            play(cues_.at(i));
        }
    }

private:
    static void play(Mix_Chunk* chunk) {
        if (chunk != nullptr) {
            // Channel -1 means the first free one, so sounds can overlap, and 0 means no repeats.
            // With no channel free the sound is dropped.
            Mix_PlayChannel(-1, chunk, 0);
        }
    }

    bool open_ = false;
    Mix_Chunk* chunk_ = nullptr;
    // The size comes from Cue::finish, which must therefore stay the last value of Cue; cue
    // ignores anything beyond the array.
    std::array<Mix_Chunk*, static_cast<std::size_t>(Cue::finish) + 1> cues_{};  // by Cue
};

class SdlLinks final : public Links {
public:
    void open(std::string_view url) override { SDL_OpenURL(std::string(url).c_str()); }
};

class SdlSystem final : public System {
public:
    // The desktop's colour scheme, as its settings portal tells it and then each change.
    Theme theme() const override { return desktop_theme_.current(); }
    bool is_ios() const override { return std::string_view(SDL_GetPlatform()) == "iOS"; }
    void power_saving_off() override { SDL_DisableScreenSaver(); }
    // The locale variables, read here so that no system locale need be installed.
    std::string language() const override {
        return std::string(
            lang::language_from_locale({std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                        std::getenv("LC_MESSAGES"), std::getenv("LANG")})
                .code);
    }

private:
    mutable DesktopTheme desktop_theme_;
};

class SdlLog final : public DebugLog {
public:
    // The line is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    void write(std::string_view line) override { SDL_Log("%s", std::string(line).c_str()); }
};

}  // namespace

DevicePorts sdl_device(const std::filesystem::path& assets_dir) {
    DevicePorts ports;
    ports.sound = std::make_unique<MixerSound>(assets_dir / "sounds" / "click.wav");
    ports.speech = std::make_unique<EspeakVoice>();  // after the sound, which opens the mixer
    ports.links = std::make_unique<SdlLinks>();
    ports.system = std::make_unique<SdlSystem>();
    ports.log = std::make_unique<SdlLog>();
    ports.notifier = std::make_unique<DesktopNotifier>();
    return ports;
}

}  // namespace platform::sdl

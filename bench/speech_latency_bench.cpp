// How long the window's voice takes from speak(), called in a frame, to the text's first samples
// (from the synthesiser), to the mixer's channel starting it and to the audio callback mixing it.
// The mixer is opened as the window opens it, on SDL_AUDIODRIVER's driver or else the dummy one.
// Each iteration's time is speak() to the audio callback; the counters give the median and the
// worst of each stage in milliseconds.

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl/espeak_voice.h"

namespace {

using Clock = std::chrono::steady_clock;

class Stopwatch final : public platform::sdl::VoiceProbe {
public:
    void first_samples() override { mark(first_); }
    void started(std::string_view /*text*/, std::string_view /*language*/) override {
        mark(started_);
    }
    void sounding() override { mark(sounding_); }

    void reset() {
        const std::lock_guard<std::mutex> lock(mutex_);
        first_ = started_ = sounding_ = Clock::time_point{};
    }
    // The three moments, once the audio callback has mixed the text.
    bool wait(Clock::time_point& first, Clock::time_point& started, Clock::time_point& sounding) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!done_.wait_for(lock, std::chrono::seconds(10),
                            [&] { return sounding_ != Clock::time_point{}; })) {
            return false;
        }
        first = first_;
        started = started_;
        sounding = sounding_;
        return true;
    }

private:
    void mark(Clock::time_point& at) {
        const std::lock_guard<std::mutex> lock(mutex_);
        at = Clock::now();
        done_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable done_;
    Clock::time_point first_, started_, sounding_;
};

class Mixer {
public:
    Mixer() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                throw std::runtime_error(SDL_GetError());
            }
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            throw std::runtime_error(Mix_GetError());
        }
    }
    ~Mixer() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void put(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    state.counters[name + "_median_ms"] = values[values.size() / 2];
    state.counters[name + "_worst_ms"] = values.back();
}

void speak_to_sound(benchmark::State& state, const char* text) {
    const Mixer mixer;
    Stopwatch watch;
    platform::sdl::EspeakVoice voice(&watch);
    // The first text also waits for espeak-ng to start, which the window does at its own start.
    voice.speak("Ready.");
    Clock::time_point first, started, sounding;
    if (!watch.wait(first, started, sounding)) {
        state.SkipWithError("the voice never sounded");
        return;
    }
    std::vector<double> call, to_first, to_start, to_sound;
    for (auto _ : state) {
        Mix_HaltChannel(0);  // the next text starts on an idle channel, as after a pause
        watch.reset();
        const Clock::time_point asked = Clock::now();
        voice.speak(text);
        const Clock::time_point returned = Clock::now();
        if (!watch.wait(first, started, sounding)) {
            state.SkipWithError("the voice never sounded");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(sounding - asked).count());
        call.push_back(ms(returned - asked));
        to_first.push_back(ms(first - asked));
        to_start.push_back(ms(started - asked));
        to_sound.push_back(ms(sounding - asked));
    }
    put(state, "speak_call", call);
    put(state, "first_sample", to_first);
    put(state, "channel_start", to_start);
    put(state, "audio_callback", to_sound);
    Mix_HaltChannel(0);
}

}  // namespace

BENCHMARK_CAPTURE(speak_to_sound, set_opens, "Set 2 of 3, neck. 10 repetitions.")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(speak_to_sound, countdown, "3")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

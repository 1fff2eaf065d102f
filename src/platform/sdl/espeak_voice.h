#pragma once

// The window's voice: espeak-ng renders each text to samples on a worker thread, and the mixer
// plays them on a channel of its own. No espeak-ng or SDL type appears here.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ports/platform.h"

namespace platform::sdl {

inline constexpr int calm_words_per_minute = 150;

// The espeak-ng language for an app language code ("en", "de", "pt-BR"): lower case, "_" as "-",
// and the few codes espeak-ng names otherwise. Anything that is no plain code is "en".
std::string espeak_language(std::string_view code);

// The text as the voice of language (an espeak-ng language, as lang::Language::voice names it)
// is to read it: a few whole words respelled where espeak-ng would switch to another language
// (French "dos") or give a number the wrong gender ("1 seconde").
std::string respell(std::string_view language, std::string_view text);

// The loudness of speech in dBFS: the root mean square of its 20 ms stretches that are not
// silence. The cues are made at about -18.
double speech_level_dbfs(const std::vector<std::int16_t>& samples, int sample_rate);
// Brings speech near the cues' loudness (speech_target_dbfs), its peaks rounded off below full
// scale rather than clipped.
inline constexpr double speech_target_dbfs = -18;
void level_speech(std::vector<std::int16_t>& samples, int sample_rate);

// espeak-ng renders to mono 16-bit samples. Its state is the process's own: while one Synthesiser
// lives, another is not ready. Use it from one thread.
class Synthesiser {
public:
    // An unknown language falls back to English.
    explicit Synthesiser(std::string_view language = "en",
                         int words_per_minute = calm_words_per_minute);
    ~Synthesiser();
    Synthesiser(const Synthesiser&) = delete;
    Synthesiser& operator=(const Synthesiser&) = delete;

    // False when espeak-ng could not start (no voice data) or another Synthesiser lives.
    bool ready() const { return sample_rate_ > 0; }
    int sample_rate() const { return sample_rate_; }
    // The espeak-ng language that speaks, after any fallback; empty when not ready.
    const std::string& language() const { return language_; }
    // Speaks language (an app language code) from now on, or English when espeak-ng has no voice
    // for it; false when not ready.
    bool use_language(std::string_view language);

    // The text's samples; none for an empty text, when not ready, or when abort turned true on
    // the way. first_samples runs as the first samples come out.
    std::vector<std::int16_t> render(std::string_view text,
                                     const std::atomic<bool>* abort = nullptr,
                                     const std::function<void()>& first_samples = {});
    // The phonemes espeak-ng would speak for the text, in its own notation, a clause a line; a
    // word it says in another language stands between that language's name and its own, as in
    // "(en)d'0s(fr)".
    std::string phonemes(std::string_view text);

private:
    std::unique_lock<std::mutex> owner_;
    int sample_rate_ = 0;
    std::string language_;
};

// Moments of each text on its way out, for measuring. Called on the voice's worker thread, and
// sounding on the audio thread.
class VoiceProbe {
public:
    virtual ~VoiceProbe() = default;
    virtual void first_samples() {}  // the synthesiser gave the text's first samples
    // The mixer's channel began the text, spoken in language (espeak-ng's name).
    virtual void started(std::string_view /*text*/, std::string_view /*language*/) {}
    virtual void sounding() {}  // the audio callback mixed the text's first samples
};

// Speaks in the app's language (lang::current() as speak() is called) through the open mixer,
// keeping channel 0 to itself; silent when the mixer is not open
// or espeak-ng cannot start (one log line). Texts follow each other, each rendered as the last
// ends. While one sounds, at most max_waiting wait behind it: a further one drops the oldest
// waiting, and a number (the countdown) replaces a waiting number, stale by the time it sounds.
class EspeakVoice final : public Speech {
public:
    static constexpr std::size_t max_waiting = 3;

    explicit EspeakVoice(VoiceProbe* probe = nullptr);
    // Stops the voice mid-word if it speaks.
    ~EspeakVoice() override;
    EspeakVoice(const EspeakVoice&) = delete;
    EspeakVoice& operator=(const EspeakVoice&) = delete;

    void speak(std::string_view text) override;
    // Whether texts can sound: the mixer was open and espeak-ng has not failed.
    bool live() const { return worker_.joinable() && !failed_; }

private:
    struct Text {
        std::string words;
        std::string language;
    };
    void run();
    std::vector<std::uint8_t> to_output(const std::vector<std::int16_t>& samples,
                                        int sample_rate) const;

    VoiceProbe* probe_;
    int frequency_ = 0;
    std::uint16_t format_ = 0;
    int channels_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> armed_{false};  // the next mixed samples are a text's first
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Text> waiting_;
    std::thread worker_;
};

}  // namespace platform::sdl

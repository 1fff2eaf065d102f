/*
 * Turns texts into sound in two halves: speak() queues a text under a mutex on the caller's
 * thread, and run() on the worker thread respells, synthesises, levels, converts and plays it. The
 * queue, stop_ and failed_ are what the two threads share. Synthesiser wraps espeak-ng, whose
 * state is process-wide, so it holds a global lock while it is ready. The voice opens the mixer
 * before its thread starts and closes it only after the thread has ended, because run() uses the
 * mixer to its last step.
 */
#include "platform/sdl/espeak_voice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "base/ascii.h"
#include "lang/catalogue.h"
#include "lang/language.h"

namespace platform::sdl {

namespace {

// espeak-ng keeps one synthesiser per process.
std::mutex espeak_owner;

// espeak-ng starts once and stays: after a second start it hangs while terminating.
int espeak_sample_rate() {
    // Without the flag a missing espeak-ng-data ends the process.
    static const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    // The static keeps the result of the first start, a failure included, so a failed start is not
    // tried again in this process.
    return rate;
}

// Points into the frame of the render() call under way, so it is valid only until that call
// returns. abort may be null; first_samples is not null but may hold an empty function.
struct RenderJob {
    std::vector<std::int16_t>* samples;
    const std::atomic<bool>* abort;
    const std::function<void()>* first_samples;
};
// The synthesis callback has no reliable user pointer; the one render under way is here.
thread_local RenderJob* current_job = nullptr;

// espeak-ng calls this during espeak_Synth with each block of samples, and with a null wav at the
// end. Returning 1 stops the synthesis, 0 lets it go on.
int collect(short* wav, int count, espeak_EVENT* /*events*/) {
    RenderJob* job = current_job;
    if (job == nullptr || wav == nullptr) {
        return 0;
    }
    if (job->abort != nullptr && job->abort->load()) {
        return 1;
    }
    if (count > 0) {
        // An empty vector marks the first block, so this test has to come before the insert.
        if (job->samples->empty() && *job->first_samples) {
            (*job->first_samples)();
        }
        job->samples->insert(job->samples->end(), wav, wav + count);
    }
    return 0;
}

// The fields left zero put no condition on the voice; only the language is matched.
bool set_language(const std::string& language) {
    espeak_VOICE wanted{};
    wanted.languages = language.c_str();
    return espeak_SetVoiceByProperties(&wanted) == EE_OK;
}

constexpr int voice_channel = 0;
constexpr auto finish_poll = std::chrono::milliseconds(10);

// Only bare ASCII digits count: "12" is a number, while "12 s", "-3" and an empty text are not.
// speak() uses this to find countdown texts that replace each other.
bool is_number(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Marks the first mixed samples of a text, on the audio thread.
struct SoundingFlag {
    std::atomic<bool>* armed;
    VoiceProbe* probe;
};

// Leaves the samples as they are. The exchange lets only the first call after arming report,
// however many buffers the text fills.
void note_sounding(int /*channel*/, void* /*stream*/, int /*length*/, void* probe_flag) {
    const auto* flag = static_cast<SoundingFlag*>(probe_flag);
    if (flag->armed->exchange(false)) {
        flag->probe->sounding();
    }
}

struct Respelling {
    std::string_view from;
    std::string_view to;
    // A "1 ..." that also ends a larger number but 11: "21 секунда" is said "20 одна секунда".
    bool ending_a_number = false;
};
struct Respellings {
    std::string_view language;
    std::vector<Respelling> words;
};

// The language keys are compared exactly, so they must be written as the voice names are, in lower
// case with "-".
const std::vector<Respellings>& respellings() {
    static const std::vector<Respellings> all{
        {"fr", {{"dos", "dô"}, {"1 répétition", "une répétition"}, {"1 seconde", "une seconde"}}},
        {"pt-br", {{"1 repetição", "uma repetição"}}},
        {"ru", {{"1 секунда", "одна секунда", true}, {"1 повторение", "одно повторение", true}}},
    };
    return all;
}

// Part of a word: a letter or digit, or any byte of a character beyond ASCII.
bool in_word(char c) {
    // char may be signed, which would make the bytes beyond ASCII negative and the 0x80 test fail.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// Replaces whole words only: "dos" changes in "le dos," but not in "dosé", where the next byte
// belongs to a letter.
std::string respell(std::string_view language, std::string_view text) {
    std::string out(text);
    for (const Respellings& list : respellings()) {
        if (list.language != language) {
            continue;
        }
        for (const auto& [from, to, ending_a_number] : list.words) {
            std::size_t at = 0;
            while ((at = out.find(from, at)) != std::string::npos) {
                const std::size_t end = at + from.size();
                const bool after_digit = at > 0 && out[at - 1] >= '0' && out[at - 1] <= '9';
                // For "21 секунда" the match begins at the "1" after a "2", so tens holds and "0
                // одна секунда" takes its place, giving "20 одна секунда". In "11 секунда" the
                // digit before is "1", so the text stays.
                const bool tens = ending_a_number && after_digit && out[at - 1] != '1';
                if ((at > 0 && in_word(out[at - 1]) && !tens) ||
                    (end < out.size() && in_word(out[end]))) {
                    at = end;
                    continue;
                }
                const std::string spoken = tens ? "0 " + std::string(to) : std::string(to);
                out.replace(at, from.size(), spoken);
                // Going on behind the replacement keeps the new text from being matched again by
                // the same entry.
                at += spoken.size();
            }
        }
    }
    return out;
}

namespace {

constexpr double window_seconds = 0.02;
constexpr double silence_dbfs = -50;

// Takes a mean square, not an amplitude, hence the factor 10. The floor keeps the logarithm
// finite: a power of 0 gives -120.
double dbfs(double power) {
    return 10 * std::log10(std::max(power, 1e-12));
}

}  // namespace

// Averages the power of the windows above silence_dbfs, so pauses do not lower the result: speech
// at -18 for half the time still measures -18. At 48000 Hz a window is 960 samples; a shorter rest
// at the end is not counted.
double speech_level_dbfs(const std::vector<std::int16_t>& samples, int sample_rate) {
    const auto window =
        std::max<std::size_t>(1, static_cast<std::size_t>(sample_rate * window_seconds));
    double sum = 0;
    std::size_t windows = 0;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double power = 0;
        for (std::size_t i = start; i < start + window; ++i) {
            const double s = samples[i] / 32768.0;
            power += s * s;
        }
        power /= static_cast<double>(window);
        if (dbfs(power) > silence_dbfs) {
            sum += power;
            ++windows;
        }
    }
    // With no window loud enough this is -120, which level_speech() takes as nothing to level.
    return windows == 0 ? dbfs(0) : dbfs(sum / static_cast<double>(windows));
}

void level_speech(std::vector<std::int16_t>& samples, int sample_rate) {
    const double level = speech_level_dbfs(samples, sample_rate);
    if (level <= silence_dbfs) {
        return;
    }
    // Quiet speech is not lifted past a few decibels: it would bring up its breath and hiss.
    constexpr double most_gain_db = 9;
    // Speech at -30 would need 12 dB but gets 9, a factor of about 2.8; speech at -12 gets -6 dB,
    // about half.
    const double gain =
        std::pow(10.0, std::clamp(speech_target_dbfs - level, -20.0, most_gain_db) / 20);
    // Above the knee a peak bends towards full scale and never reaches it.
    constexpr double knee = 0.6;
    // Up to the knee the curve is a straight line, and tanh joins it there with the same slope. A
    // scaled sample of 1.0 comes out near 0.905. Multiplying by 32767 keeps the result within 16
    // bits.
    for (std::int16_t& sample : samples) {
        const double x = sample / 32768.0 * gain;
        const double size = std::abs(x);
        const double bent =
            size <= knee ? size : knee + (1 - knee) * std::tanh((size - knee) / (1 - knee));
        sample = static_cast<std::int16_t>(std::lround(std::copysign(bent, x) * 32767));
    }
}

// "pt_BR" becomes "pt-br" and "iw_IL" becomes "he-il". An empty code, one over 16 characters or
// one with any other character gives "en".
std::string espeak_language(std::string_view code) {
    if (code.empty() || code.size() > 16 || !std::all_of(code.begin(), code.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '_';
        })) {
        return "en";
    }
    std::string language = base::ascii_lower(code);
    std::replace(language.begin(), language.end(), '_', '-');
    // The old codes that Java's locales still give.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> renamed{
        {{"iw", "he"}, {"in", "id"}, {"ji", "yi"}}};
    const std::string_view primary = std::string_view(language).substr(0, language.find('-'));
    for (const auto& [from, to] : renamed) {
        if (primary == from) {
            // primary is a view into language. Old and new codes are both two letters long, so the
            // replacement leaves the view valid for the remaining turns.
            language.replace(0, from.size(), to);
        }
    }
    return language;
}

// Does not wait for the lock: if another instance holds it, this one stays not ready. Each later
// failure gives the lock back.
Synthesiser::Synthesiser(std::string_view language, int words_per_minute)
    : owner_(espeak_owner, std::try_to_lock) {
    if (!owner_.owns_lock()) {
        return;
    }
    const int rate = espeak_sample_rate();
    if (rate <= 0) {
        owner_.unlock();
        return;
    }
    // Must be set before use_language(), which refuses while ready() is false; it goes back to 0
    // if no voice is found.
    sample_rate_ = rate;
    if (!use_language(language)) {
        sample_rate_ = 0;
        owner_.unlock();
        return;
    }
    espeak_SetSynthCallback(collect);
    espeak_SetParameter(espeakRATE, words_per_minute, 0);
}

// Falling back to English also returns true; language() then tells which voice was really chosen.
bool Synthesiser::use_language(std::string_view language) {
    if (!ready() || (!set_language(espeak_language(language)) && !set_language("en"))) {
        return false;
    }
    const espeak_VOICE* voice = espeak_GetCurrentVoice();
    // languages is a priority byte, then the name.
    language_.clear();
    if (voice != nullptr && voice->languages != nullptr && voice->languages[0] != '\0') {
        language_ = voice->languages + 1;
    }
    return true;
}

// Destroying owner_ releases the lock if it is held, so another Synthesiser can become ready;
// espeak-ng itself stays started.
Synthesiser::~Synthesiser() = default;

std::vector<std::int16_t> Synthesiser::render(std::string_view text, const std::atomic<bool>* abort,
                                              const std::function<void()>& first_samples) {
    std::vector<std::int16_t> samples;
    if (!ready() || text.empty()) {
        return samples;
    }
    // A string_view need not end in a zero, which espeak-ng expects; the size passed below counts
    // it.
    const std::string terminated(text);
    RenderJob job{&samples, abort, &first_samples};
    current_job = &job;
    // Synchronous output means all blocks have reached collect() when this returns, so the job can
    // live on the stack.
    const espeak_ERROR result = espeak_Synth(terminated.c_str(), terminated.size() + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    current_job = nullptr;
    // A render cut short gives nothing rather than half a text.
    if (result != EE_OK || (abort != nullptr && abort->load())) {
        samples.clear();
    }
    return samples;
}

std::string Synthesiser::phonemes(std::string_view text) {
    std::string out;
    if (!ready()) {
        return out;
    }
    const std::string terminated(text);
    const void* rest = terminated.c_str();
    while (rest != nullptr) {
        // Moves rest past the clause it translated and sets it to null at the end of the text,
        // which ends the loop.
        const char* clause = espeak_TextToPhonemes(&rest, espeakCHARS_UTF8, 0);
        if (clause == nullptr) {
            break;
        }
        out += clause;
        out += '\n';
    }
    return out;
}

// The thread starts last, since run() reads the output format without a lock. On an early return
// there is no thread, so live() is false and speak() does nothing.
EspeakVoice::EspeakVoice(VoiceProbe* probe) : probe_(probe) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        return;  // no audio device: silent
    }
    // A reference of our own keeps the mixer open until the voice has stopped.
    if (Mix_OpenAudio(frequency, format, channels, 1024) != 0) {
        return;
    }
    frequency_ = frequency;
    format_ = format;
    channels_ = channels;
    // Keeps sounds played on "any free channel" from landing on the voice's.
    Mix_ReserveChannels(voice_channel + 1);
    worker_ = std::thread([this] { run(); });
}

EspeakVoice::~EspeakVoice() {
    // Without a thread the constructor took no mixer reference, so there is none to close.
    if (!worker_.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock although atomic: otherwise the worker could test it, miss the
        // notification and then wait for good.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    Mix_CloseAudio();
}

void EspeakVoice::speak(std::string_view text) {
    if (!live() || text.empty()) {
        return;
    }
    // Looked up here and stored with the text, so a text already waiting keeps its language when
    // the app's changes.
    const std::optional<lang::Language> language = lang::find_language(lang::current());
    Text next{std::string(text), std::string(language ? language->voice : lang::english)};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (is_number(text)) {
            // With "5" and "Rest" waiting, a new "4" leaves "Rest", "4".
            std::erase_if(waiting_, [](const Text& t) { return is_number(t.words); });
        }
        if (waiting_.size() >= max_waiting) {
            // Each call adds one text, so dropping one is enough to keep the limit.
            waiting_.pop_front();
        }
        waiting_.push_back(std::move(next));
    }
    wake_.notify_one();
}

std::vector<std::uint8_t> EspeakVoice::to_output(const std::vector<std::int16_t>& samples,
                                                 int sample_rate) const {
    std::vector<std::uint8_t> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, sample_rate, format_,
                                                 static_cast<Uint8>(channels_), frequency_);
    if (stream == nullptr) {
        return out;
    }
    // The flush pushes out what the resampler still holds; without it the end of the text would be
    // missing. Any failure gives an empty result, and run() skips the text.
    if (SDL_AudioStreamPut(stream, samples.data(),
                           static_cast<int>(samples.size() * sizeof(std::int16_t))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(static_cast<std::size_t>(std::max(got, 0)));
    }
    SDL_FreeAudioStream(stream);
    return out;
}

void EspeakVoice::run() {
    Synthesiser synth;
    // Matches the Synthesiser's default. It holds the language asked for, not the one obtained, so
    // a language without a voice is not looked up again for each text.
    std::string language = "en";
    if (!synth.ready()) {
        SDL_Log("The voice is silent: espeak-ng did not start (is espeak-ng-data installed?)");
        failed_ = true;
        return;
    }
    const std::function<void()> first = [this] {
        if (probe_ != nullptr) {
            probe_->first_samples();
        }
    };
    SoundingFlag flag{&armed_, probe_};
    std::vector<std::uint8_t> playing;  // what the mixer reads while the channel plays
    Mix_Chunk* chunk = nullptr;
    for (;;) {
        Text text;
        {
            // The next text is taken only once the last has sounded, so that it is the newest.
            // The mixer, which may wait for the audio thread, is asked outside speak()'s lock.
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_) {
                if (waiting_.empty()) {
                    wake_.wait(lock);
                    continue;
                }
                lock.unlock();
                const bool sounding = Mix_Playing(voice_channel) != 0;
                lock.lock();
                if (!sounding) {
                    break;  // only this thread takes texts out, so one still waits
                }
                // A new text or a stop ends this wait early; the loop then checks everything
                // again.
                wake_.wait_for(lock, finish_poll);
            }
            if (stop_) {
                break;
            }
            text = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (text.language != language) {
            synth.use_language(text.language);
            language = text.language;
        }
        // Runs without the lock, so speak() stays quick during synthesis. Passing stop_ lets the
        // destructor cut a long render short.
        std::vector<std::int16_t> speech =
            synth.render(respell(text.language, text.words), &stop_, first);
        level_speech(speech, synth.sample_rate());
        std::vector<std::uint8_t> next = to_output(speech, synth.sample_rate());
        if (next.empty()) {
            continue;
        }
        // Halting takes the audio lock, so the mixer has let go of the old samples.
        Mix_HaltChannel(voice_channel);
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
        // The chunk borrows this buffer rather than copying it, so the old one may be released
        // only after the halt and the free above.
        playing = std::move(next);
        chunk = Mix_QuickLoad_RAW(playing.data(), static_cast<Uint32>(playing.size()));
        if (chunk == nullptr) {
            continue;
        }
        if (probe_ != nullptr) {
            // A channel's effects go when it stops, so each text registers its own.
            armed_ = true;
            Mix_RegisterEffect(voice_channel, note_sounding, nullptr, &flag);
        }
        if (Mix_PlayChannel(voice_channel, chunk, 0) == voice_channel && probe_ != nullptr) {
            probe_->started(text.words, synth.language());
        }
    }
    // The audio thread may still be reading playing and flag, both locals here, so the channel has
    // to stop before they go.
    Mix_HaltChannel(voice_channel);
    if (chunk != nullptr) {
        Mix_FreeChunk(chunk);
    }
}

}  // namespace platform::sdl

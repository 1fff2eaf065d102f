// The window's voice: the synthesiser's samples, its languages, and the queue through a mixer on
// SDL's dummy audio driver.

#include "platform/sdl/espeak_voice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "lang/catalogue.h"
#include "lang/language.h"

namespace {

using platform::sdl::espeak_language;
using platform::sdl::EspeakVoice;
using platform::sdl::level_speech;
using platform::sdl::respell;
using platform::sdl::Synthesiser;

// Holds for a single channel, where each sample is one step in time: 11025 samples at 22050 a
// second are half a second.
double seconds(const std::vector<std::int16_t>& samples, int rate) {
    return static_cast<double>(samples.size()) / rate;
}

double rms(const std::vector<std::int16_t>& samples) {
    // Summed as a double because two full-scale squares, about 1.07 thousand million each, already
    // overflow a 32-bit int. No samples count as level 0, which avoids dividing by zero.
    double sum = 0;
    for (const std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Seconds before the first sample that is clearly sound.
double lead_in(const std::vector<std::int16_t>& samples, int rate) {
    // Anything up to 1000 either way counts as quiet. If nothing is louder, the whole length is
    // the lead-in, so a silent rendering of some length fails an upper bound on it.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 1000) {
            return static_cast<double>(i) / rate;
        }
    }
    return seconds(samples, rate);
}

TEST(EspeakVoice, RendersAPhraseAsSpeech) {
    Synthesiser synth;
    ASSERT_TRUE(synth.ready()) << "espeak-ng-data must be installed";
    EXPECT_EQ(synth.language().substr(0, 2), "en");
    // The callback marks the first sound of a rendering, so it must come once however many pieces
    // the samples arrive in.
    int firsts = 0;
    const auto samples =
        synth.render("Set 1 of 3, lower back. 10 repetitions.", nullptr, [&] { ++firsts; });
    EXPECT_EQ(firsts, 1);
    // Wide bounds that catch cut-off or runaway speech without depending on the exact voice.
    EXPECT_GT(seconds(samples, synth.sample_rate()), 0.5);
    EXPECT_LT(seconds(samples, synth.sample_rate()), 6.0);
    EXPECT_GT(rms(samples), 500.0);
    EXPECT_LT(lead_in(samples, synth.sample_rate()), 0.3);

    EXPECT_TRUE(synth.render("").empty());
    // Rendering again gives the same speech, nothing left over from the last.
    EXPECT_NEAR(static_cast<double>(synth.render("Set 1 of 3, lower back. 10 repetitions.").size()),
                static_cast<double>(samples.size()), static_cast<double>(samples.size()) * 0.05);
}

TEST(EspeakVoice, CalmRateIsSlowerThanTheDefault) {
    std::size_t calm = 0;
    {
        // In a block of its own because only one synthesiser can be ready at a time: this one must
        // be gone before the brisk one starts.
        Synthesiser synth;
        calm = synth.render("Rest for 60 seconds.").size();
    }
    Synthesiser brisk("en", 220);
    // More samples for the same text mean slower speech. The calm rate has to take over a quarter
    // longer: against 40000 brisk samples, more than 50000.
    EXPECT_GT(calm, brisk.render("Rest for 60 seconds.").size() * 5 / 4);
}

TEST(EspeakVoice, SpeaksOtherLanguagesOrFallsBackToEnglish) {
    struct Case {
        const char* code;
        const char* language;
        const char* text;
    };
    // An underscore and capitals become espeak-ng's own form, while an unknown code and one with
    // characters that no code has both give English rather than a voice that isn't ready.
    for (const Case& c : {Case{"de", "de", "Satz 2 von 3, Nacken."},
                          Case{"pt_BR", "pt-br", "Descanse por 60 segundos."},
                          Case{"xx", "en", "Rest for 60 seconds."},
                          Case{"en;rm -rf", "en", "Rest for 60 seconds."}}) {
        Synthesiser synth(c.code);
        ASSERT_TRUE(synth.ready()) << c.code;
        // Compares only the beginning, since the voice may carry a region, such as a kind of
        // English.
        EXPECT_EQ(synth.language().substr(0, std::string(c.language).size()), c.language) << c.code;
        EXPECT_GT(rms(synth.render(c.text)), 500.0) << c.code;
    }
}

// Every sentence the coach says, in every language, as the window's voice reads it.
std::vector<std::string> coach_sentences(std::string_view code) {
    // The English forms are what the catalogue is asked for. {1} is the set, {2} the exercise and
    // {3} the repetitions, so a filled one reads "Set 2 of 3, neck. 5 repetitions."
    const lang::Plural set{"Set {1} of 3, {2}. {3} repetition.",
                           "Set {1} of 3, {2}. {3} repetitions."};
    const lang::Plural rest{"Rest for {1} second.", "Rest for {1} seconds."};
    std::vector<std::string> out;
    for (const char* exercise : {"lower back", "neck", "upper back"}) {
        // One, five and twenty-one reach different plural forms in languages such as Russian,
        // where 21 goes with the singular. With three exercises that makes nine sentences, then
        // two for the rest and one for the end.
        for (const long long reps : {1, 5, 21}) {
            out.push_back(lang::fill(lang::translate_plural(code, set, reps),
                                     {"2", lang::translate(code, exercise), std::to_string(reps)}));
        }
    }
    for (const long long seconds : {1, 60}) {
        out.push_back(
            lang::fill(lang::translate_plural(code, rest, seconds), {std::to_string(seconds)}));
    }
    out.emplace_back(lang::translate(code, "Well done! That's today's workout."));
    return out;
}

TEST(EspeakVoice, EveryLanguageSaysTheCoachsSentencesInItsOwnVoice) {
    {
        // Without its respelling espeak-ng says the French "dos" in English.
        Synthesiser synth("fr");
        ASSERT_TRUE(synth.ready());
        // Checks that the respelling is still needed: if espeak-ng came to say the plain text in
        // French, this would fail and the entry for "dos" could be looked at again.
        EXPECT_NE(synth.phonemes("bas du dos").find("(en)"), std::string::npos)
            << synth.phonemes("bas du dos");
        EXPECT_EQ(synth.phonemes(respell("fr", "bas du dos")), synth.phonemes("bas du dô"));
        // One repetition, said as a feminine one.
        EXPECT_EQ(synth.phonemes(respell("fr", "1 répétition.")),
                  synth.phonemes("une répétition."));
    }
    // Each synthesiser ends with its pass, before the next language starts one.
    for (const lang::Language& l : lang::languages) {
        Synthesiser synth(l.code);
        ASSERT_TRUE(synth.ready()) << l.code;
        for (const std::string& sentence : coach_sentences(l.code)) {
            // The voice is chosen by the language's code, the respelling by its voice name.
            const std::string phonemes = synth.phonemes(respell(l.voice, sentence));
            // espeak-ng marks a switch to another language with its name in brackets.
            EXPECT_EQ(phonemes.find('('), std::string::npos)
                << l.code << ": " << sentence << " -> " << phonemes;
        }
    }
}

TEST(EspeakVoice, RespellsWholeWordsOnly) {
    // "Dossier" only begins with the word and stays, while hyphens and the full stop end a word.
    // The French 1 changes only when it stands alone before the singular noun, so "21 seconde" and
    // "1 secondes" are left as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"bas du dos.", "bas du dô."},
        {"Dossier, dos-à-dos", "Dossier, dô-à-dô"},
        {"1 seconde, 21 seconde, 1 secondes", "une seconde, 21 seconde, 1 secondes"},
        {"", ""},
    };
    for (const auto& [text, spoken] : cases) {
        EXPECT_EQ(respell("fr", text), spoken) << text;
    }
    // The same letters in another language must stay: the rules belong to one language each.
    EXPECT_EQ(respell("es", "dos repeticiones"), "dos repeticiones");  // Spanish two
    // The word for one follows the noun's gender. A larger number is split so that its last 1 can
    // be said that way, 21 into 20 and one, 101 into 100 and one; 11 is a word of its own and
    // stays whole.
    EXPECT_EQ(respell("ru", "Отдых 1 секунда."), "Отдых одна секунда.");
    // The 1 that ends a larger number, but not of 11.
    EXPECT_EQ(respell("ru", "21 повторение, 101 секунда, 11 секунда"),
              "20 одно повторение, 100 одна секунда, 11 секунда");
}

TEST(EspeakVoice, SpeechIsLevelledNearTheCues) {
    for (const lang::Language& l : lang::languages) {
        Synthesiser synth(l.code);
        ASSERT_TRUE(synth.ready()) << l.code;
        for (const std::string& sentence : coach_sentences(l.code)) {
            // Respelled, rendered, then levelled, so the level is measured on the words as they
            // will be heard.
            std::vector<std::int16_t> samples = synth.render(respell(l.voice, sentence));
            level_speech(samples, synth.sample_rate());
            const double level = platform::sdl::speech_level_dbfs(samples, synth.sample_rate());
            EXPECT_NEAR(level, platform::sdl::speech_target_dbfs, 1.5)
                << l.code << ": " << sentence;
            // A peak on the 16-bit limit would mean that the gain had clipped the speech.
            EXPECT_LT(*std::max_element(samples.begin(), samples.end()), 32767) << sentence;
            EXPECT_GT(*std::min_element(samples.begin(), samples.end()), -32767) << sentence;
        }
    }
    // Silence stays silence.
    std::vector<std::int16_t> silence(22050, 0);
    // Silence has no level to raise to the target, so the gain must leave its zeros alone.
    level_speech(silence, 22050);
    EXPECT_EQ(*std::max_element(silence.begin(), silence.end()), 0);
}

TEST(EspeakVoice, MapsLanguageCodes) {
    // Codes are put in lower case with hyphens, and the old codes iw and in become he and id with
    // their region kept. An empty code, one with path characters and one of 17 letters fall back
    // to English.
    const std::pair<const char*, const char*> cases[] = {
        {"en", "en"},       {"de", "de"},      {"pt_BR", "pt-br"},
        {"EN-us", "en-us"}, {"iw", "he"},      {"in-ID", "id-id"},
        {"", "en"},         {"en/../x", "en"}, {"abcdefghijklmnopq", "en"}};
    for (const auto& [code, language] : cases) {
        EXPECT_EQ(espeak_language(code), language) << code;
    }
}

TEST(EspeakVoice, OneSynthesiserAtATimeAndAnAbortLeavesNoSamples) {
    {
        Synthesiser first;
        ASSERT_TRUE(first.ready());
        const Synthesiser second;
        // The second one is refused while the first lives, and the first must go on working, as
        // the render below it needs.
        EXPECT_FALSE(second.ready());
        // Already set before the render starts, so it must come back empty rather than with part
        // of the phrase.
        const std::atomic<bool> abort{true};
        EXPECT_TRUE(first.render("Rest for 60 seconds.", &abort).empty());
    }
    // The block above has ended, so the first one's hold on espeak-ng must be free again.
    EXPECT_TRUE(Synthesiser().ready());
}

// espeak-ng starts once a process, so each case runs in a fresh one.
TEST(EspeakVoiceDeathTest, WithoutVoiceDataTheVoiceIsSilentAndTheAppGoesOn) {
    // In this style the child runs the test program anew instead of going on from a fork, so
    // nothing espeak-ng did in earlier tests carries over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The folder exists but holds no voice data, and ESPEAK_DATA_PATH is pointed at its parent.
    const std::filesystem::path empty =
        std::filesystem::path(::testing::TempDir()) / "bw_no_voice" / "espeak-ng-data";
    std::filesystem::create_directories(empty);
    // The child's exit code tells the cases apart: 1 if the dummy audio did not open, 2 if the
    // voice stayed live or a synthesiser still started, 3 for the wanted silence. The text at the
    // end must also appear on standard error.
    EXPECT_EXIT(
        {
            setenv("ESPEAK_DATA_PATH", empty.parent_path().c_str(), 1);
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
                Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                std::exit(1);
            }
            bool silent = false;
            {
                EspeakVoice voice;
                voice.speak("Rest for 60 seconds.");
                for (int i = 0; i < 500 && voice.live(); ++i) {
                    // Up to 500 waits of 10 ms, five seconds in all, for the voice to find out
                    // that it cannot speak. Speaking once more after that must do no harm.
                    SDL_Delay(10);
                }
                voice.speak("Rest for 60 seconds.");
                silent = !voice.live();
            }
            std::exit(silent && !Synthesiser().ready() ? 3 : 2);
        },
        ::testing::ExitedWithCode(3), "espeak-ng did not start");
}

TEST(EspeakVoice, SilentWithoutAMixer) {
    // No mixer is opened in this test, so the voice is never live and speak() has to return
    // without one.
    EspeakVoice voice;
    EXPECT_FALSE(voice.live());
    voice.speak("Rest for 60 seconds.");
}

// The texts the mixer began, in order, and whether each one's samples reached the audio callback.
class Recorder final : public platform::sdl::VoiceProbe {
public:
    // Calls may come from another thread than the test's, so each member is touched under the
    // mutex. The views are copied into strings, as they need not outlast the call.
    void started(std::string_view text, std::string_view language) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        started_.emplace_back(text);
        languages_.emplace_back(language);
        changed_.notify_all();
    }
    void sounding() override {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++sounding_;
        changed_.notify_all();
    }
    // Waits until the mixer began count texts and sounded them; false after a few seconds.
    bool wait_for(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before any waiting, so texts that began before this call count
        // too. The limit of 20 seconds is reached only when something is wrong.
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return started_.size() >= count && sounding_ >= count; });
    }
    std::vector<std::string> started() {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy made under the lock, so the test can compare it while the voice goes on
        // adding.
        return started_;
    }
    std::vector<std::string> languages() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return languages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> started_;
    std::vector<std::string> languages_;
    std::size_t sounding_ = 0;
};

class EspeakVoiceOnMixer : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the hint when audio starts, so it has to be set first.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        // The mixer closes before the audio under it, and a test must have destroyed its voice by
        // then.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(EspeakVoiceOnMixer, TextsFollowEachOtherAndStaleOnesGo) {
    // Outside the block, because the voice keeps a pointer to it until it is destroyed.
    Recorder recorder;
    {
        EspeakVoice voice(&recorder);
        ASSERT_TRUE(voice.live());
        voice.speak("Go.");
        // The texts below have to find "Go." already sounding; otherwise it would still be in the
        // queue itself and could be dropped.
        ASSERT_TRUE(recorder.wait_for(1));
        // Queued while "Go." sounds: the oldest beyond three goes, a number replaces a number.
        for (const char* text : {"a", "3", "b", "2", "c", "1"}) {
            voice.speak(text);
        }
        ASSERT_TRUE(recorder.wait_for(4));
        // The queue step by step: a; a 3; a 3 b; then 2 takes the place of 3, giving a b 2; c
        // makes four, so a goes, leaving b 2 c; and 1 takes the place of 2, giving b c 1.
        EXPECT_EQ(recorder.started(), (std::vector<std::string>{"Go.", "b", "c", "1"}));
        // Each text in the app's language as it was asked for.
        lang::use("de");
        // The app is back in English before this text can sound, so "de" below shows that the
        // language is fixed when speak() is called.
        voice.speak("Pause.");
        lang::use(lang::english);
        voice.speak("Rest.");
        ASSERT_TRUE(recorder.wait_for(6));
        const std::vector<std::string> languages = recorder.languages();
        // Entry 3 is the "1" from the queue, 4 is "Pause." and 5 is "Rest."; English is compared
        // by its first two letters, as its voice may name a region.
        EXPECT_EQ(languages.at(3).substr(0, 2), "en");
        EXPECT_EQ(languages.at(4), "de");
        EXPECT_EQ(languages.at(5).substr(0, 2), "en");
        // Closing while "Rest." still sounds.
    }
    // The voice gave back its hold on the mixer and its channel.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Mix_QuerySpec returns how many times the mixer is open. One is the fixture's own, so the
    // voice has closed whatever it opened.
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(Mix_Playing(0), 0);
}

}  // namespace

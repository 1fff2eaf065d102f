/*
 * Checks the choice of a language, the lookup of its texts, the filling of their placeholders, the
 * choice of plural forms and the wording of system errors. A language code comes from the locale
 * variables or a browser's list; lang::use makes one current, and tr, tr_plural and error_reason
 * then speak it, while translate and translate_plural take the code as an argument. Lookups are
 * keyed by the English text and return a pattern, into which fill puts the values. The current
 * language and the added catalogues sit behind free functions and carry over from one statement to
 * the next, so order matters within a test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/catalogue.h"
#include "lang/error_reason.h"
#include "lang/language.h"
#include "lang/plural.h"

namespace {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale. LANGUAGE
// then goes before it, unless that locale is C or POSIX.
TEST(Language, TheLocaleVariablesChooseAsGettextReadsThem) {
    struct Case {
        // Filled by position in the rows below: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, with nullptr
        // for a variable that is not set.
        lang::LocaleVariables v;
        std::string_view code;
    };
    // A full match such as pt_BR wins; otherwise the territory, the encoding and the @ part are
    // ignored, so fr_CA@euro gives fr. In the row with LANGUAGE "sv" and LANG "es_ES.UTF-8", sv is
    // not on offer and the list ends, so the locale's own es is taken.
    const Case cases[] = {
        {{}, "en"},
        {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "de"},
        {{nullptr, nullptr, nullptr, "pt_BR.UTF-8"}, "pt_BR"},
        {{nullptr, nullptr, nullptr, "pt_PT"}, "pt_BR"},  // the Portuguese there is
        {{nullptr, nullptr, nullptr, "fr_CA@euro"}, "fr"},
        {{nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, "en"},  // unknown: English
        {{nullptr, nullptr, "ru_RU.UTF-8", "de_DE.UTF-8"}, "ru"},
        {{nullptr, "pl_PL.UTF-8", "ru_RU.UTF-8", "de_DE.UTF-8"}, "pl"},
        {{nullptr, "", "", "nl_NL"}, "nl"},                     // empty is unset
        {{"sv:it:de", nullptr, nullptr, "de_DE.UTF-8"}, "it"},  // the first known of the list
        {{"sv", nullptr, nullptr, "es_ES.UTF-8"}, "es"},
        {{"de", "C", nullptr, nullptr}, "en"},           // the C locale ignores LANGUAGE
        {{"fr:de", nullptr, nullptr, "C.UTF-8"}, "fr"},  // C.UTF-8 keeps it
        {{"de", nullptr, nullptr, "C"}, "en"},
        {{nullptr, "POSIX", nullptr, "fr_FR"}, "en"},
    };
    for (const Case& c : cases) {
        // A null const char* must not be streamed, so an unset variable is printed as "-". An
        // empty one prints as nothing, which keeps the two apart in a failure message.
        EXPECT_EQ(lang::language_from_locale(c.v).code, c.code)
            << (c.v.language ? c.v.language : "-") << " " << (c.v.lc_all ? c.v.lc_all : "-") << " "
            << (c.v.lc_messages ? c.v.lc_messages : "-") << " " << (c.v.lang ? c.v.lang : "-");
    }
}

// Tags are tried in the order given, without regard to case and with "-" in place of "_". In the
// first list ja is unknown, so pt-BR is taken and de is not reached; DE-at falls back to plain de.
// An empty list, an empty tag and an unknown tag all end in English.
TEST(Language, ABrowserTakesItsFirstKnownPreference) {
    EXPECT_EQ(lang::language_from_preferences({"ja", "pt-BR", "de"}).code, "pt_BR");
    EXPECT_EQ(lang::language_from_preferences({"DE-at"}).code, "de");
    EXPECT_EQ(lang::language_from_preferences({}).code, "en");
    EXPECT_EQ(lang::language_from_preferences({"zh-Hans", ""}).code, "en");
}

TEST(Language, TheButtonCyclesThroughEveryLanguageBackToEnglish) {
    std::vector<std::string_view> seen;
    std::string_view code = "en";
    // As many steps as there are languages, starting from English, so the last step has to arrive
    // at English again.
    for (std::size_t i = 0; i < lang::languages.size(); ++i) {
        code = lang::next_language(code).code;
        seen.push_back(code);
    }
    EXPECT_EQ(seen.back(), "en");
    // One code is pushed for each language, so this fixes the table at nine. A tenth language
    // needs a new number here and a new row in the plural cases below.
    EXPECT_EQ(seen.size(), 9U);
    // A code outside the table has no successor; the button then leads to English.
    EXPECT_EQ(lang::next_language("xx").code, "en");
}

TEST(Catalogue, UnknownTextsAndLanguagesAreEnglishAndUseFallsBackToEnglish) {
    // The English text is itself the key, so a failed lookup can hand back its argument and still
    // show something readable.
    EXPECT_EQ(lang::translate("de", "No such text in any catalogue"),
              "No such text in any catalogue");
    EXPECT_EQ(lang::translate("xx", "Main Menu"), "Main Menu");
    lang::use("de");
    EXPECT_EQ(lang::current(), "de");
    // An unknown code does not leave German in use: it switches to English.
    lang::use("klingon");
    EXPECT_EQ(lang::current(), "en");
    EXPECT_EQ(lang::tr("Main Menu"), "Main Menu");
}

TEST(Catalogue, FillPutsValuesWhereThePatternSaysInAnyOrder) {
    struct Case {
        std::string_view pattern;
        std::string_view out;
    };
    // Every row is filled with {1} = "2" and {2} = "3". A doubled opening brace gives one plain
    // brace and keeps what follows from being read as a placeholder, so "{{1}}" becomes "{1}}";
    // closing braces are not halved. A brace at the very end has nothing after it and stays.
    const Case cases[] = {
        {"Set {1} of {2}", "Set 2 of 3"},
        {"{2} sets, set {1}", "3 sets, set 2"},
        {"{1}{1}", "22"},
        {"{3} and {0} stay", "{3} and {0} stay"},  // no such value
        {"{{1}} braces", "{1}} braces"},
        {"ends in {", "ends in {"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lang::fill(c.pattern, {"2", "3"}), c.out) << c.pattern;
    }
}

}  // namespace

namespace {

// A catalogue file is a run of texts, each ended by a zero byte, alternating between the English
// text and its translation.
TEST(Catalogue, AFileOfPairsIsReadAndRefusedWhenItIsNotOne) {
    using namespace std::string_literals;
    // The s suffix is needed: it builds the string from the literal's full length, while a plain
    // const char* would end at the first \0. The last \0 is written out because the literal's own
    // terminator is not part of the string.
    EXPECT_TRUE(lang::add_catalogue("nl", "Zzz only here\0Alleen hier\0Main Menu\0Menu\0"s));
    EXPECT_EQ(lang::translate("nl", "Zzz only here"), "Alleen hier");
    EXPECT_EQ(lang::translate("nl", "Main Menu"), "Menu");
    struct Case {
        const char* code;
        std::string text;
    };
    // Each of these begins with a good pair and is still refused as a whole, so a reader must
    // check the code and the entire text before it changes anything.
    const Case refused[] = {
        {"nl", "Main Menu\0Menu\0Cut short"s},  // no end to the last text
        {"nl", "Main Menu\0Menu\0Odd\0"s},      // a text without its translation
        {"en", "Main Menu\0Menu\0"s},           // English is the source, never a catalogue
        {"xx", "Main Menu\0Menu\0"s},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(lang::add_catalogue(c.code, c.text)) << c.code << " " << c.text;
    }
    // A refused file leaves the one before it.
    EXPECT_EQ(lang::translate("nl", "Zzz only here"), "Alleen hier");
}

}  // namespace

namespace {

// Each language's forms of a counted text, as its catalogue's Plural-Forms pick them.
TEST(Plural, EveryLanguageSaysEachCountInItsOwnForm) {
    struct Case {
        std::string_view code;
        std::array<std::string_view, 6> rest;  // for 0, 1, 2, 5, 21 and 22 seconds
    };
    const Case cases[] = {
        {"en",
         {"Rest for 0 seconds.", "Rest for 1 second.", "Rest for 2 seconds.", "Rest for 5 seconds.",
          "Rest for 21 seconds.", "Rest for 22 seconds."}},
        {"de",
         {"Jetzt 0 Sekunden Pause.", "Jetzt eine Sekunde Pause.", "Jetzt 2 Sekunden Pause.",
          "Jetzt 5 Sekunden Pause.", "Jetzt 21 Sekunden Pause.", "Jetzt 22 Sekunden Pause."}},
        {"fr",  // 0 is singular in French
         {"Repose-toi 0 seconde.", "Repose-toi 1 seconde.", "Repose-toi 2 secondes.",
          "Repose-toi 5 secondes.", "Repose-toi 21 secondes.", "Repose-toi 22 secondes."}},
        {"es",
         {"Descansa 0 segundos.", "Descansa un segundo.", "Descansa 2 segundos.",
          "Descansa 5 segundos.", "Descansa 21 segundos.", "Descansa 22 segundos."}},
        {"it",
         {"Riposa per 0 secondi.", "Riposa per un secondo.", "Riposa per 2 secondi.",
          "Riposa per 5 secondi.", "Riposa per 21 secondi.", "Riposa per 22 secondi."}},
        {"pt_BR",
         {"Descanse por 0 segundo.", "Descanse por 1 segundo.", "Descanse por 2 segundos.",
          "Descanse por 5 segundos.", "Descanse por 21 segundos.", "Descanse por 22 segundos."}},
        {"nl",
         {"Rust 0 seconden.", "Rust één seconde.", "Rust 2 seconden.", "Rust 5 seconden.",
          "Rust 21 seconden.", "Rust 22 seconden."}},
        {"pl",
         {"Odpocznij 0 sekund.", "Odpocznij sekundę.", "Odpocznij 2 sekundy.",
          "Odpocznij 5 sekund.", "Odpocznij 21 sekund.", "Odpocznij 22 sekundy."}},
        {"ru",
         {"Отдых 0 секунд.", "Отдых 1 секунда.", "Отдых 2 секунды.", "Отдых 5 секунд.",
          "Отдых 21 секунда.", "Отдых 22 секунды."}},
    };
    // In the order of Case::rest. The larger counts tell the rules apart: 21 goes with 1 in
    // Russian but with 5 in Polish, while 22 goes with 2 in both. 0 takes the singular in French
    // and Brazilian Portuguese and the plural in English.
    constexpr std::array<long long, 6> counts{0, 1, 2, 5, 21, 22};
    // The singular text is the key in the catalogues; the plural text serves as the English form
    // for other counts.
    const lang::Plural rest{"Rest for {1} second.", "Rest for {1} seconds."};
    // Stops the test when a language has been added without its row here.
    ASSERT_EQ(std::size(cases), lang::languages.size());
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            // translate_plural only chooses the pattern, so the count is passed a second time, as
            // text, to fill. A form may leave the number out: the Dutch one for 1 is "Rust één
            // seconde.", and the value given for {1} then goes unused.
            EXPECT_EQ(lang::fill(lang::translate_plural(c.code, rest, counts[i]),
                                 {std::to_string(counts[i])}),
                      c.rest[i])
                << c.code << " " << counts[i];
        }
    }
    // The sentence the window speaks at a set, in the languages of three forms, and tr_plural
    // speaking the language in use.
    const lang::Plural set{"Set {1} of 3, {2}. {3} repetition.",
                           "Set {1} of 3, {2}. {3} repetitions."};
    // The count belongs to {3}, not to {1}: the 1 chooses "Jedno powtórzenie", while the set
    // number 2 has no say in the form.
    EXPECT_EQ(lang::fill(lang::translate_plural("pl", set, 1), {"2", "szyja", "1"}),
              "Seria 2 z trzech, szyja. Jedno powtórzenie.");
    EXPECT_EQ(lang::fill(lang::translate_plural("pl", set, 22), {"2", "szyja", "22"}),
              "Seria 2 z trzech, szyja. 22 powtórzenia.");
    EXPECT_EQ(lang::fill(lang::translate_plural("ru", set, 5), {"1", "шея", "5"}),
              "Подход 1 из трёх, шея. 5 повторений.");
    lang::use("fr");
    EXPECT_EQ(lang::fill(lang::tr_plural(set, 5), {"1", "nuque", "5"}),
              "Série 1 sur trois, nuque. 5 répétitions.");
    // Looked up as an ordinary text, the singular key gives the first plural form with its
    // placeholders still in it.
    EXPECT_EQ(lang::translate("fr", set.singular), "Série {1} sur trois, {2}. {3} répétition.");
    lang::use("en");
    // This overload takes the two English texts directly. In English they are chosen between by n
    // != 1, so 0 gets the plural.
    EXPECT_EQ(lang::tr_plural("{1} rep", "{1} reps", 1), "{1} rep");
    EXPECT_EQ(lang::tr_plural("{1} rep", "{1} reps", 0), "{1} reps");
}

// plural_form evaluates the header's expression for n and returns the index of a form, counted
// from 0, or no value when the expression cannot be read or worked out.
TEST(Plural, TheHeadersExpressionIsEvaluatedAsC) {
    struct Case {
        std::string_view header;
        unsigned long n;
        std::optional<unsigned long> form;
    };
    // For n = 111, n%10 is 1 but n%100 is 11, so the first test fails; 1 is not between 2 and 4
    // either, which leaves form 2. For n = 21 the first test holds and gives 0. In the row with
    // every arithmetic operator, n = 5 makes !(n<=1) equal to 1, and 1 * 1 + 0 - 0 gives 1,
    // provided that ! binds before *. A remainder by zero must end as no value, not as a division.
    const Case cases[] = {
        {"nplurals=2; plural=(n != 1);", 1, 0},
        {"nplurals=2; plural=(n != 1);", 0, 1},
        {"nplurals=2; plural=n>1;", 1, 0},
        {"nplurals=1; plural=0;", 7, 0},
        {"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
         "(n%100<10 || n%100>=20) ? 1 : 2);",
         111, 2},
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2);",
         21, 0},
        // Slovenian: four forms, a ternary nested in its last branch.
        {"nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);", 104,
         2},
        {"nplurals=2; plural=!(n<=1) * 1 + 0 - 0 / 1;", 5, 1},
        {"nplurals=2; plural=n != 1 ? 1 : 0; ", 2, 1},
        // Unreadable: the app falls back on the English forms.
        {"nplurals=2;", 1, std::nullopt},
        {"nplurals=2; plural=(n != 1;", 1, std::nullopt},
        {"nplurals=2; plural=n % 0;", 1, std::nullopt},
        {"nplurals=2; plural=n ? 1;", 1, std::nullopt},
        {"nplurals=2; plural=x;", 1, std::nullopt},
        {"nplurals=2; plural=n n;", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lang::plural_form(c.header, c.n), c.form) << c.header << " n=" << c.n;
    }
    // The number of forms is read from nplurals alone, whatever the expression after it yields.
    EXPECT_EQ(lang::plural_count("nplurals=3; plural=0;"), 3U);
    // Deep nesting ends without harm.
    EXPECT_EQ(lang::plural_form("plural=" + std::string(10000, '(') + "n", 1), std::nullopt);
}

TEST(Plural, AFileCatalogueCarriesItsPluralForms) {
    using namespace std::string_literals;
    const lang::Plural rest{"Rest for {1} second.", "Rest for {1} seconds."};
    // The entry whose English text is empty holds the plural header, hence the leading \0. The
    // byte 0x1f separates the forms of one translation. The literals are split after each \x1f
    // because a hex escape takes in every hex digit that follows, and B and C are hex digits.
    ASSERT_TRUE(lang::add_catalogue(
        "pl",
        "\0nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\0"
        "Rest for {1} second.\0A\x1f"
        "B\x1f"
        "C\0"s));
    EXPECT_EQ(lang::translate_plural("pl", rest, 1), "A");
    // 24 ends in 4 and 24%100 is at least 20, so the header gives form 1. 25 ends in 5 and falls
    // through to form 2.
    EXPECT_EQ(lang::translate_plural("pl", rest, 24), "B");
    EXPECT_EQ(lang::translate_plural("pl", rest, 25), "C");
    // Fewer forms than the header names, or no header: the English forms.
    ASSERT_TRUE(lang::add_catalogue("pl", "\0nplurals=3; plural=2;\0Rest for {1} second.\0A\0"s));
    // The header asks for form 2 of 3, but the entry has only "A". The file is still accepted; the
    // mismatch shows only at the lookup, which answers in English.
    EXPECT_EQ(lang::translate_plural("pl", rest, 5), "Rest for {1} seconds.");
    ASSERT_TRUE(lang::add_catalogue("pl",
                                    "Rest for {1} second.\0A\x1f"
                                    "B\x1f"
                                    "C\0"s));
    // Three forms are there, yet nothing says which count takes which, so even a count of 1 does
    // not get "A".
    EXPECT_EQ(lang::translate_plural("pl", rest, 1), "Rest for {1} second.");
    // The empty text is the key of the header entry, not a text to show, so looking it up gives
    // nothing but the empty text.
    EXPECT_EQ(lang::translate("pl", ""), "");
}

}  // namespace

namespace {

TEST(ErrorReason, CommonReasonsAreTheAppsOwnWordsInItsLanguage) {
    // make_error_code puts these in the generic category, while failed system calls often report
    // the system category. The ENOSPC line below covers that second kind.
    const auto of = [](std::errc e) { return lang::error_reason(std::make_error_code(e)); };
    lang::use("de");
    EXPECT_EQ(of(std::errc::no_space_on_device), "auf dem Datenträger ist kein Platz mehr");
    EXPECT_EQ(of(std::errc::permission_denied), "die App darf nicht darauf zugreifen");
    // Two different codes share one sentence, since to the user both mean that access is denied.
    EXPECT_EQ(of(std::errc::operation_not_permitted), "die App darf nicht darauf zugreifen");
    EXPECT_EQ(of(std::errc::read_only_file_system), "der Datenträger ist schreibgeschützt");
    EXPECT_EQ(of(std::errc::no_such_file_or_directory), "es ist nicht vorhanden");
    EXPECT_EQ(of(std::errc::is_a_directory), "es ist ein Ordner");
    lang::use("ru");
    EXPECT_EQ(lang::error_reason(std::error_code(ENOSPC, std::system_category())),
              "на диске не осталось места");
    lang::use("en");
    EXPECT_EQ(of(std::errc::is_a_directory), "it is a folder");
    // The rare rest: the system's words, as a phrase inside a sentence.
    EXPECT_EQ(of(std::errc::too_many_links), "too many links");
    // An error from a category that has nothing to do with errno. Its wording belongs to the
    // standard library, so only the lowered first letter is checked.
    EXPECT_EQ(lang::error_reason(std::make_error_code(std::future_errc::no_state)).front(), 'n');
}

}  // namespace

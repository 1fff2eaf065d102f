#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lang/catalogue.h"
#include "lang/language.h"

namespace {

TEST(Language, TheLocaleVariablesChooseAsGettextReadsThem) {
    struct Case {
        lang::LocaleVariables v;
        std::string_view code;
    };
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
        {{"de", "C", nullptr, nullptr}, "en"},  // the C locale ignores LANGUAGE
        {{"fr:de", nullptr, nullptr, "C.UTF-8"}, "fr"},  // C.UTF-8 keeps it
        {{"de", nullptr, nullptr, "C"}, "en"},
        {{nullptr, "POSIX", nullptr, "fr_FR"}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lang::language_from_locale(c.v).code, c.code)
            << (c.v.language ? c.v.language : "-") << " " << (c.v.lc_all ? c.v.lc_all : "-") << " "
            << (c.v.lc_messages ? c.v.lc_messages : "-") << " " << (c.v.lang ? c.v.lang : "-");
    }
}

TEST(Language, ABrowserTakesItsFirstKnownPreference) {
    EXPECT_EQ(lang::language_from_preferences({"ja", "pt-BR", "de"}).code, "pt_BR");
    EXPECT_EQ(lang::language_from_preferences({"DE-at"}).code, "de");
    EXPECT_EQ(lang::language_from_preferences({}).code, "en");
    EXPECT_EQ(lang::language_from_preferences({"zh-Hans", ""}).code, "en");
}

TEST(Language, TheButtonCyclesThroughEveryLanguageBackToEnglish) {
    std::vector<std::string_view> seen;
    std::string_view code = "en";
    for (std::size_t i = 0; i < lang::languages.size(); ++i) {
        code = lang::next_language(code).code;
        seen.push_back(code);
    }
    EXPECT_EQ(seen.back(), "en");
    EXPECT_EQ(seen.size(), 9U);
    EXPECT_EQ(lang::next_language("xx").code, "en");
}

TEST(Catalogue, UnknownTextsAndLanguagesAreEnglishAndUseFallsBackToEnglish) {
    EXPECT_EQ(lang::translate("de", "No such text in any catalogue"),
              "No such text in any catalogue");
    EXPECT_EQ(lang::translate("xx", "Main Menu"), "Main Menu");
    lang::use("de");
    EXPECT_EQ(lang::current(), "de");
    lang::use("klingon");
    EXPECT_EQ(lang::current(), "en");
    EXPECT_EQ(lang::tr("Main Menu"), "Main Menu");
}

TEST(Catalogue, FillPutsValuesWhereThePatternSaysInAnyOrder) {
    struct Case {
        std::string_view pattern;
        std::string_view out;
    };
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

TEST(Catalogue, AFileOfPairsIsReadAndRefusedWhenItIsNotOne) {
    using namespace std::string_literals;
    EXPECT_TRUE(lang::add_catalogue("nl", "Zzz only here\0Alleen hier\0Main Menu\0Menu\0"s));
    EXPECT_EQ(lang::translate("nl", "Zzz only here"), "Alleen hier");
    EXPECT_EQ(lang::translate("nl", "Main Menu"), "Menu");
    struct Case {
        const char* code;
        std::string text;
    };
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

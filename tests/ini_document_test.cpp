/*
 * Checks the INI reader and writer from both sides: which forms the parser accepts, what the
 * serialiser writes, and whether a text given to set survives serialise, parse and get. Damaged
 * input is judged by two results together, the keys that still read and the number from
 * unreadable_lines, since the number alone does not tell which section a surviving key ended up
 * in. The tests share no document, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "save/ini_document.h"

namespace {

using save::IniDocument;

TEST(IniDocument, ReadsTheForgivingForms) {
    struct Case {
        const char* name;
        const char* text;
    };
    // The last row changes the case of both the section and the key, while the lookup below keeps
    // one spelling, so names must match without regard to case.
    const Case cases[] = {
        {"plain", "[save1]\nProgress=112\n"},
        {"crlf", "[save1]\r\nProgress=112\r\n"},
        {"blanks around =", "[save1]\n  Progress  =  112  \n"},
        {"quoted", "[save1]\nProgress=\"112\"\n"},
        {"comments", "; mine\n# also\n[save1]\n; Progress=1\nProgress=112\n"},
        {"no final newline", "[save1]\nProgress=112"},
        {"byte-order mark", "\xEF\xBB\xBF[save1]\nProgress=112\n"},
        {"other case", "[SAVE1]\nprogress=112\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = IniDocument::parse(c.text);
        EXPECT_EQ(doc.get("save1", "Progress"), "112");
        // An absent key and an absent section both give an empty optional, which a caller can tell
        // apart from a key that is set to an empty text.
        EXPECT_FALSE(doc.get("save1", "Total"));
        EXPECT_FALSE(doc.get("Date", "Progress"));
    }
}

TEST(IniDocument, WritesThePlainFormInFirstSeenOrder) {
    IniDocument doc;
    doc.set("save1", "Firsttime", "0");
    doc.set("save1", "Progress", "112");
    doc.set("Date", "0", "5/3/2027");
    // The second set must change the value where the key already stands. If it were appended, the
    // unbroken save1 block looked for below would not be found.
    doc.set("save1", "Progress", "113");
    const std::string text = doc.serialise();
    const auto save1 = text.find("[save1]\nFirsttime=0\nProgress=113\n");
    const auto date = text.find("[Date]\n0=5/3/2027\n");
    ASSERT_NE(save1, std::string::npos) << text;
    ASSERT_NE(date, std::string::npos) << text;
    EXPECT_LT(save1, date);
}

TEST(IniDocument, AnyTextComesBackAsWritten) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The backslash row holds what looks like escapes for a line break and a byte, and ends in a
    // backslash that could swallow a closing quote. The control row is given its length, 5,
    // because a plain literal would stop at the NUL.
    const Case cases[] = {
        {"date", "5/3/2027"},
        {"default", "None"},
        {"empty", ""},
        {"blanks at the ends", "  padded\t"},
        {"accents", "caf\xC3\xA9 \xE2\x9C\x93"},
        {"equals sign", "a=b"},
        {"comment marks", "; not # a comment"},
        {"in quotes", "\"quoted\""},
        {"leading quote", "\"half"},
        {"lone quote", "\""},
        {"backslashes", "C:\\new\\x41\\"},
        {"line breaks", "one\r\ntwo\nthree\r"},
        {"a line that looks like a section", "x\n[save1]\nProgress=999"},
        {"control bytes", std::string("a\0b\x01\x7F", 5)},
        {"bytes that are not UTF-8", "\xFF\xC3(\xE2\x82"},
    };
    IniDocument doc;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        doc.set("Date", std::to_string(i), cases[i].text);
    }
    const std::string written = doc.serialise();
    const auto back = IniDocument::parse(written);
    ASSERT_EQ(back.unreadable_lines(), 0U) << written;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(back.get("Date", std::to_string(i)), cases[i].text) << written;
    }
    // Nothing a text holds can add a key or a section of its own.
    EXPECT_FALSE(back.get("save1", "Progress"));
    // A line break directly before the key and directly after the value shows that neither quotes
    // nor escapes were added.
    EXPECT_NE(written.find("\n0=5/3/2027\n"), std::string::npos) << "plain texts stay bare";
}

TEST(IniDocument, HandQuotedValuesLoseTheirQuotes) {
    // The blanks around the equals sign go, but those inside the quotes stay. The value of c is a
    // single quote with no partner, so there is no pair to strip and it is kept as text.
    const auto doc = IniDocument::parse("[s]\na = \" two words \"\nb=\"say \\\"hi\\\"\"\nc=\"\n");
    EXPECT_EQ(doc.get("s", "a"), " two words ");
    EXPECT_EQ(doc.get("s", "b"), "say \"hi\"");
    EXPECT_EQ(doc.get("s", "c"), "\"");
}

TEST(IniDocument, ALineThatIsNoTextIsSkippedAndEveryOtherLineReads) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t unreadable;
    };
    // Each holds Day=3 in save1 and 0=7 in Dailytotal, around whatever is damaged.
    const auto around = [](std::string_view bad) {
        // The damaged text stands at the end of save1 with a good section after it, so each row
        // also shows that reading picks up again.
        return "[save1]\nDay=3\n" + std::string(bad) + "\n[Dailytotal]\n0=7\n";
    };
    // The NUL row passes length 8: the six characters of Total= and two NULs. In the row with the
    // damaged header, Total=5 is dropped along with it, yet the count is 1, because that line is
    // itself readable.
    const Case cases[] = {
        {"clean", around("; nothing"), 0},
        {"NUL bytes", around(std::string_view("Total=\0\0", 8)), 1},
        {"Latin-1 byte", around("Name=caf\xE9"), 1},
        {"stray continuation byte", around("\x80"), 1},
        {"overlong form", around("A=\xC0\xAF"), 1},
        {"surrogate", around("A=\xED\xA0\x80"), 1},
        {"two damaged lines, CRLF", around("\xFF\r\n\xFE"), 2},
        {"damaged section header: its keys are skipped too",
         "[save1]\nDay=3\n[Dat\xFF]\nTotal=5\n\n[Dailytotal]\n0=7\n", 1},
        {"character cut at the very end", "[save1]\nDay=3\n[Dailytotal]\n0=7\nA=\xE2\x82", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniDocument doc = IniDocument::parse(c.text);
        EXPECT_EQ(doc.get("save1", "Day"), "3");
        EXPECT_EQ(doc.get("Dailytotal", "0"), "7");
        EXPECT_EQ(doc.unreadable_lines(), c.unreadable);
        // If the keys after the damaged header fell into the section open before it, Total=5 would
        // turn up here in save1.
        EXPECT_FALSE(doc.get("save1", "Total"));
    }
}

TEST(IniDocument, ALaterDuplicateKeyWins) {
    const auto doc = IniDocument::parse("[save1]\nDay=3\n[Date]\n0=1/1/2027\n[save1]\nDay=4\n");
    EXPECT_EQ(doc.get("save1", "Day"), "4");
    EXPECT_EQ(doc.get("Date", "0"), "1/1/2027");
}

TEST(IniDocument, AnUnclosedHeaderLineIsSkippedAndTheTextWritesBackTheSame) {
    // Unlike a header with a bad byte, an unclosed one does not end the section: Total and 0 both
    // land in save1.
    const auto doc = IniDocument::parse("[save1]\nDay=3\n[broken\nTotal=5\n[Date\n0=1/1/2027\n");
    EXPECT_EQ(doc.get("save1", "Total"), "5");
    EXPECT_EQ(doc.get("save1", "0"), "1/1/2027");
    const std::string once = doc.serialise();
    EXPECT_EQ(once, "[save1]\nDay=3\nTotal=5\n0=1/1/2027\n");
    // The broken headers are gone after the first writing, so a second round has nothing left to
    // change.
    EXPECT_EQ(IniDocument::parse(once).serialise(), once);
}

}  // namespace

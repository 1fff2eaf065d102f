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
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(doc->get("save1", "Progress"), "112");
        EXPECT_FALSE(doc->get("save1", "Total"));
        EXPECT_FALSE(doc->get("Date", "Progress"));
    }
}

TEST(IniDocument, WritesThePlainFormInFirstSeenOrder) {
    IniDocument doc;
    doc.set("save1", "Firsttime", "0");
    doc.set("save1", "Progress", "112");
    doc.set("Date", "0", "5/3/2027");
    doc.set("save1", "Progress", "113");
    const std::string text = doc.serialise();
    const auto save1 = text.find("[save1]\nFirsttime=0\nProgress=113\n");
    const auto date = text.find("[Date]\n0=5/3/2027\n");
    ASSERT_NE(save1, std::string::npos) << text;
    ASSERT_NE(date, std::string::npos) << text;
    EXPECT_LT(save1, date);
}

TEST(IniDocument, TextsComeBackAsWritten) {
    const std::string texts[] = {"5/3/2027", "None", "  padded  ", "caf\xC3\xA9",
                                 "a=b", ""};
    IniDocument doc;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        doc.set("Date", std::to_string(i), texts[i]);
    }
    const auto back = IniDocument::parse(doc.serialise());
    ASSERT_TRUE(back.has_value());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(back->get("Date", std::to_string(i)), texts[i]) << i;
    }
}

TEST(IniDocument, AValueCannotBreakIntoTheNextLine) {
    IniDocument doc;
    doc.set("save1", "Note", "one\n[save1]\nProgress=999");
    const auto back = IniDocument::parse(doc.serialise());
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->get("save1", "Progress"));
}

}  // namespace

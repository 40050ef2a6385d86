/*
 * Parses property lists from data files and inline strings and checks the tree of values that
 * comes back, or the null and the logged error when the input is broken. The first tests read good
 * input through the typed accessors and their defaults, the next feed malformed, cut and deeply
 * nested text, and the last checks the decimal number reader on its own. The tests share no state:
 * each parses its own input and captures the log itself where it needs it.
 */
#include <gtest/gtest.h>

#include "engine/io/Plist.h"
#include "engine/io/Text.h"
#include "test_io_support.h"

namespace {

using engine::LogLevel;
using engine::parsePlistFile;
using engine::parsePlistString;
using engine::PlistType;

TEST(PlistTest, ReadsEveryValueType) {
    const auto root = parsePlistFile(iotest::dataPath("types.plist"));
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isDictionary());
    EXPECT_EQ(root->size(), 11u);
    // Keys keep the order of the file, so the first one written is also the first by index.
    EXPECT_EQ(root->keyAt(0), "name");

    EXPECT_TRUE((*root)["name"].isString());
    // Ordinary XML text cannot hold a bare ampersand, so the parser must have decoded its escaped
    // form.
    EXPECT_EQ((*root)["name"].asString(), "spark & glow");
    EXPECT_TRUE((*root)["count"].isInteger());
    EXPECT_EQ((*root)["count"].asInt(), -3);
    EXPECT_TRUE((*root)["scale"].isReal());
    EXPECT_FLOAT_EQ((*root)["scale"].asFloat(), 0.5f);
    EXPECT_FLOAT_EQ((*root)["big"].asFloat(), -125.0f);
    EXPECT_TRUE((*root)["enabled"].isBool());
    // The default passed to asBool() is the opposite of the expected value here and in the next
    // line, so falling back on it would fail the check.
    EXPECT_TRUE((*root)["enabled"].asBool(false));
    EXPECT_FALSE((*root)["hidden"].asBool(true));
    EXPECT_TRUE((*root)["blob"].isData());
    EXPECT_EQ((*root)["blob"].asData(), (std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE((*root)["when"].isDate());
    EXPECT_EQ((*root)["when"].asString(), "2024-01-31T12:00:00Z");
    // A string made of spaces alone is kept, although blank text between elements carries no
    // value.
    EXPECT_EQ((*root)["spaces"].asString(), "  ");
    EXPECT_TRUE((*root)["empty"].isDictionary());
    EXPECT_EQ((*root)["empty"].size(), 0u);

    const auto& list = (*root)["list"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asInt(), 1);
    EXPECT_TRUE(list.at(1)["inner"].isBool());
    EXPECT_FALSE(list.at(1)["inner"].asBool(true));
    EXPECT_TRUE(list.at(2).isArray());
    // The list has three entries, so index 3 is one past the end; it gives a value of no type
    // instead of failing.
    EXPECT_TRUE(list.at(3).isNone());

    // Missing keys and lookups on non-dictionaries give the defaults.
    EXPECT_EQ(root->find("absent"), nullptr);
    EXPECT_EQ(list.find("inner"), nullptr);
    EXPECT_FLOAT_EQ(root->floatForKey("absent", 2.5f), 2.5f);
    // A key that exists with an unsuitable type acts like a missing one: text that is no number
    // gives the caller's 9, and an array asked for as a string gives "none".
    EXPECT_EQ(root->intForKey("name", 9), 9);
    EXPECT_EQ(root->stringForKey("list", "none"), "none");
    EXPECT_EQ(root->stringForKey("name"), "spark & glow");
}

TEST(PlistTest, NumbersAndBoolsReadFromWhateverElementTheFileUsed) {
    const auto root = parsePlistFile(iotest::dataPath("particle.plist"));
    ASSERT_TRUE(root);
    struct Case {
        const char* key;
        float expected;
    };
    const Case numbers[] = {
        {"maxParticles", 50.0f}, {"duration", -1.0f},      {"emitterType", 0.0f},
        {"particleLifespan", 2}, {"startColorRed", 0.75f}, {"blendFuncSource", 770.0f},
        {"speed", 120.5f},       {"gravityy", -98.0f},     {"yCoordFlipped", -1.0f},
        {"emissionRate", 33.0f},  // empty element: the caller's default
        {"absentKey", 33.0f},
    };
    // 33 serves as the default because no key in the table is expected to hold it, so a result of
    // 33 means that the default was used.
    for (const Case& c : numbers) {
        EXPECT_FLOAT_EQ(root->floatForKey(c.key, 33.0f), c.expected) << c.key;
    }
    EXPECT_EQ(root->intForKey("maxParticles"), 50);
    // 120.5 read as an integer loses its fraction and gives 120.
    EXPECT_EQ(root->intForKey("speed"), 120);
    EXPECT_TRUE(root->boolForKey("rotationIsDir"));
    // The value 0 must win over the default of true, while the empty element in the next line has
    // no value and lets the default through.
    EXPECT_FALSE(root->boolForKey("emitterType", true));
    EXPECT_TRUE(root->boolForKey("emissionRate", true));
    EXPECT_EQ(root->stringForKey("textureFileName"), "stars_grayscale.png");
    // A string that is present but empty is still a value, so the caller's "x" is not used.
    EXPECT_EQ(root->stringForKey("textureImageData", "x"), "");
    EXPECT_EQ(root->stringForKey("configName"), "stamp_hit");
}

TEST(PlistTest, StringsHoldingBoolsAndRepeatedKeys) {
    const auto root = parsePlistString(
        "<plist><dict><key>a</key><string>YES</string><key>b</key><string>false</string>"
        "<key>c</key><string>0</string><key>d</key><string>maybe</string>"
        "<key>a</key><string>no</string></dict></plist>",
        "inline");
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->boolForKey("a", true));  // the later "a" wins
    // Each default is true, so a false result must come from the text itself. The word "maybe" is
    // neither a yes nor a no, so it yields the default, and it does not count as a number.
    EXPECT_FALSE(root->boolForKey("b", true));
    EXPECT_FALSE(root->boolForKey("c", true));
    EXPECT_TRUE(root->boolForKey("d", true));
    EXPECT_FALSE((*root)["d"].hasNumber());
}

TEST(PlistTest, MalformedInputGivesNullAndOneErrorLine) {
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><real>1</real>",                      // cut short
        "<plist><dict><key>a</key></dict></plist>",                     // key without value
        "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",  // two keys in a row
        "<plist><dict><real>1</real></dict></plist>",                   // value without key
        "<plist><dict><key>a</key><float>1</float></dict></plist>",     // unknown element
        "<plist><data>SGVsbG8</data>x</plist>",                         // two things in plist
        "<plist><data>!!!!</data></plist>",                             // bad base64
        "<plist></plist>",
        "<plist><integer>1</integer><integer>2</integer></plist>",
        "<plist><dict>loose text</dict></plist>",
        "<plist><string>a<b/></string></plist>",
        "<plist><true>yes</true></plist>",
        "<svg/>",
    };
    for (const char* text : cases) {
        // Made anew for each text, so the count below covers one parse alone.
        iotest::LogCapture log;
        EXPECT_EQ(parsePlistString(text, "broken.plist"), nullptr) << text;
        const auto errors = log.lines(LogLevel::Error);
        // Exactly one line: a failure found deep in the tree must not be reported again by each
        // level it passes through.
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_NE(errors[0].find("broken.plist"), std::string::npos) << errors[0];
    }
}

TEST(PlistTest, TruncatedFilesAndDeepNestingFailSafely) {
    const std::string text = iotest::readAll(iotest::dataPath("types.plist"));
    // The cuts stay before the closing tag, because text that includes it could be complete and
    // parse. A step of 7 bytes makes the cuts land inside tags, values and the gaps between them.
    const std::size_t end = text.rfind("</plist>");
    ASSERT_NE(end, std::string::npos);
    iotest::LogCapture log;
    for (std::size_t cut = 0; cut < end; cut += 7) {
        EXPECT_EQ(parsePlistString(std::string_view(text).substr(0, cut), "cut"), nullptr) << cut;
    }
    std::string deep = "<plist>";
    // A parser that recursed once per level without a limit would run out of stack here. The text
    // is tried unclosed and then properly closed; the second is well formed, so its refusal must
    // come from the depth alone.
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    EXPECT_EQ(parsePlistString(deep, "deep"), nullptr);
    for (int i = 0; i < 100000; ++i)
        deep += "</array>";
    deep += "</plist>";
    EXPECT_EQ(parsePlistString(deep, "deep"), nullptr);

    EXPECT_EQ(parsePlistFile(iotest::dataPath("missing.plist")), nullptr);
    // This capture also holds the errors of the cuts and the nested arrays, so the last line is
    // the one that belongs to the missing file.
    EXPECT_NE(log.lines(LogLevel::Error).back().find("missing.plist"), std::string::npos);
}

}  // namespace

// The number reader under both file formats: what it takes and what it refuses.
TEST(PlistTest, DecimalNumbersAreReadWholeOrNotAtAll) {
    // Stricter than the C library's reader: spaces, a leading plus, hex, inf and nan are refused,
    // as is a number followed by anything else. The two ends of the range differ: 1e-400 is too
    // small for a double and is accepted as 0, while 1e400 is too large and is refused.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0", true, 0},      {"-12.5", true, -12.5},  {"3.", true, 3},   {".25", true, 0.25},
        {"1e3", true, 1000}, {"2.5E-2", true, 0.025}, {"-0", true, 0},   {"1e-400", true, 0},
        {"", false, 0},      {"-", false, 0},         {".", false, 0},   {"+1", false, 0},
        {" 1", false, 0},    {"1 ", false, 0},        {"1e", false, 0},  {"1e+", false, 0},
        {"0x10", false, 0},  {"inf", false, 0},       {"nan", false, 0}, {"1e400", false, 0},
        {"1.2.3", false, 0}, {"--1", false, 0},       {"1,5", false, 0}, {"12abc", false, 0},
    };
    for (const auto& c : cases) {
        // -99 is no row's expected value, so it shows whether the output was written.
        double value = -99;
        EXPECT_EQ(engine::parseDecimal(c.text, value), c.ok) << '"' << c.text << '"';
        const double expected = c.ok ? c.value : -99;  // a refusal leaves out alone
        EXPECT_DOUBLE_EQ(value, expected) << '"' << c.text << '"';
    }
}

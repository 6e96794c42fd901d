// Every character the game prints has a glyph in the font that prints it: the
// definitions and names of every card the build has, the texts of the play
// screen's panels and boxes, the credits, and every literal the game's
// sources hand to a print call.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>

#include "TOOL_SRC/fontcls.h"
#include "game/common/savebox.h"
#include "game/model/card.h"
#include "game/model/settings.h"
#include "game/play/panel.h"
#include "game/shell/credits.h"
#include "platform/dos.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Whether `font` has a glyph of its own for code c: a code without one has
// no glyph (16-colour fonts) or shows the space, glyph 0 (monochrome ones).
bool Has(const FontClas& font, unsigned char c) {
    uint16_t o = font.FontOffs[c];
    return o != 0 && (c == ' ' || o != font.FontOffs[uint8_t(' ')]);
}

// The characters of `text` that `font` has no glyph for, as "a" or "\xAE".
std::string Missing(FontClas& font, const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if (!Has(font, c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, c < 128 ? "%c" : "\\x%02X", c);
            out += buf;
        }
    return out;
}

class Fonts : public testing::Test {
protected:
    void SetUp() override {
        testsupport::BootTestMachine();
        ASSERT_EQ(font1_.LoadFont(".\\misc\\font1.fnt"), FONT_LOADED);
        ASSERT_EQ(font2_.LoadFont(".\\misc\\font2.fnt"), FONT_LOADED);
        ASSERT_EQ(font3_.LoadFont(".\\misc\\font3.fnt"), FONT_LOADED);
    }
    void Check(FontClas& font, const std::string& where, const std::string& text) {
        std::string missing = Missing(font, text);
        EXPECT_TRUE(missing.empty()) << where << ": \"" << text << "\" lacks " << missing;
    }
    CFont font1_;
    CFont16 font2_, font3_;
};

TEST_F(Fonts, EveryCardOfTheLibraryPrintsWhole) {
    int cards = 0, definitions = 0;
    dos::ffblk blk;
    for (int r = dos::findfirst(".\\data\\cdf\\*.cdf", &blk, dos::FA_ARCH); r == 0; r = dos::findnext(&blk)) {
        ClasScheda card;
        std::string name(blk.ff_name, std::strchr(blk.ff_name, '.'));
        card.SetName(name.c_str());
        ASSERT_EQ(card.Load(), 0) << name;
        cards++;
        Check(font1_, name, card.Name);
        for (int n = 0; n < cardlimits::kMaxNumbers; n++)
            for (char* d : {card.DescrOriz[n], card.DescrVert[n]})
                if (d) {
                    definitions++;
                    Check(font1_, name + " " + std::to_string(n + 1), d);
                }
    }
    EXPECT_GT(cards, 0);
    EXPECT_GT(definitions, cards);
}

TEST_F(Fonts, EveryTextOfTheScreensPrintsWhole) {
    std::vector<std::string> font1_texts;
    for (const char* const* table : {panel::kKeyRows, panel::kLabels}) font1_texts.insert(font1_texts.end(), table, table + 9);
    font1_texts.insert(font1_texts.end(), panel::kInsModeText, panel::kInsModeText + 4);
    font1_texts.insert(font1_texts.end(), panel::kViewErrText, panel::kViewErrText + 3);
    font1_texts.insert(font1_texts.end(), panel::kActionText, panel::kActionText + 4);
    font1_texts.insert(font1_texts.end(), savebox::kReasons, savebox::kReasons + 6);
    for (const char* t : {savebox::kPressKey, savebox::kCard, savebox::kOptions, savebox::kNamedOptions,
                          savebox::kBackground, savebox::kNewPlayer})
        font1_texts.push_back(t);
    font1_texts.push_back(savebox::Detail(".\\player\\mario\\PROVA.SAV", 28));
    NumHelp = kUnlimitedHelps;
    for (int k = 0; k < 9; k++) font1_texts.push_back(panel::RowValue(k).text);
    DefOpt();

    // Whatever else the sources print as it stands, wherever they are.
    const std::regex call(R"re(\.Print(?:Str|String)\s*\([^;]*?"((?:[^"\\]|\\.)*)")re");
    int literals = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TESSELLA_SOURCE_DIR) / "game")) {
        if (e.path().extension() != ".cpp") continue;
        std::string src = testsupport::ReadHostFile(e.path().string());
        for (std::sregex_iterator m(src.begin(), src.end(), call), end; m != end; ++m, ++literals)
            font1_texts.push_back((*m)[1].str());
    }
    EXPECT_GT(literals, 5);
    for (const std::string& t : font1_texts) Check(font1_, "font1", t);

    for (int k = 0; k < kCredLines; k++) Check(font2_, "credits", TestoCred[k]);
    // Font3: the save box's title, and the names typed on the choosers.
    Check(font3_, "font3", savebox::kTitle);
    Check(font3_, "font3", "abcdefghijklmnopqrstuvwxyz");
}

}  // namespace

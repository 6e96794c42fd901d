// Players: the directory scans, the card list of a player, "desc.txt", and
// the lists of library cards filtered by a player.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/model/player.h"
#include "platform/dos.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Attributes that widen the search beyond plain files. Directories come back as well, so Listing
// has to tell the two apart itself.
constexpr int kAll = dos::FA_RDONLY | dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC | dos::FA_ARCH;

// The names a directory listing gives, in its order.
std::vector<std::string> Listing(const char* pattern, bool dirs) {
    std::vector<std::string> out;
    dos::ffblk b;
    for (int r = dos::findfirst(pattern, &b, kAll); r == 0; r = dos::findnext(&b)) {
        bool dir = (b.ff_attrib & dos::FA_DIREC) != 0;
        if (dir == dirs && b.ff_name[0] != '.') out.push_back(b.ff_name);
    }
    return out;
}

// Gives each test an empty library folder and an empty user folder, then boots the machine on
// them. A game path such as ".\player\mario" then leads to PLAYER/MARIO under user_.
class Players : public testing::Test {
protected:
    void SetUp() override {
        data_ = testsupport::FreshDir("pldata");
        user_ = testsupport::FreshDir("pluser");
        fs::create_directories(data_ + "/DATA/CDF");
        fs::create_directories(user_ + "/PLAYER");
        pc::Config config;
        config.data_dir = data_;
        config.user_dir = user_;
        testsupport::BootTestMachine(config);
    }
    // Creates missing parents too, so touching MARIO/P.SAV also creates the player MARIO. Binary
    // mode keeps bytes such as 0x0a unchanged on every host.
    void Touch(const std::string& path, const std::string& bytes = "") {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string data_, user_;
};

TEST_F(Players, ScansPlayerDirectoriesInListingOrder) {
    for (const char* p : {"MARIO", "LUIGI", "ABCDEFGH"}) fs::create_directories(user_ + "/PLAYER/" + p);
    Touch(user_ + "/PLAYER/NOTE.TXT");
    std::vector<std::string> order = Listing(".\\player\\*.*", true);
    ASSERT_EQ(order.size(), 3u);

    EXPECT_EQ(NumPlayers(), 3);
    // One slot of 9 bytes per player. The '?' fill exposes a missing terminator, since the
    // comparison would run on into the filler.
    char names[9 * 3];
    std::memset(names, '?', sizeof names);
    // Players count from 1. The call fills the slots and leaves the full name of player 3 in
    // FilePlayer, while the slots hold lower case cut to 7 letters: "ABCDEFGH" becomes "abcdefg".
    ASSERT_NE(PlayerName(3, names), nullptr);
    EXPECT_STREQ(FilePlayer, order[2].c_str());
    for (int i = 0; i < 3; i++) {
        std::string want = order[i].substr(0, 7);
        for (char& c : want) c = char(std::tolower(c));
        EXPECT_STREQ(names + 9 * i, want.c_str());
    }
    // One past the end and 0 are both refused. A null buffer is allowed, and a valid number then
    // still sets FilePlayer.
    EXPECT_EQ(PlayerName(4, nullptr), nullptr);
    EXPECT_EQ(PlayerName(0, nullptr), nullptr);
    ASSERT_NE(PlayerName(1, nullptr), nullptr);
    EXPECT_STREQ(FilePlayer, order[0].c_str());
}

TEST_F(Players, SearchIgnoresCaseAndLoadsThePlayer) {
    fs::create_directories(user_ + "/PLAYER/MARIO");
    Touch(user_ + "/PLAYER/MARIO/P.SAV");
    EXPECT_EQ(SerchPlayer("mario", nullptr), 1);
    EXPECT_EQ(SerchPlayer("MaRiO", nullptr), 1);
    EXPECT_EQ(SerchPlayer("luigi", nullptr), 0);
    // The whole name has to match; a prefix is not enough.
    EXPECT_EQ(SerchPlayer("mari", nullptr), 0);
    ClasPlayer p;
    // Passing a player also loads its card list: the single P.SAV is counted without a call to
    // LoadData here.
    EXPECT_EQ(SerchPlayer("mario", &p), 1);
    EXPECT_STREQ(p.GetName(), "mario");
    EXPECT_EQ(p.NumSchede(3), 1);
}

TEST_F(Players, CardListInReverseListingOrder) {
    fs::create_directories(user_ + "/PLAYER/MARIO/SUB.SAV");   // a directory is no card
    Touch(user_ + "/PLAYER/MARIO/P.SAV");
    Touch(user_ + "/PLAYER/MARIO/Q.FUL");
    Touch(user_ + "/PLAYER/MARIO/OPTION.OPT");
    ClasPlayer p;
    p.SetName("mario");
    p.LoadData();
    std::vector<std::string> files = Listing(".\\player\\mario\\*.*", false);
    std::vector<std::string> want;
    // Inserting at the front reverses the listing. The third character tells the state, as the
    // names have one letter: "Q.FUL" gives "Q:1" and "P.SAV" gives "P:2".
    for (const std::string& f : files)
        if (f != "OPTION.OPT") want.insert(want.begin(), f.substr(0, 1) + (f[2] == 'F' ? ":1" : ":2"));
    std::vector<std::string> got;
    for (ListPL* n = p.Schede; n; n = n->Next) got.push_back(std::string(n->Name) + ":" + std::to_string(n->Full));
    EXPECT_EQ(got, want);

    // The argument works as a mask over Full: 1 counts finished cards, 2 those in progress, and 3
    // both.
    EXPECT_EQ(p.NumSchede(3), 2);
    EXPECT_EQ(p.NumSchede(2), 1);
    EXPECT_EQ(p.NumSchede(1), 1);
    // Positions count from 1 within the filtered cards, so 0 and 2 both lie outside a filter that
    // matches one card.
    EXPECT_EQ(p.NomeScheda(0, 3), nullptr);
    EXPECT_STREQ(p.NomeScheda(1, 1), "Q");
    EXPECT_STREQ(p.NomeScheda(1, 2), "P");
    EXPECT_EQ(p.NomeScheda(2, 2), nullptr);
    // A hit is 128 + Full, so 129 for the finished Q and 130 for P in progress; 0 means not found.
    // Unlike the player search, case matters here.
    EXPECT_EQ(p.SearchScheda("Q"), 129);
    EXPECT_EQ(p.SearchScheda("P"), 130);
    EXPECT_EQ(p.SearchScheda("p"), 0);
    EXPECT_EQ(p.RefScheda("P"), nullptr);

    // Loading again rebuilds the list rather than adding to it.
    p.LoadData();
    EXPECT_EQ(p.NumSchede(3), 2);
}

TEST_F(Players, SameCardInProgressAndFinishedReportsTheFirstNode) {
    Touch(user_ + "/PLAYER/MARIO/R.SAV");
    Touch(user_ + "/PLAYER/MARIO/R.FUL");
    ClasPlayer p;
    p.SetName("mario");
    p.LoadData();
    ASSERT_NE(p.Schede, nullptr);
    // The listing order decides which of the two files heads the list, so the expected value comes
    // from the head node: 129 or 130.
    EXPECT_EQ(p.SearchScheda("R"), 128 + p.Schede->Full);
    EXPECT_EQ(p.NumSchede(1), 1);
    EXPECT_EQ(p.NomeScheda(1, 1), std::string("R"));
}

TEST_F(Players, DescriptionFileOfANewPlayer) {
    fs::create_directories(user_ + "/PLAYER/MARIO");
    ClasPlayer p;
    p.SetName("mario");
    ASSERT_EQ(p.NewDesc(), 0);
    std::string bytes = testsupport::ReadHostFile(dos::HostPathForRead(".\\player\\mario\\desc.txt"));
    // Two dates of 4 bytes, one length byte and 19 characters of text: 4 + 4 + 1 + 19 = 28.
    ASSERT_EQ(bytes.size(), 28u);
    dos::date d;
    dos::getdate(&d);
    // Day, month, then the year with its low byte first: 2000 is 0x07D0 and is stored as D0 07.
    std::string date = {char(d.da_day), char(d.da_mon), char(d.da_year & 255), char(d.da_year >> 8)};
    EXPECT_EQ(bytes, date + date + "\x13Nessuna descrizione");

    // A second object under the upper case name must read back what the first one wrote.
    ClasPlayer q;
    q.SetName("MARIO");
    q.LoadData();
    EXPECT_STREQ(q.Descr, "Nessuna descrizione");
    EXPECT_EQ(q.DescrLen, 19);
    EXPECT_EQ(q.DataCrea.Anno, uint16_t(d.da_year));
    EXPECT_EQ(q.DataMod.Giorno, uint8_t(d.da_day));
    EXPECT_FALSE(dos::exists(".\\player\\mario\\desc.$$$"));
}

TEST_F(Players, ShortOrMissingDescriptionFiles) {
    ClasPlayer p;
    p.SetName("mario");
    fs::create_directories(user_ + "/PLAYER/MARIO");
    p.LoadData();
    EXPECT_EQ(p.Descr, nullptr);
    // The length byte promises 10 characters but 4 follow, and the text ends where the file does.
    // The literal is split because "\x0ac" would take the 'c' as another hex digit.
    Touch(user_ + "/PLAYER/MARIO/DESC.TXT", std::string("\1\2\xd0\7\3\4\xd1\7\x0a" "ciao", 13));
    p.LoadData();
    EXPECT_STREQ(p.Descr, "ciao");
    EXPECT_EQ(p.DataCrea.Anno, 2000);
    EXPECT_EQ(p.DataMod.Anno, 2001);
    Touch(user_ + "/PLAYER/MARIO/DESC.TXT", std::string("\1\2\xd0", 3));
    p.LoadData();
    EXPECT_STREQ(p.Descr, "ciao");   // a header cut short changes nothing
}

TEST_F(Players, PathsAndNamesKeepTheirLengths) {
    ClasPlayer p;
    // Fifteen letters are cut to the 12 that a name keeps.
    p.SetName("nomelunghissimo");
    EXPECT_STREQ(p.Name, "nomelunghiss");
    char buf[32];
    EXPECT_STREQ(p.GetPath(buf), ".\\player\\nomelunghiss\\");
    // With a null buffer the path is allocated with new[], and the caller must release it.
    char* own = p.GetPath(nullptr);
    EXPECT_STREQ(own, buf);
    delete[] own;
    EXPECT_EQ(p.Dir(), ".\\player\\nomelunghiss");
    p.SetName("");
    EXPECT_EQ(p.Dir(), "");   // no player: the progress stays in the library
}

class Library : public Players {
protected:
    void Cards(std::initializer_list<const char*> names) {
        for (const char* n : names) Touch(data_ + "/DATA/CDF/" + n + ".CDF");
    }
    // Copies the names into strings before returning, so the next call may reuse the static
    // buffer.
    std::vector<std::string> Trova(uint8_t type, const ClasPlayer* p) {
        char* nomi[255];
        static char buf[255 * 9];
        uint8_t n = TrovaSchede(nomi, buf, type, p);
        return std::vector<std::string>(nomi, nomi + n);
    }
};

TEST_F(Library, FiltersByThePlayersList) {
    Cards({"A", "B", "C"});
    // A directory with the card extension must not be listed as a card.
    fs::create_directories(data_ + "/DATA/CDF/D.CDF");
    Touch(user_ + "/PLAYER/MARIO/B.SAV");
    Touch(user_ + "/PLAYER/MARIO/Z.SAV");   // no card in the library
    std::vector<std::string> all;
    for (const std::string& f : Listing(".\\data\\cdf\\*.cdf", false)) all.push_back(f.substr(0, f.find('.')));
    ASSERT_EQ(all.size(), 3u);
    auto without = [&](const std::string& drop) {
        std::vector<std::string> v;
        for (auto& n : all)
            if (n != drop) v.push_back(n);
        return v;
    };

    ClasPlayer none;
    // Without a named player there is nothing to filter by, and the library comes back whole.
    EXPECT_EQ(Trova(1, &none), all);
    EXPECT_EQ(Trova(2, &none), all);
    EXPECT_EQ(Trova(1, nullptr), all);

    ClasPlayer mario;
    mario.SetName("MARIO");
    mario.LoadData();
    // Type 1 gives the cards missing from the player's list, type 2 those on it. Z stays out
    // because the library has no such card.
    EXPECT_EQ(Trova(1, &mario), without("B"));
    EXPECT_EQ(Trova(2, &mario), std::vector<std::string>{"B"});
}

TEST_F(Library, NeverMoreThan255Names) {
    for (int i = 0; i < 300; i++) Touch(data_ + "/DATA/CDF/C" + std::to_string(i) + ".CDF");
    // The count is a uint8_t, so 300 would wrap to 44; the search must stop at 255, which is also
    // the size of the pointer array.
    EXPECT_EQ(Trova(1, nullptr).size(), 255u);
}

}  // namespace

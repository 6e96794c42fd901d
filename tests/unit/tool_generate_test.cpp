// The word rules the card checker and the filler share: a definition that
// shares its answer's root, two answers of one root, definitions by the
// letters of another word; and how the checker and the filler keep them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "cardsrc.h"
#include "generate.h"
#include "test_support.h"

using cardsrc::Card;
using cardsrc::Diag;

namespace {

// Converts a definition from this file's UTF-8 to the CP850 bytes that the word rules are given
// here, so that "Metà" or "Città" reaches them with a one-byte accent. The answers have no accents
// and are passed as they stand. A failed conversion marks the test as failed but still returns,
// because the helper has a return value and gtest's ASSERT macros work only in void functions.
std::string Cp(const std::string& utf8) {
    std::string cp;
    EXPECT_TRUE(cardsrc::Utf8ToCp850(utf8, cp)) << utf8;
    return cp;
}

// Counts the answers of a card whose own definition is a letter game. Across and down definitions
// are kept apart, both keyed by number, so the direction has to pick the map first: 1 across and 1
// down are different entries. An answer with no definition makes at() throw, which fails the test
// instead of being counted as zero.
int Games(const Card& card) {
    int n = 0;
    for (const cardsrc::Answer& a : cardsrc::AnswersOf(card))
        n += cardsrc::IsLetterGame((a.across ? card.across : card.down).at(a.number), a.word);
    return n;
}

}  // namespace

// The same table as the word-list checker's (tests/e2e/word_roots.sh).
TEST(WordRules, RootSharedAsTheWordListChecksIt) {
    std::istringstream in(testsupport::ReadHostFile(std::string(TESSELLA_SOURCE_DIR) + "/tests/fixtures/root_cases.tsv"));
    std::string line;
    int cases = 0, n = 0;
    while (std::getline(in, line)) {
        // Counted before comments and blank lines are skipped, so that the number in a failure
        // message is the real line of the table.
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cols(line);
        std::string answer, definition, expected;
        std::getline(cols, answer, '\t');
        std::getline(cols, definition, '\t');
        std::getline(cols, expected, '\t');
        // RootShared returns the shared root itself, or an empty string when there is none. The
        // table writes the empty result as "-", so the comparison below translates it first.
        std::string got = cardsrc::RootShared(Cp(definition), answer);
        EXPECT_EQ(got.empty() ? "-" : got, expected) << "root_cases.tsv:" << n << ": " << answer << " / " << definition;
        ++cases;
    }
    // Without this floor, a table that is empty or holds nothing but comments would run no
    // comparison and still pass.
    EXPECT_GE(cases, 10);
}

TEST(WordRules, AnswersOfOneRoot) {
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"cane", "cani", true},      {"ama", "amavano", true},   {"fuoco", "fuochi", true},
        {"oca", "oche", true},       {"orca", "orche", true},    {"lago", "laghi", true},
        {"amica", "amiche", true},   {"arco", "archi", true},    {"ago", "aghi", true},
        {"oche", "oca", true},       {"oche", "ochi", true},
        {"cane", "canto", false},    {"oca", "ocra", false},     {"esce", "esche", false},  // a verb, a noun
        {"lago", "laghetto", false}, {"arco", "archetto", false}, {"re", "rei", false},
        {"amo", "amorevole", false}, {"lago", "laghe", false},   {"oca", "ochio", false},
        {"gag", "gai", false},       {"ala", "ali", true},       {"ala", "ala", true},
    };
    // Each pair is asked in the order written. OCA and OCHE stand in the table both ways round, so
    // for them both orders are covered. The same word twice counts as one root, as ALA and ALA
    // show.
    for (const Case& k : cases) EXPECT_EQ(cardsrc::SameRoot(k.a, k.b), k.same) << k.a << " / " << k.b;
}

// MaybeSameRoot is the wider of the two rules: it also says yes to pairs for which SameRoot is
// meant, such as CANE and CANI. Its false rows matter as much as the true ones, since they hold
// words that share a run of letters and nothing else, such as ARTE inside PARTE.
TEST(WordRules, AnswersThatMayBeOfOneRoot) {
    struct Case {
        const char *a, *b;
        bool maybe;
    } cases[] = {
        // What editors mended by hand in drafts.
        {"dotato", "dote", true},       {"stirare", "tiro", true},      {"raro", "raramente", true},
        {"tornare", "ritornare", true}, {"aro", "arano", true},         {"amare", "amata", true},
        {"amata", "ami", true},         {"amare", "ami", true},         {"vivida", "viva", true},
        {"levante", "levataccia", true}, {"ore", "orari", true},        {"oso", "osano", true},
        {"ritrae", "trae", true},       {"remare", "remi", true},       {"puntare", "puntate", true},
        {"cane", "cani", true},         {"oca", "oche", true},          {"ala", "ala", true},  // SameRoot ones too
        // Letters that only look alike.
        {"ara", "arco", false},         {"cane", "canto", false},       {"oca", "ocra", false},
        {"arte", "parte", false},       {"ara", "sara", false},         {"ano", "sano", false},
        {"mare", "amare", false},       {"moto", "remota", false},      {"area", "sarei", false},
        {"rosa", "riso", false},        {"re", "rei", false},           {"acuto", "aci", false},
        {"odori", "oda", false},        {"lago", "alga", false},        {"pane", "pena", false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(cardsrc::MaybeSameRoot(k.a, k.b), k.maybe) << k.a << " / " << k.b;
        // Asked again with the words swapped: the answer must not depend on which one comes first,
        // even where one word holds the other, as RITRAE holds TRAE.
        EXPECT_EQ(cardsrc::MaybeSameRoot(k.b, k.a), k.maybe) << k.b << " / " << k.a;
    }
}

TEST(WordRules, FirstNamesAndWeakDefinitions) {
    struct Case {
        const char* definition;
        bool name;
    } cases[] = {
        {"Nome di donna palindromo", true}, {"Nome femminile, in breve", true}, {"Nome maschile biblico", true},
        {"Nome di uomo", true},             {"Nome della Karenina", true},      {"Nome di Foscolo", true},
        {"Nome dell'Alighieri", true},      {"Nome antico dello Sri Lanka", false}, {"Nome di famiglia", false},
        {"Nome italiano di Trier", false},  {"Il nome della rosa", false},      {"Nome dell'apostolo", false},
        {"Donna di nome Ada", false},
    };
    // Opening with "Nome" is not enough, and neither is a capital later on: "Nome di Foscolo" is a
    // first name, while "Nome italiano di Trier" and "Nome di famiglia" are not. "Donna di nome
    // Ada" fails although it holds both the word and a name.
    for (const Case& k : cases) EXPECT_EQ(cardsrc::IsFirstName(Cp(k.definition)), k.name) << k.definition;
    cardsrc::WordList list;
    std::vector<Diag> diags;
    // The row of TAR has two more columns after its definition and the row of IDA has none. IsWeak
    // gets the list along with the word, and the definition of TAR alone, a plain expansion of the
    // letters, has neither a letter game nor a first name in it.
    ASSERT_TRUE(cardsrc::ParseWordList("tar\tTribunale amministrativo regionale\tm\tc\nida\tNome di donna\n", list, diags));
    EXPECT_TRUE(cardsrc::IsWeak("tar", Cp("Tribunale amministrativo regionale"), &list));  // a code
    // No list is passed here: the definition and the answer are enough to tell a letter game, CO
    // being the first two letters of "corso".
    EXPECT_TRUE(cardsrc::IsWeak("co", Cp("Le prime di corso"), nullptr));                    // a letter game
    EXPECT_TRUE(cardsrc::IsWeak("ida", Cp("Nome di donna"), &list));
    // The same word as in the line above with another definition, so weakness belongs to the pair
    // of answer and definition and not to the word.
    EXPECT_FALSE(cardsrc::IsWeak("ida", Cp("Il monte cretese dove crebbe Zeus"), &list));
    // The three sizes pin how the default cap grows with the grid: 9 by 9 is 81 cells and allows 4
    // weak answers, 15 by 11 is 165 and allows 6, 20 by 14 is 280 and allows 8.
    EXPECT_EQ(cardsrc::DefaultMaxWeak(15, 11), 6);
    EXPECT_EQ(cardsrc::DefaultMaxWeak(9, 9), 4);
    EXPECT_EQ(cardsrc::DefaultMaxWeak(20, 14), 8);
}

TEST(WordRules, LetterGamesAndRealDefinitions) {
    struct Case {
        const char *definition, *answer;
        bool game;
    } cases[] = {
        // From the library.
        {"Le prime di corso", "co", true},
        {"Il cuore della casa", "as", true},
        {"Gli estremi di Sassari", "si", true},
        {"L'inizio della tartaruga", "ta", true},
        {"Le vocali di Leo", "eo", true},
        {"Le consonanti di gita", "gt", true},
        {"Frate, troncato", "fra", true},
        {"Metà di amen", "am", true},
        {"La metà dell'Arno", "no", true},
        {"Apre l'armadio", "ar", true},
        {"Chiudono lo zoo", "oo", true},
        {"In fondo alla porta", "ta", true},
        {"Erba senza vocali", "rb", true},
        {"Pace senza fine", "pac", true},
        {"Principio e fine del totem", "tm", true},
        {"Si nascondono in Enrico", "nr", true},
        {"Le dentali della tuta", "tt", true},
        {"Gli estremi di fine", "fe", true},
        {"Le consonanti di meta", "mt", true},
        {"Gli estremi dell'Afghanistan", "an", true},
        {"Le vocali dei sardi", "ai", true},
        {"Gli estremi di Roger Federer", "rr", true},
        {"Anagramma di rose", "eros", true},
        {"Le dispari di fiume", "fue", true},
        // Real definitions, some with the same words.
        {"Il cuore della questione", "nocciolo", false},
        {"La prima partita di un doppio confronto", "andata", false},
        {"Metà di dodici", "sei", false},
        {"Estremi della Terra", "poli", false},
        {"Città al centro della Sicilia", "enna", false},
        {"L'inizio dell'alfabeto", "abc", false},
        {"Quella senza fine è un ingranaggio", "vite", false},
        {"Porta nel cuore", "ama", false},
        {"Apre la serratura", "chiave", false},
        {"Primavera, in latino", "ver", false},
        {"Satellite di Giove", "io", false},
        {"Sigla di Ancona", "an", false},                  // a code
        {"Le iniziali di Roger Federer", "rf", false},     // initials: a code
        {"Il cuore dell'isola", "sl", false},              // not its middle
    };
    // The wording and the letters must both agree. "Il cuore della casa" gives AS, the middle of
    // c-as-a, but "Il cuore dell'isola" does not give SL, because those letters are not even side
    // by side in "isola". "Le dispari di fiume" takes letters 1, 3 and 5, hence FUE. With two
    // words, as in "Roger Federer", the ends are the first letter of the one and the last of the
    // other.
    for (const Case& k : cases) EXPECT_EQ(cardsrc::IsLetterGame(Cp(k.definition), k.answer), k.game) << k.definition << " / " << k.answer;
}

TEST(WordRules, CheckerReportsRootsAndLetterGamesAtTheirLines) {
    // AGO and ALA across, ARA and ORA down (1 across and down, 2 down, 3 across).
    auto source = [](const char* descr, const char* ago, const char* ala, const char* ara, const char* ora) {
        return std::string("descrizione: ") + descr +
               "\n\ngriglia:\nago\nr#r\nala\n\n"
               "orizzontali:\n1. " + ago + "\n3. " + ala + "\n\nverticali:\n1. " + ara + "\n2. " + ora + "\n";
    };
    struct Case {
        const char* what;
        std::string text;
        int line;            // of the one error, 0: no error
        const char* expect;  // in its message
    } cases[] = {
        {"three letter games", source("Facile - prova", "Le prime di agosto", "Si vola con due", "Il cuore di Sarah", "Le ultime di aurora"), 0, ""},
        {"four letter games, the fourth at 3 across", source("Facile - prova", "Le prime di agosto", "Le prime di alano", "Il cuore di Sarah", "Le ultime di aurora"),
         10, "4 definitions by the letters of another word, at most 3: 1 across ago \"Le prime di agosto\", 1 down ara"},
        {"no level, no limits", source("prova", "Le prime di agosto", "Le prime di alano", "Il cuore di Sarah", "Le ultime di aurora"), 0, ""},
        {"a root at its line", source("Media - prova", "Ha la cruna", "Alata", "Altare antico", "Un'ora fa"), 14, "definition 2 down shares the root of its answer ora (\"ora\")"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Card card;
        std::vector<Diag> diags;
        cardsrc::SourceLines lines;
        // ParseSource fills lines with the place of each definition, and CheckLimits reads it to
        // put a line on its messages, so the parse has to come first. Both write to the same
        // diags, so the counts below also show that the parse itself had no complaint.
        ASSERT_TRUE(cardsrc::ParseSource(k.text, "prova", card, diags, &lines));
        cardsrc::CheckLimits(card, nullptr, diags, &lines);
        if (!k.line) {
            // The text after << is evaluated only when the expectation fails, that is, when diags
            // has an entry, so diags[0] is not read on an empty vector.
            EXPECT_TRUE(diags.empty()) << diags[0].message;
            continue;
        }
        // An ASSERT and not an EXPECT, because the next lines index diags[0]. It ends the whole
        // test, so later cases do not run after such a failure.
        ASSERT_EQ(diags.size(), 1u);
        EXPECT_EQ(diags[0].line, k.line);
        EXPECT_NE(diags[0].message.find(k.expect), std::string::npos) << diags[0].message;
    }
    // OCA and OCHE on a level card: an error at the later one's line, naming both.
    Card card;
    std::vector<Diag> diags;
    cardsrc::SourceLines lines;
    ASSERT_TRUE(cardsrc::ParseSource("descrizione: Difficile - prova\n\ngriglia:\noca#oche\n\norizzontali:\n1. Animale da cortile\n"
                                     "2. Starnazzano nell'aia\n",
                                     "prova", card, diags, &lines));
    cardsrc::CheckLimits(card, nullptr, diags, &lines);
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].line, 8);
    EXPECT_EQ(diags[0].message, "answers oca (1 across) and oche (2 across) are of one root");
    // DOTE and DOTATO may be of one root: a warning at the later one's line.
    card = {};
    // Cleared so that the single entry asserted below can come only from this card and not from
    // the OCA and OCHE one.
    diags.clear();
    ASSERT_TRUE(cardsrc::ParseSource("descrizione: Difficile - prova\n\ngriglia:\ndote#dotato\n\norizzontali:\n1. Lo porta la sposa\n"
                                     "2. Fornito di qualcosa\n",
                                     "prova", card, diags, &lines));
    cardsrc::CheckLimits(card, nullptr, diags, &lines);
    ASSERT_EQ(diags.size(), 1u);
    // This flag is what separates the two rules in the checker: a sure common root is an error, a
    // possible one only a warning, though both are reported at the later answer.
    EXPECT_FALSE(diags[0].error);
    EXPECT_EQ(diags[0].line, 8);
    EXPECT_EQ(diags[0].message, "answers dote (1 across) and dotato (2 across) may be of one root");
    // The same word twice, of two letters too.
    card.grid = std::string("ab") + char(0) + "ab";
    // The card parsed above is changed in place, so the width must follow the new grid of five
    // cells: two letters, a zero byte for the black cell, two letters. The zero is added as a char
    // because a literal "ab\0ab" would end at it when turned into a string.
    card.larg = 5;
    card.across = {{1, "x"}, {2, "y"}};
    diags.clear();
    cardsrc::CheckLimits(card, nullptr, diags);
    bool twice = false;
    // Looks for the message among all the diags and does not ask for it to be the only one, since
    // this hand-made card may break other rules too. No source lines were passed, so only the text
    // is compared.
    for (const Diag& d : diags) twice = twice || d.message == "answers ab (1 across) and ab (2 across) are of one root";
    EXPECT_TRUE(twice);
}

namespace {

// Three-letter words, each defined by a letter game ("Le prime di alano");
// the first `real` of them also by a real definition.
cardsrc::WordList GameList(size_t real) {
    // The order matters, since `real` counts from the front. There are 42 words, so 21 is half of
    // them and 100 means all. API, ALA, IRE and ARE are all among the first 21, and a test below
    // needs them there.
    const char* words[] = {"ala", "ama", "ara", "are", "ore", "ora", "oro", "ami", "ali", "ape", "api", "era", "ere", "eri", "ira",
                           "ire", "rea", "rei", "reo", "tre", "tra", "osa", "oso", "odi", "ode", "ida", "ada", "ade", "ago", "ego",
                           "eco", "oca", "aro", "ero", "ura", "ria", "rio", "sia", "sei", "sta", "alt", "ari"};
    std::string text;
    size_t i = 0;
    for (const char* w : words) {
        // Adding "no" makes a longer word whose first letters are the answer: OSO gets "Le prime
        // di osono". This row comes before the real one, so a filler that simply took the first
        // definition would pick the game and fail the tests.
        text += std::string(w) + "\tLe prime di " + w + "no\n";
        // The two letters at the end keep the real definitions distinct: word 0 gets "aa", word 25
        // "za", word 27 "bb".
        if (i < real) text += std::string(w) + "\tDefinizione vera " + std::string(1, char('a' + i % 26)) + std::string(1, char('a' + i / 26)) + "\n";
        ++i;
    }
    cardsrc::WordList list;
    std::vector<Diag> diags;
    EXPECT_TRUE(cardsrc::ParseWordList(text, list, diags));
    return list;
}

}  // namespace

TEST(CardGenerator, RealDefinitionsBeforeLetterGamesAndAtMostThree) {
    cardsrc::GenerateOptions o;
    o.larg = 3;
    o.alt = 3;
    // The pattern is one string of larg times alt cells, row after row, with the literals joined
    // by the compiler. With only the centre black there are four answers, two across and two down,
    // which meet at the corners.
    o.pattern = "..."
                ".#."
                "...";
    o.level = 2;
    // Every answer has a real definition: no letter game.
    cardsrc::WordList all = GameList(100);
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(all, o, card, error)) << error;
        EXPECT_EQ(Games(card), 0) << "seed " << seed;
    }
    // Half of them only letter games: those count against the cap.
    cardsrc::WordList half = GameList(21);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(half, o, card, error)) << error;
        // A card has four answers here, so the cap of 3 leaves out just one case, the one where
        // all four are letter games.
        EXPECT_LE(Games(card), 3) << "seed " << seed;
        for (const cardsrc::Answer& a : cardsrc::AnswersOf(card)) {
            // The letter game is in each entry, so a second definition means that the word also
            // has a real one. The expectation below works both ways: ALA must come with its real
            // definition, and OSO, which has none, with its game.
            bool hasReal = half.entries[size_t(half.byWord.at(a.word))].definitions.size() > 1;
            EXPECT_EQ(cardsrc::IsLetterGame((a.across ? card.across : card.down).at(a.number), a.word), !hasReal) << a.word;
        }
    }
    // Only letter games for four slots: no card within the cap, one above it.
    cardsrc::WordList none = GameList(0);
    Card card;
    std::string error;
    // The next call is meant to fail, so the number of attempts is kept small to end the search
    // early.
    o.attempts = 20;
    EXPECT_FALSE(cardsrc::Generate(none, o, card, error));
    // Four slots and nothing but games make exactly four, so raising the cap by one turns the same
    // list, pattern and seed from impossible to possible.
    o.maxLetterGames = 4;
    ASSERT_TRUE(cardsrc::Generate(none, o, card, error)) << error;
    EXPECT_EQ(Games(card), 4);
}

TEST(CardGenerator, NoTwoAnswersOfOneRootNorADefinitionOfItsRoot) {
    // Four letters across and five down from the same corner: LAGO and
    // LAGHI, ORCA and ORCHE would fit; LAMA has only a definition of its root.
    cardsrc::WordList list;
    std::vector<Diag> diags;
    // The words share a first letter in the corner cell. LAGO can therefore go with LAMPO or LARDO
    // and ORCA with OMBRA, so a card exists even with both forbidden pairs out. LAMA would fit the
    // same corner, but its one definition repeats the word.
    ASSERT_TRUE(cardsrc::ParseWordList("lago\tSpecchio d'acqua\norca\tCetaceo bianco e nero\nlama\tLa lama del coltello\n"
                                       "laghi\tQuelli di Como e di Garda\norche\tCetacei dei mari freddi\n"
                                       "lampo\tPrecede il tuono\nombra\tLa fa un albero\nlardo\tQuello di Colonnata\n",
                                       list, diags));
    cardsrc::GenerateOptions o;
    o.larg = 4;
    o.alt = 5;
    o.pattern = "...."
                ".###"
                ".###"
                ".###"
                ".###";
    o.maxTwoLetterPercent = 100;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(list, o, card, error)) << error;
        std::vector<cardsrc::Answer> answers = cardsrc::AnswersOf(card);
        ASSERT_EQ(answers.size(), 2u);
        // Relies on AnswersOf giving 1 across before 1 down. In the other order the pair would
        // read "laghi lago" and the check below could not catch it.
        std::string pair = answers[0].word + " " + answers[1].word;
        EXPECT_TRUE(pair != "lago laghi" && pair != "orca orche") << pair;
        EXPECT_NE(answers[0].word, "lama");
    }
}

TEST(CardGenerator, DraftsKeepOutAnswersThatMayBeOfOneRoot) {
    // Four letters across and six down from the same corner: DOTE and DOTATO
    // fit, and ORSO and ORDINE.
    cardsrc::WordList list;
    std::vector<Diag> diags;
    // The corner letter leaves just two cards: DOTE can cross only DOTATO, and ORSO only ORDINE.
    // Keeping out the first pair therefore fixes the result, whatever the seed.
    ASSERT_TRUE(cardsrc::ParseWordList("dote\tLa porta la sposa\norso\tIl plantigrado bruno\n"
                                       "dotato\tFornito di talento\nordine\tDisposizione regolare\n",
                                       list, diags));
    cardsrc::GenerateOptions o;
    o.larg = 4;
    o.alt = 6;
    o.pattern = "...."
                ".###"
                ".###"
                ".###"
                ".###"
                ".###";
    o.maxTwoLetterPercent = 100;
    std::set<std::string> loose;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        o.seed = seed;
        Card card;
        std::string error;
        // Set again in each round, because the second half of the loop leaves it true.
        o.looseRoots = false;
        ASSERT_TRUE(cardsrc::Generate(list, o, card, error)) << error;
        std::vector<cardsrc::Answer> answers = cardsrc::AnswersOf(card);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].word + " " + answers[1].word, "orso ordine");
        o.looseRoots = true;
        ASSERT_TRUE(cardsrc::Generate(list, o, card, error)) << error;
        answers = cardsrc::AnswersOf(card);
        // With loose roots both cards are allowed and the seed decides, so the pairs are gathered
        // over all the seeds and not compared one by one.
        loose.insert(answers[0].word + " " + answers[1].word);
    }
    // Let in, the pair comes up for some seed.
    EXPECT_TRUE(loose.count("dote dotato"));
}

TEST(CardGenerator, WeakAnswersComeLastAndAtMostMaxWeak) {
    cardsrc::GenerateOptions o;
    o.larg = 3;
    o.alt = 3;
    o.pattern = "..."
                ".#."
                "...";
    o.level = 2;
    // As many letter games as there are slots, so that this cap can never be the reason for a
    // result and only maxWeak decides.
    o.maxLetterGames = 4;
    // Judges each answer by its definition alone, with no list. That is enough here, as the rows
    // used in this test have no columns after the definition.
    auto weak = [](const Card& card) {
        int n = 0;
        for (const cardsrc::Answer& a : cardsrc::AnswersOf(card)) n += cardsrc::IsWeak(a.word, (a.across ? card.across : card.down).at(a.number), nullptr);
        return n;
    };
    // Half of the words only letter games; fills of the others exist (API,
    // ALA, IRE, ARE): with no weak answer allowed, one of them; else at most
    // the one the search met last.
    cardsrc::WordList half = GameList(21);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(half, o, card, error)) << error;
        EXPECT_LE(weak(card), 1) << "seed " << seed;
        // API and ARE across with ALA and IRE down fill the pattern with real definitions, so a
        // cap of zero can be met and the call has to succeed.
        o.maxWeak = 0;
        ASSERT_TRUE(cardsrc::Generate(half, o, card, error)) << error;
        EXPECT_EQ(weak(card), 0) << "seed " << seed;
        // Takes back the zero cap, so that the next seed starts again with the looser limit, and
        // so do the cards with first names after the loop.
        o.maxWeak = -1;
    }
    // First names are weak too: none while real words fit.
    std::string text = "api\tLe fanno il miele\nala\tServe a volare\nire\tCollere, furie\nare\tMisure agrarie\n";
    // Twelve names against four real words. The count of zero below thus means that all four
    // answers came from those four rows, however many fills the names would allow.
    for (const char* name : {"ada", "ida", "ina", "ela", "ira", "ava", "ade", "ate", "ape", "ari", "era", "ere"})
        text += std::string(name) + "\tNome di donna\n";
    cardsrc::WordList names;
    std::vector<Diag> diags;
    ASSERT_TRUE(cardsrc::ParseWordList(text, names, diags));
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        o.seed = seed;
        Card card;
        std::string error;
        ASSERT_TRUE(cardsrc::Generate(names, o, card, error)) << error;
        EXPECT_EQ(weak(card), 0) << "seed " << seed;
    }
    // Only weak words for four slots: the cap decides.
    cardsrc::WordList none = GameList(0);
    Card card;
    std::string error;
    o.attempts = 20;
    // All four answers must be weak with this list, so 3 cannot be met and 4 is met exactly. The
    // letter game cap is still 4 and plays no part.
    o.maxWeak = 3;
    EXPECT_FALSE(cardsrc::Generate(none, o, card, error));
    o.maxWeak = 4;
    ASSERT_TRUE(cardsrc::Generate(none, o, card, error)) << error;
    EXPECT_EQ(weak(card), 4);
}

/*
 * Checks the piece values, square bonus tables, kind tests and capture scores of Pieces against
 * numbers written out here. Squares are indices into a 12 by 12 array whose two outer rows and
 * columns on each side are border. The helpers turn square names into such indices and reflect
 * them, so the mirror and symmetry tests can compare whole tables. Those relations let the
 * named-square and sum tests list mostly one colour, since a mirrored or equal table follows from
 * its partner.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/Pieces.h"

namespace varnek {
namespace {

// Rank 8 lies on row 2 and file a on column 2, so "e4" gives 12 * (10 - 4) + 4 + 2 = 78. The name
// is not checked: it needs a lower-case file letter followed by a rank digit.
constexpr int sq(const char* name) { return 12 * (10 - (name[1] - '0')) + (name[0] - 'a') + 2; }

// Playing squares have both row and column in 2 to 9, from 26 (a8) to 117 (h1). The column test
// matters inside that span too: 34 is row 2, column 10, and so border.
bool isBorder(int square) {
    const int row = square / 12, col = square % 12;
    return row < 2 || row > 9 || col < 2 || col > 9;
}

// Holds a reference, so the checks read the table itself; the name serves to identify it in a
// failure message.
struct NamedTable {
    const char* name;
    const SquareTable& table;
};

// The border test walks this list, so a new table has to be entered here to be covered by it.
const NamedTable ALL_TABLES[] = {
    {"BLACK_PAWN_BONUS", Pieces::BLACK_PAWN_BONUS},
    {"WHITE_PAWN_BONUS", Pieces::WHITE_PAWN_BONUS},
    {"END_BLACK_PAWN_BONUS", Pieces::END_BLACK_PAWN_BONUS},
    {"END_WHITE_PAWN_BONUS", Pieces::END_WHITE_PAWN_BONUS},
    {"KNIGHT_BONUS", Pieces::KNIGHT_BONUS},
    {"BISHOP_BONUS", Pieces::BISHOP_BONUS},
    {"BLACK_KING_BONUS", Pieces::BLACK_KING_BONUS},
    {"WHITE_KING_BONUS", Pieces::WHITE_KING_BONUS},
    {"END_WHITE_KING_BONUS", Pieces::END_WHITE_KING_BONUS},
    {"END_BLACK_KING_BONUS", Pieces::END_BLACK_KING_BONUS},
};

// Rows r and 11 - r swap, which keeps the border on the border and the file unchanged: e2 (102,
// row 8) becomes 12 * 3 + 6 = 42, which is e7.
int mirrorRanks(int square) { return 12 * (11 - square / 12) + square % 12; }
// Columns c and 11 - c swap within a row: e4 (78, column 6) becomes 77, which is d4.
int mirrorFiles(int square) { return 12 * (square / 12) + 11 - square % 12; }

// Codes run in white and black pairs from 1 to 12, so each value appears twice; index 0 and the
// two kings count 0.
TEST(PiecesTest, ValueOfByPieceCode) {
    const std::array<int, 13> expected = {0,   100, 100, 320, 320, 325, 325,
                                          510, 510, 920, 920, 0,   0};
    EXPECT_EQ(Pieces::valueOf, expected);
    // Indexing a std::array is unchecked, so a caller must not look up the value of an empty
    // square.
    EXPECT_EQ(Pieces::valueOf.size(), 13u);  // EMPTY (13) has no entry
}

TEST(PiecesTest, EveryTableIsZeroOnTheBorder) {
    for (const auto& [name, table] : ALL_TABLES) {
        for (int square = 0; square < BOARD_SQUARES; ++square) {
            if (isBorder(square)) {
                EXPECT_EQ(table[square], 0) << name << " at " << square;
            }
        }
    }
}

TEST(PiecesTest, BlackTablesMirrorTheWhiteOnesOnEverySquare) {
    // Pairs of references keep the identity of the tables, which the address check below relies
    // on; copies would always have different addresses.
    const std::pair<const SquareTable&, const SquareTable&> pairs[] = {
        {Pieces::BLACK_PAWN_BONUS, Pieces::WHITE_PAWN_BONUS},
        {Pieces::END_BLACK_PAWN_BONUS, Pieces::END_WHITE_PAWN_BONUS},
        {Pieces::BLACK_KING_BONUS, Pieces::WHITE_KING_BONUS},
    };
    for (const auto& [black, white] : pairs) {
        EXPECT_NE(&black, &white);
        for (int square = 0; square < BOARD_SQUARES; ++square) {
            // For example, black's e7 (42) must equal white's e2 (102), both -5 in the ordinary
            // pawn tables.
            EXPECT_EQ(black[square], white[mirrorRanks(square)]) << square;
        }
    }
    // Plain equality is enough here, because the next test shows this table unchanged by swapping
    // ranks. The two must still be separate objects.
    EXPECT_EQ(Pieces::END_WHITE_KING_BONUS, Pieces::END_BLACK_KING_BONUS);
    EXPECT_NE(&Pieces::END_WHITE_KING_BONUS, &Pieces::END_BLACK_KING_BONUS);
}

// One table can serve both colours only if swapping ranks leaves it unchanged. The black end king
// table is left out because the previous test proves it equal to the white one.
TEST(PiecesTest, SharedTablesAreSymmetricBothWays) {
    for (const SquareTable* table :
         {&Pieces::KNIGHT_BONUS, &Pieces::BISHOP_BONUS, &Pieces::END_WHITE_KING_BONUS}) {
        for (int square = 0; square < BOARD_SQUARES; ++square) {
            EXPECT_EQ((*table)[square], (*table)[mirrorRanks(square)]) << square;
            EXPECT_EQ((*table)[square], (*table)[mirrorFiles(square)]) << square;
        }
    }
}

// Pins single entries, which the mirror and symmetry tests cannot do: a wrong value repeated in
// both partners would satisfy those.
TEST(PiecesTest, TableValuesOnNamedSquares) {
    struct Case {
        const char* table;
        const SquareTable& values;
        const char* square;
        int expected;
    };
    const Case cases[] = {
        {"WHITE_PAWN", Pieces::WHITE_PAWN_BONUS, "e2", -5},
        {"WHITE_PAWN", Pieces::WHITE_PAWN_BONUS, "e4", 10},
        {"WHITE_PAWN", Pieces::WHITE_PAWN_BONUS, "d7", 20},
        {"WHITE_PAWN", Pieces::WHITE_PAWN_BONUS, "a3", 1},
        {"BLACK_PAWN", Pieces::BLACK_PAWN_BONUS, "d7", -5},
        {"BLACK_PAWN", Pieces::BLACK_PAWN_BONUS, "e7", -5},
        {"BLACK_PAWN", Pieces::BLACK_PAWN_BONUS, "d5", 10},
        {"BLACK_PAWN", Pieces::BLACK_PAWN_BONUS, "e5", 10},
        {"BLACK_PAWN", Pieces::BLACK_PAWN_BONUS, "e2", 20},
        {"END_WHITE_PAWN", Pieces::END_WHITE_PAWN_BONUS, "h8", 0},
        {"END_WHITE_PAWN", Pieces::END_WHITE_PAWN_BONUS, "a7", 90},
        {"END_WHITE_PAWN", Pieces::END_WHITE_PAWN_BONUS, "c6", 37},
        {"END_BLACK_PAWN", Pieces::END_BLACK_PAWN_BONUS, "d1", 600},
        {"END_BLACK_PAWN", Pieces::END_BLACK_PAWN_BONUS, "h1", 0},
        {"END_BLACK_PAWN", Pieces::END_BLACK_PAWN_BONUS, "b2", 100},
        {"KNIGHT", Pieces::KNIGHT_BONUS, "a1", -10},
        {"KNIGHT", Pieces::KNIGHT_BONUS, "e4", 10},
        {"KNIGHT", Pieces::KNIGHT_BONUS, "d2", 3},
        {"BISHOP", Pieces::BISHOP_BONUS, "b2", 10},
        {"BISHOP", Pieces::BISHOP_BONUS, "c4", 12},
        {"BISHOP", Pieces::BISHOP_BONUS, "d3", 9},
        {"WHITE_KING", Pieces::WHITE_KING_BONUS, "g1", 15},
        {"WHITE_KING", Pieces::WHITE_KING_BONUS, "f1", 7},
        {"WHITE_KING", Pieces::WHITE_KING_BONUS, "e8", -89},
        {"BLACK_KING", Pieces::BLACK_KING_BONUS, "g8", 15},
        {"BLACK_KING", Pieces::BLACK_KING_BONUS, "b8", 15},
        {"BLACK_KING", Pieces::BLACK_KING_BONUS, "e1", -89},
        {"END_KING", Pieces::END_WHITE_KING_BONUS, "d4", 60},
        {"END_KING", Pieces::END_WHITE_KING_BONUS, "e5", 60},
        {"END_KING", Pieces::END_WHITE_KING_BONUS, "e1", 30},
        {"END_KING", Pieces::END_WHITE_KING_BONUS, "b7", 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.values[sq(c.square)], c.expected) << c.table << " on " << c.square;
    }
    for (const char file : std::string("abcdefgh")) {
        // The closing 0 makes each array a C string, so it can be printed in the failure message
        // as well as passed to sq.
        const char rank8[] = {file, '8', 0}, rank1[] = {file, '1', 0};
        EXPECT_EQ(Pieces::WHITE_PAWN_BONUS[sq(rank8)], 0) << rank8;
        EXPECT_EQ(Pieces::WHITE_PAWN_BONUS[sq(rank1)], 0) << rank1;
        EXPECT_EQ(Pieces::END_WHITE_PAWN_BONUS[sq(rank8)], file == 'h' ? 0 : 600) << rank8;
        EXPECT_EQ(Pieces::END_BLACK_PAWN_BONUS[sq(rank1)], file == 'h' ? 0 : 600) << rank1;
    }
    for (const char* corner : {"a1", "h1", "a8", "h8"}) {
        EXPECT_EQ(Pieces::END_WHITE_KING_BONUS[sq(corner)], 0) << corner;
    }
}

// The loop adds up all 144 entries, which equals the sum of the 64 playing squares because the
// border is zero. Mirrored black pawn and king tables have the same sums as the white ones.
TEST(PiecesTest, TableSumsMatchTheirDiagrams) {
    // Sums of the 64 diagram values; a mistyped entry shifts them.
    struct Case {
        const char* table;
        const SquareTable& values;
        int sum;
    };
    const Case cases[] = {
        {"WHITE_PAWN", Pieces::WHITE_PAWN_BONUS, 294},
        {"END_WHITE_PAWN", Pieces::END_WHITE_PAWN_BONUS, 5602},
        {"KNIGHT", Pieces::KNIGHT_BONUS, -40},
        {"BISHOP", Pieces::BISHOP_BONUS, 84},
        {"WHITE_KING", Pieces::WHITE_KING_BONUS, -1407},
        {"END_KING", Pieces::END_BLACK_KING_BONUS, 1920},
    };
    for (const auto& c : cases) {
        int sum = 0;
        for (const int v : c.values) sum += v;
        EXPECT_EQ(sum, c.sum) << c.table;
    }
}

// Comparing data pointers proves that the entries are views of the tables and not copies. The
// index is the piece code: pawns have a table per colour, while both knights share one and both
// bishops another.
TEST(PiecesTest, BonusesViewTheTablesThemselves) {
    for (const auto* list : {&Pieces::bonuses, &Pieces::BONUSES}) {
        const auto& b = *list;
        EXPECT_TRUE(b[0].empty());
        EXPECT_EQ(b[1].data(), Pieces::WHITE_PAWN_BONUS.data());
        EXPECT_EQ(b[2].data(), Pieces::BLACK_PAWN_BONUS.data());
        EXPECT_EQ(b[3].data(), Pieces::KNIGHT_BONUS.data());
        EXPECT_EQ(b[4].data(), Pieces::KNIGHT_BONUS.data());
        EXPECT_EQ(b[5].data(), Pieces::BISHOP_BONUS.data());
        EXPECT_EQ(b[6].data(), Pieces::BISHOP_BONUS.data());
        for (int i = 1; i < 7; ++i) EXPECT_EQ(b[i].size(), 144u) << i;
    }
    // Both lists hold the same views but must be two distinct objects.
    EXPECT_NE(&Pieces::bonuses, &Pieces::BONUSES);
}

TEST(PiecesTest, EachKindTestHoldsForExactlyItsTwoCodes) {
    using KindTest = bool (*)(int);
    // The order must follow the piece codes, since the position in this array decides which codes
    // are expected.
    const KindTest tests[] = {Pieces::isPawn, Pieces::isKnight, Pieces::isBishop,
                              Pieces::isRook, Pieces::isQueen,  Pieces::isKing};
    for (int kind = 0; kind < 6; ++kind) {
        // Runs past both ends of the codes 1 to 12, so a test that accepts a neighbouring or
        // negative number fails.
        for (int code = -2; code <= 15; ++code) {
            // Kind 0 owns codes 1 and 2, kind 3 owns 7 and 8, and kind 5 owns 11 and 12.
            const bool ofKind = code == 2 * kind + 1 || code == 2 * kind + 2;
            EXPECT_EQ(tests[kind](code), ofKind) << "kind " << kind << " code " << code;
        }
    }
    EXPECT_FALSE(Pieces::isPawn(OUT));
    EXPECT_FALSE(Pieces::isKing(EMPTY));
}

// Every attacker against every victim, each in both colours, so all four colour pairs
// (own men included) read the same value; a king or a code that names no piece gives 0.
TEST(PiecesTest, CaptureValuesByKindWhateverTheColours) {
    // clang-format off
    constexpr int byKind[6][6] = {
        //  P    N    B    R    Q   K     <- captured; moving piece by row
        {   1,  44,  45,  47,  50,  0},  // pawn
        {  -2,   1,   2,  43,  49,  0},  // knight
        {  -4,  -1,   1,  42,  48,  0},  // bishop
        {  -6,  -3,  -5,   1,  46,  0},  // rook
        { -10,  -9,  -8,  -7,   1,  0},  // queen
        {   0,   0,   0,   0,   0,  0},  // king
    };
    // clang-format on
    for (int moving = WPAWN; moving <= BKING; ++moving) {
        for (int captured = WPAWN; captured <= BKING; ++captured) {
            // (code - 1) / 2 drops the colour: a rook (7) taking a queen (10) reads row 3, column
            // 4, which is 46.
            EXPECT_EQ(Pieces::calculateCaptureValue(moving, captured),
                      byKind[(moving - 1) / 2][(captured - 1) / 2])
                << moving << " takes " << captured;
        }
    }
    // The values far outside the codes check that the function answers 0 for them on either side
    // of the capture, instead of using them as table indices.
    for (const int none : {OUT, EMPTY, -1, 14, 1000}) {
        for (int piece = WPAWN; piece <= BKING; ++piece) {
            EXPECT_EQ(Pieces::calculateCaptureValue(piece, none), 0) << piece << " takes " << none;
            EXPECT_EQ(Pieces::calculateCaptureValue(none, piece), 0) << none << " takes " << piece;
        }
        EXPECT_EQ(Pieces::calculateCaptureValue(none, none), 0) << none;
    }
}

}  // namespace
}  // namespace varnek

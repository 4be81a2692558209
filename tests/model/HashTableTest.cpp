/*
 * Checks three things a HashTable keeps: the XOR-built position key, the list of keys from the
 * real game, and the transposition store. The key tests play moves through a Board and compare the
 * table's key with one put together from single terms, which termOf reads off the table. The other
 * two groups work on the table's current key, since both kinds of store and both kinds of lookup
 * use it. They therefore pin that key with setKey wherever its value matters, and do so before the
 * store or probe.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <stdexcept>
#include <vector>

#include "BoardCheck.h"
#include "Fen.h"
#include "model/Board.h"
#include "model/HashTable.h"

namespace varnek {
namespace {

// Squares are indices on a board 12 wide with a border: 26 is a8, 33 is h8, 110 is a1 and 117 is
// h1. One rank down adds 12, so e2 is 102 and e4 is 78.
Move mv(int from, int to, int piece, int captured = 0, int flag = FLAG_NO_FLAG) {
    Move m(from, to, piece, flag);
    m.setPieceCaptured(captured);
    return m;
}

// The value one of the XOR operations adds, read off the key and then taken out again.
std::int64_t termOf(HashTable& table, void (HashTable::*add)()) {
    const std::int64_t before = table.boardKey();
    (table.*add)();
    // XOR undoes itself: before ^ term ^ before leaves the term, and the second call restores the
    // key. The table thus ends unchanged, so termOf can be used in the middle of a test.
    const std::int64_t term = table.boardKey() ^ before;
    (table.*add)();
    return term;
}

// The combined term of a position in which all four castling rights are held. XOR ignores order,
// so the sequence of the four calls does not matter.
std::int64_t allRights(HashTable& table) {
    return termOf(table, &HashTable::addRightShortWhite) ^
           termOf(table, &HashTable::addRightLongWhite) ^
           termOf(table, &HashTable::addRightShortBlack) ^
           termOf(table, &HashTable::addRightLongBlack);
}

// Forces the key to a chosen value: add XORs its argument in, and k ^ (k ^ key) is key. Nothing on
// the board changes, so the key no longer describes the position afterwards.
void setKey(HashTable& table, std::int64_t key) { table.add(table.boardKey() ^ key); }

// Position key

TEST(PositionKeyTest, StartKeyIsThePieceKeysAlone) {
    Board board;
    const HashTable& table = board.getHashTable();
    std::int64_t expected = 0;
    // The range 26 to 117 also crosses border squares, which hold OUT and must be skipped along
    // with the empty ones. Odd piece codes are white, hence p % 2 == 1.
    for (int s = 26; s <= 117; ++s) {
        const int p = board.pieceAt(s);
        if (p != OUT && p != EMPTY) expected ^= table.zobristKey(p, p % 2 == 1, s);
    }
    // The start position has all castling rights and White to move, yet neither shows in the key.
    // Those terms come in only with moves.
    EXPECT_EQ(table.boardKey(), expected);
    // Colour comes from the argument: a white pawn's key differs from a black one's.
    EXPECT_NE(table.zobristKey(WPAWN, true, 98), table.zobristKey(WPAWN, false, 98));
    // With the same colour argument the two pawn codes share a key, so the piece code selects only
    // the kind.
    EXPECT_EQ(table.zobristKey(WPAWN, false, 98), table.zobristKey(BPAWN, false, 98));
}

// Twelve draws per playing square, white before black within a kind, then the side
// key and the right keys: 773 in all. Border squares keep 0.
TEST(PositionKeyTest, KeysAreDrawnInTheFixedOrder) {
    Board board;
    HashTable table(board, 12345);
    // A second generator with the table's seed replays its draws. One draw too many or too few
    // would shift every later comparison, so this pins the order as well as the values.
    std::mt19937_64 random(12345);
    for (int s = 26; s <= 117; ++s) {
        // A border square uses up no draw, so the loop must move on before touching the generator.
        if (board.pieceAt(s) == OUT) {
            EXPECT_EQ(table.zobristKey(WKING, true, s), 0) << s;
            continue;
        }
        for (int k = 0; k < 6; ++k) {
            // k counts the six kinds; 2k+1 is the white code and 2k+2 the black one. The two draws
            // stand in separate statements because their order matters.
            ASSERT_EQ(table.zobristKey(2 * k + 1, true, s), static_cast<std::int64_t>(random()));
            ASSERT_EQ(table.zobristKey(2 * k + 2, false, s), static_cast<std::int64_t>(random()));
        }
    }
    EXPECT_EQ(table.zobristKey(WPAWN, true, 0), 0);
    EXPECT_EQ(termOf(table, &HashTable::addColor), static_cast<std::int64_t>(random()));
    EXPECT_EQ(termOf(table, &HashTable::addRightShortWhite), static_cast<std::int64_t>(random()));
    EXPECT_EQ(termOf(table, &HashTable::addRightLongWhite), static_cast<std::int64_t>(random()));
    EXPECT_EQ(termOf(table, &HashTable::addRightShortBlack), static_cast<std::int64_t>(random()));
    EXPECT_EQ(termOf(table, &HashTable::addRightLongBlack), static_cast<std::int64_t>(random()));
}

TEST(PositionKeyTest, KnightsOutAndBackGiveTheStartKey) {
    Board board;
    const std::int64_t start = board.getHashTable().boardKey();
    // Each knight's square keys are XORed in twice and cancel. So do the side key, added by the
    // two black moves, and the castling-right terms, which are the same for all four moves.
    for (const Move& m :
         {mv(116, 91, WKNIGHT), mv(32, 55, BKNIGHT), mv(91, 116, WKNIGHT), mv(55, 32, BKNIGHT)}) {
        board.doMove(m);
    }
    EXPECT_EQ(board.getBoard(), INIT_POSICION);
    EXPECT_EQ(board.getHashTable().boardKey(), start);
}

// Three black moves lie between the two occurrences, so ZBLACK does not cancel; after
// four plies (two black moves) it does.
TEST(PositionKeyTest, SixPlyTriangulationDiffersBySideKey) {
    auto board = boardFromFen("8/8/8/4k3/8/8/8/4K3 w - -");
    HashTable& table = board->getHashTable();
    const std::int64_t start = table.boardKey();
    const std::int64_t zblack = termOf(table, &HashTable::addColor);
    // Each king walks three steps and returns, White by e1-d1-d2-e1 and Black by e5-d5-d6-e5. The
    // square keys cancel in pairs, while the side key is added three times and one copy remains.
    const Move triangle[] = {mv(114, 113, WKING), mv(66, 65, BKING),   mv(113, 101, WKING),
                             mv(65, 53, BKING),   mv(101, 114, WKING), mv(53, 66, BKING)};
    for (const Move& m : triangle) board->doMove(m);
    EXPECT_EQ(board->getBoard(), boardFromFen("8/8/8/4k3/8/8/8/4K3")->getBoard());
    EXPECT_EQ(table.boardKey(), start ^ zblack);

    // Only two black moves this time, so the key stays where the triangle left it, with the odd
    // side key still in it.
    for (const Move& m :
         {mv(114, 113, WKING), mv(66, 65, BKING), mv(113, 114, WKING), mv(65, 66, BKING)}) {
        board->doMove(m);
    }
    EXPECT_EQ(table.boardKey(), start ^ zblack);
}

TEST(PositionKeyTest, MoveTermsAreThoseOfThePositionBeforeTheMove) {
    // After e2-e4 black's next move also carries the en-passant square e3 (90).
    Board board;
    HashTable& table = board.getHashTable();
    board.doMove(mv(102, 78, WPAWN, 0, FLAG_PAWN_JUMP));
    const std::int64_t afterE4 = table.boardKey();
    // The pawn jumps from e7 to e5 and passes e6 (54), but 54 is not in the expected key. It would
    // appear only in the term of the following move.
    board.doMove(mv(42, 66, BPAWN, 0, FLAG_PAWN_JUMP));
    // The en-passant square enters as its plain number, 90, not as a random key. termOf leaves the
    // table's key as it found it, so it does not matter which argument is evaluated first.
    EXPECT_EQ(table.boardKey(), afterE4 ^ table.zobristKey(BPAWN, false, 42) ^
                                    table.zobristKey(BPAWN, false, 66) ^
                                    termOf(table, &HashTable::addColor) ^ allRights(table) ^ 90);

    // Castling: the king's two keys and the rights held; the rook has no term.
    auto castling = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    HashTable& castlingTable = castling->getHashTable();
    const std::int64_t beforeCastling = castlingTable.boardKey();
    castling->doMove(WHITE_SHORT_CASTLING);
    // No side key is expected here, because only a black move adds it.
    EXPECT_EQ(castlingTable.boardKey(),
              beforeCastling ^ castlingTable.zobristKey(WKING, true, 114) ^
                  castlingTable.zobristKey(WKING, true, 116) ^ allRights(castlingTable));

    // En passant: the captured pawn's key on the target square, not where it stood.
    auto enPassant = boardFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    HashTable& epTable = enPassant->getHashTable();
    const std::int64_t beforeCapture = epTable.boardKey();
    enPassant->doMove(mv(66, 53, WPAWN, BPAWN, FLAG_EN_PASSANT_CAPTURE));
    // Square 53 (d6) counts three times: as the black pawn's key, as the white pawn's key and as
    // the plain en-passant number. The black pawn really stood on d5 (65), which has no term.
    EXPECT_EQ(epTable.boardKey(), beforeCapture ^ epTable.zobristKey(BPAWN, false, 53) ^
                                      epTable.zobristKey(WPAWN, true, 66) ^
                                      epTable.zobristKey(WPAWN, true, 53) ^ 53);

    // Promotion: pawn keys on both squares, none for the queen.
    auto promotion = boardFromFen("4k3/P7/8/8/8/8/8/4K3 w - -");
    HashTable& promotionTable = promotion->getHashTable();
    const std::int64_t beforePromotion = promotionTable.boardKey();
    promotion->doMove(mv(38, 26, WPAWN, 0, FLAG_PROMOTION));
    EXPECT_EQ(promotionTable.boardKey(), beforePromotion ^
                                             promotionTable.zobristKey(WPAWN, true, 38) ^
                                             promotionTable.zobristKey(WPAWN, true, 26));
}

// The take-back gives back the key of the position it restores, also when the caller
// changes the en-passant square or a rook flag only after the take-back.
TEST(PositionKeyTest, TakeBackGivesBackTheKeyBeforeTheMake) {
    auto board = boardFromFen("r3k2r/8/8/8/4Pp2/8/8/R3K2R b KQkq e3");
    HashTable& table = board->getHashTable();
    const std::int64_t start = table.boardKey();
    // The line covers the cases where a key is hard to rebuild from the board: an en-passant
    // capture, a rook move and a king move that give up rights, and a castling.
    const Move line[] = {mv(79, 90, BPAWN, WPAWN, FLAG_EN_PASSANT_CAPTURE), mv(117, 105, WROOK),
                         mv(30, 31, BKING), WHITE_LONG_CASTLING};
    std::vector<std::int64_t> keys;
    std::vector<int> enPassants;
    for (const Move& m : line) {
        keys.push_back(table.boardKey());
        enPassants.push_back(board->getEnPassant());
        board->doMove(m);
    }
    for (int i = 3; i >= 0; --i) {
        board->undoMove(line[i]);
        // The comparison comes before the en-passant square is put back, so the take-back cannot
        // rely on that square being right already. For i = 0 the key must match although e3 is set
        // only on the next line.
        EXPECT_EQ(table.boardKey(), keys[i]) << i;
        board->setEnPassant(enPassants[i]);
    }
    EXPECT_EQ(table.boardKey(), start);
}

// A take-back with no make of its own has no key to give back: Debug builds stop on it,
// other builds leave the key as it is.
TEST(PositionKeyTest, TakeBackWithoutAMakeIsCaught) {
    auto board = boardFromFen("4k3/8/8/8/8/8/8/4K2R w K -");
    HashTable& table = board->getHashTable();
    const std::int64_t start = table.boardKey();
    // In Debug builds the statement runs in a child process that dies, so this process's table is
    // untouched. In other builds it runs right here, and the key check below then tests its
    // effect.
    EXPECT_DEBUG_DEATH(table.takeBackBoardKey(mv(117, 105, WROOK)),
                       "take-back without a matching make");
    EXPECT_EQ(table.boardKey(), start);
}

// Real-game list

TEST(RealGameListTest, FiftyOneStoresFillTheListAndLaterOnesAreKept) {
    Board board;
    HashTable& table = board.getHashTable();
    const std::int64_t start = table.boardKey();
    for (int i = 0; i < 60; ++i) {
        setKey(table, start + i);
        table.storeRealGamePosition();
        // The store number 51 (i = 50) still lands in the list's original entries, so the size is
        // 51. From i = 51 on each store makes the list longer.
        if (i == HASH_REAL_GAME_SIZE - 1) {
            EXPECT_EQ(table.getRealGameStoredPositions().size(), 51u);
            EXPECT_EQ(table.getRealGameStoredPositions()[50], start + 50);
        }
    }
    EXPECT_EQ(table.getRealGameIndex(), 60);
    const auto& list = table.getRealGameStoredPositions();
    ASSERT_EQ(list.size(), 60u);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(list[i], start + i);

    // Entry 55 lies beyond the original 51, so a hit shows that the search also covers the grown
    // part.
    setKey(table, start + 55);
    EXPECT_EQ(table.matchesInRealGame(), 1);
    table.storeRealGamePosition();
    EXPECT_EQ(table.matchesInRealGame(), 2);

    table.resetRealGameStoredPositions();
    EXPECT_EQ(table.getRealGameIndex(), 0);
    EXPECT_EQ(table.getRealGameStoredPositions(), std::vector<std::int64_t>(51, 0));
    EXPECT_EQ(table.matchesInRealGame(), 0);
}

TEST(RealGameListTest, MatchesStopAtTheFirstUnfilledEntry) {
    Board board;
    HashTable& table = board.getHashTable();
    const std::int64_t key = table.boardKey();
    // Zero marks an unfilled entry and ends the search. The keys at 0 and 2 count, the one at 4 is
    // not reached.
    table.setRealGameStoredPositions({key, 7, key, 0, key});
    EXPECT_EQ(table.matchesInRealGame(), 2);
}

TEST(RealGameListTest, StoresGoWhereTheIndexSaysWithinBounds) {
    Board board;
    HashTable& table = board.getHashTable();
    EXPECT_THROW(table.setRealGameIndex(-1), std::out_of_range);
    EXPECT_THROW(table.setRealGameIndex(52), std::out_of_range);
    // 51 is one past the last entry of a fresh list and still allowed; the store there appends.
    table.setRealGameIndex(51);
    table.storeRealGamePosition();
    EXPECT_EQ(table.getRealGameStoredPositions().size(), 52u);
    EXPECT_EQ(table.getRealGameStoredPositions()[51], table.boardKey());

    // A shorter list set under a larger index is padded with unfilled entries.
    table.setRealGameStoredPositions({1, 2});
    // Setting the list left the index at 52. The store therefore fills entries 2 to 51 with 0,
    // writes at 52 and moves the index to 53.
    table.storeRealGamePosition();
    std::vector<std::int64_t> expected(53, 0);
    expected[0] = 1;
    expected[1] = 2;
    expected[52] = table.boardKey();
    EXPECT_EQ(table.getRealGameStoredPositions(), expected);
    EXPECT_EQ(table.getRealGameIndex(), 53);
}

TEST(RealGameListTest, PrintsFilledEntriesWithTheirIndex) {
    Board board;
    HashTable& table = board.getHashTable();
    testing::internal::CaptureStdout();
    table.printRealGameKeys();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Unlike the match count, printing skips a zero entry and goes on, and the index printed is
    // the place in the list. That is why 2 follows 0.
    table.setRealGameStoredPositions({-5, 0, 9223372036854775807LL});
    testing::internal::CaptureStdout();
    table.printRealGameKeys();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 = -5\n2 = 9223372036854775807\n");
}

// Transposition store

TEST(TranspositionStoreTest, SlotIsTheAbsoluteRemainderOfTheLow32Bits) {
    struct Case {
        std::int64_t key;
        int slot;
    };
    const Case cases[] = {
        {-1000001, 1},
        {1000001, 1},
        {(std::int64_t{0x7654} << 32) | 1000001, 1},  // high bits play no part
        {0xFFF0BDBFLL, 1},                            // low 32 bits read as -1000001
        {0, 0},
        {999999, 999999},
        {1000000, 0},
        {-1, 1},
        {std::int64_t{INT32_MIN}, 483648},
        {std::int64_t{INT32_MAX}, 483647},
        {INT64_MIN, 0},
    };
    // INT32_MIN shows why the remainder comes first: -2147483648 leaves -483648, whose absolute
    // value fits, while the absolute value of INT32_MIN itself does not fit in 32 bits. INT64_MIN
    // gives 0 because its low 32 bits are all zero.
    for (const Case& c : cases) EXPECT_EQ(HashTable::slotOf(c.key), c.slot) << c.key;
}

TEST(TranspositionStoreTest, ProbeNeedsTheSameKeyAndEnoughDepth) {
    Board board;
    HashTable& table = board.getHashTable();
    EXPECT_EQ(table.getPosition(0), nullptr);
    EXPECT_EQ(table.getPosition(0, -INFINITY, INFINITY), nullptr);

    setKey(table, 1000001);
    const Move best = mv(102, 78, WPAWN, 0, FLAG_PAWN_JUMP);
    table.storePosition(4, 35, best, HASH_EXACT);
    StoredPosition* entry = table.getPosition(4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getKey(), 1000001);
    EXPECT_EQ(entry->getDepth(), 4);
    EXPECT_EQ(entry->getValue(), 35);
    EXPECT_EQ(entry->getFlag(), HASH_EXACT);
    EXPECT_EQ(entry->getBest(), best);
    // An entry searched to depth 4 serves a request for 4 or less, but not for 5.
    EXPECT_NE(table.getPosition(3), nullptr);
    EXPECT_EQ(table.getPosition(5), nullptr);

    // Another key of the same slot replaces the entry.
    setKey(table, -1000001);
    // Keys 1000001 and -1000001 share slot 1. The new entry wins although its depth of 1 is below
    // the 4 already stored.
    table.storePosition(1, 7, std::nullopt, HASH_EXACT);
    EXPECT_NE(table.getPosition(1), nullptr);
    setKey(table, 1000001);
    // Depth 0 would accept any stored depth here, so the miss comes from comparing the full key,
    // not just the slot.
    EXPECT_EQ(table.getPosition(0), nullptr);
}

TEST(TranspositionStoreTest, BoundsAreClampedToTheWindowInTheStoreItself) {
    Board board;
    HashTable& table = board.getHashTable();

    table.storePosition(2, 30, std::nullopt, HASH_ALPHA);
    // The true score is at most 30, which may still lie between 20 and 100, so the bound settles
    // nothing. With alpha at 50 it does, and the probe returns 50.
    EXPECT_EQ(table.getPosition(2, 20, 100), nullptr);
    StoredPosition* upper = table.getPosition(2, 50, 100);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->getValue(), 50);
    // The returned pointer leads into the store, so a probe with a window can change the entry:
    // the original 30 is gone for later readers.
    EXPECT_EQ(table.getPosition(2)->getValue(), 50);

    table.storePosition(2, 80, std::nullopt, HASH_BETA);
    EXPECT_EQ(table.getPosition(2, 0, 90), nullptr);
    StoredPosition* lower = table.getPosition(2, 0, 60);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->getValue(), 60);
    EXPECT_EQ(table.getPosition(2)->getValue(), 60);

    table.storePosition(2, 15, std::nullopt, HASH_EXACT);
    // An exact value is returned as it is, even when it lies outside the window.
    ASSERT_NE(table.getPosition(2, 100, 200), nullptr);
    EXPECT_EQ(table.getPosition(2, 100, 200)->getValue(), 15);

    // A flag that is none of the three kinds never satisfies a window, however wide. The probe by
    // depth alone does not look at the flag.
    table.storePosition(2, 15, std::nullopt, 7);
    EXPECT_EQ(table.getPosition(2, -INFINITY, INFINITY), nullptr);
    EXPECT_NE(table.getPosition(2), nullptr);
}

// A bound on the window's edge still holds: an upper bound equal to alpha and a lower
// bound equal to beta are hits; one step inside the window they are not.
TEST(TranspositionStoreTest, BoundsOnTheEdgeOfTheWindowHold) {
    struct Case {
        const char* what;
        int flag;
        int value;
        bool hit;
        // Checked only for hits; the 0 in the rows that miss is a filler.
        int valueAfter;
    };
    constexpr int alpha = -40, beta = 60;
    const Case cases[] = {
        {"exact at alpha", HASH_EXACT, alpha, true, alpha},
        {"exact at beta", HASH_EXACT, beta, true, beta},
        {"upper bound at alpha", HASH_ALPHA, alpha, true, alpha},
        {"upper bound above alpha", HASH_ALPHA, alpha + 1, false, 0},
        {"upper bound at beta", HASH_ALPHA, beta, false, 0},
        {"lower bound at beta", HASH_BETA, beta, true, beta},
        {"lower bound below beta", HASH_BETA, beta - 1, false, 0},
        {"lower bound at alpha", HASH_BETA, alpha, false, 0},
    };
    Board board;
    HashTable& table = board.getHashTable();
    for (const Case& c : cases) {
        // The key stays the same, so each store overwrites the entry of the previous case,
        // including any value a probe has clamped.
        table.storePosition(3, c.value, std::nullopt, c.flag);
        StoredPosition* entry = table.getPosition(3, alpha, beta);
        ASSERT_EQ(entry != nullptr, c.hit) << c.what;
        if (entry != nullptr) {
            EXPECT_EQ(entry->getValue(), c.valueAfter) << c.what;
        }
    }
}

}  // namespace
}  // namespace varnek

// KIF game records and the notation lines of a game's history. Whole games
// are written and read back by a reader of this file, which knows the
// layout and the words but none of the writer's code, and replays every
// move it reads against the legal moves.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interface/board.h"
#include "interface/kif_record.h"
#include "kif/kif_writer.h"
#include "sjis_text.h"
#include "usi_text.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using sjis_text::FromShiftJis;
using sjis_text::ToShiftJis;

// ---------------------------------------------------------------------------
// Files

std::string TempPath(const std::string& name) {
    // Tests in this file remove what they save here, and several share the one directory, so each
    // picks its own file name.
    return testing::TempDir() + "hv_kif_" + name;
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps CR LF pairs and Shift JIS bytes as they are on disk. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// ---------------------------------------------------------------------------
// The reader

const char* const kSetupNames[] = {"平手", "香落ち", "右香落ち", "角落ち", "飛車落ち", "飛香落ち",
                                   "二枚落ち", "四枚落ち", "六枚落ち", "八枚落ち", "十枚落ち", "裸玉"};
// By kind; two-character names first so that 成香 is not read as 成.
const struct {
    const char* name;
    int kind;
} kPieceNames[] = {
    {"成香", kProLance}, {"成桂", kProKnight}, {"成銀", kProSilver}, {"歩", kPawn}, {"香", kLance},
    {"桂", kKnight},     {"銀", kSilver},      {"金", kGold},        {"角", kBishop}, {"飛", kRook},
    {"玉", kKing},       {"と", kProPawn},     {"馬", kHorse},       {"竜", kDragon},
};
// Files are full-width digits and ranks are kanji numerals; in both tables the index is the
// zero-based coordinate, so ７六 gives file 6 and rank 5.
const char* const kFiles[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
const char* const kRanks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};

// Consumes a leading word. On a mismatch the text stays untouched, so callers can try one word
// after another on the same string; text shorter than the word is also a mismatch.
bool Take(std::string& text, const std::string& word) {
    if (text.compare(0, word.size(), word) != 0) return false;
    text.erase(0, word.size());
    return true;
}

// The first word that matches wins, so the order of the table matters where one word begins
// another. Returns -1 with the text unchanged when none fits.
int TakeIndex(std::string& text, const char* const* words, int n) {
    for (int i = 0; i < n; ++i) {
        if (Take(text, words[i])) return i;
    }
    return -1;
}

// What ReadKif found. The resignation line sets the flag and adds no entry to the moves, so the
// size of the list is the number of moves played on the board.
struct KifGame {
    int setup = -1;
    std::vector<ShogiInternalMove> moves;
    bool resigned = false;
};

// Reads a whole record and replays it; a fault names the line.
testing::AssertionResult ReadKif(const std::string& bytes, KifGame& game) {
    std::vector<std::string> lines;
    size_t at = 0;
    // Splits on CR LF and demands the pair after the last line too, so a bare LF or a cut-off
    // final line is a failure.
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) return testing::AssertionFailure() << "line without CR LF";
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    if (lines.size() < 4) return testing::AssertionFailure() << "short header";
    std::string first = FromShiftJis(lines[0]);
    if (!Take(first, "手合割：")) return testing::AssertionFailure() << "no set-up line";
    // The whole remainder must equal a name, which keeps 香落ち and 右香落ち apart. The index in the
    // table is the set-up number handed to SetupHandicap below.
    for (int i = 0; i < 12; ++i) {
        if (first == kSetupNames[i]) game.setup = i;
    }
    if (game.setup < 0) return testing::AssertionFailure() << "unknown set-up " << first;
    if (FromShiftJis(lines[1]) != "先手：" || FromShiftJis(lines[2]) != "後手：" ||
        FromShiftJis(lines[3]) != "手数----指手---------消費時間--") {
        return testing::AssertionFailure() << "header lines";
    }

    CShogiPosition position;
    std::memset(&position, 0, sizeof position);
    // The record holds no board, so the replay rebuilds the start from the set-up name and takes
    // the first side to move from it as well.
    position.SetupHandicap(game.setup);
    int side = HandicapFirstSide(game.setup);
    // Destination of the previous move, needed to resolve 同; -1 means no move has been read yet.
    int lastTo = -1;
    for (size_t i = 4; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = "line " + std::to_string(i + 1);
        char number[8];
        // Four header lines come first, so index 4 is move 1. The number is right-aligned in four
        // columns and followed by a space, five bytes in all: "   1 ".
        std::snprintf(number, sizeof number, "%4d ", static_cast<int>(i - 3));
        // Number, a move column of 13 bytes, then the times.
        if (line.size() < 5 + 13 || line.compare(0, 5, number) != 0) {
            return testing::AssertionFailure() << where << ": move number";
        }
        // The times start at 5 + 13 = 18 and fill 16 bytes, as in "( 0:00/00:00:00)". The
        // punctuation is checked here; the digits are left to the tests that compare exact text.
        std::string times = line.substr(18);
        if (times.size() != 16 || times[0] != '(' || times[3] != ':' || times[6] != '/' ||
            times.back() != ')') {
            return testing::AssertionFailure() << where << ": times '" << times << "'";
        }
        // The column is cut before conversion because its width counts Shift JIS bytes, two for
        // each Japanese character: ７六歩(77) takes 6 + 4 = 10 bytes and three spaces of padding.
        std::string text = FromShiftJis(line.substr(5, 13));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // Tested before the line is interpreted, so a second resignation is refused just as a move
        // would be.
        if (game.resigned) return testing::AssertionFailure() << where << ": move after the end";
        if (text == "投了") {
            game.resigned = true;
            continue;
        }
        ShogiInternalMove move{0, 0, 0, 0};
        // 同 with a full-width space stands in place of the destination and means the square the
        // previous move went to.
        if (Take(text, "同　")) {
            if (lastTo < 0) return testing::AssertionFailure() << where << ": 同 on the first move";
            move.to = static_cast<u8>(lastTo);
        } else {
            // The two initialisers run left to right, so the file is consumed before the rank.
            // Either one may be -1, and both are checked before a square is made.
            const int file = TakeIndex(text, kFiles, 9), rank = TakeIndex(text, kRanks, 9);
            if (file < 0 || rank < 0) return testing::AssertionFailure() << where << ": destination";
            move.to = static_cast<u8>(MakeSquare(rank, file));
        }
        int kind = -1;
        for (const auto& p : kPieceNames) {
            if (Take(text, p.name)) {
                kind = p.kind;
                break;
            }
        }
        if (kind < 0) return testing::AssertionFailure() << where << ": piece";
        // A drop names no origin. The from field then carries kFromDrop plus the kind, the same
        // encoding the legal move list uses, so the comparison further down needs no special case.
        if (Take(text, "打")) {
            if (kind > kRook) return testing::AssertionFailure() << where << ": drop of a promoted piece";
            move.from = static_cast<u8>(kFromDrop + kind);
        } else {
            // The piece name is already gone, so a 成 here can only mean promotion: ２二角成(88) has
            // 成(88) left at this point, then (88), which must be exactly four bytes.
            move.promote = Take(text, "成") ? 1 : 0;
            if (text.size() != 4 || text[0] != '(' || text[3] != ')') {
                return testing::AssertionFailure() << where << ": origin '" << text << "'";
            }
            // The origin is written file first in ASCII digits, while MakeSquare takes the rank
            // first: (31) becomes rank 0, file 2.
            move.from = static_cast<u8>(MakeSquare(text[2] - '1', text[1] - '1'));
            // A record names the piece as it was before the move, so a promoting bishop is still
            // 角. The check therefore has to come before DoMove.
            if (PieceKind(position.At(move.From())) != kind) {
                return testing::AssertionFailure() << where << ": the piece on the origin";
            }
            text.clear();
        }
        // Catches text left after a drop mark; the origin branch has emptied the string itself.
        if (!text.empty()) return testing::AssertionFailure() << where << ": trailing '" << text << "'";
        ShogiMoveEntry legal[kMaxMoves];
        const int n = position.GenerateLegalMoves(side, legal);
        bool found = false;
        for (int k = 0; k < n; ++k) {
            const ShogiInternalMove& m = legal[k].move;
            // Origin, destination and promotion identify a move. The fourth field is left out
            // because the reader has no value for it.
            found |= m.from == move.from && m.to == move.to && m.promote == move.promote;
        }
        if (!found) return testing::AssertionFailure() << where << ": not a legal move";
        ShogiUndoInfo undo;
        // Played after the legality check, so that the next line is judged against the position it
        // was written for. Side and last destination must advance together with the board.
        position.DoMove(side, move, undo);
        side ^= 1;
        lastTo = move.to;
        game.moves.push_back(move);
    }
    return testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Games

std::unique_ptr<Hv_board> Game(int setup, const std::string& moves) {
    // Builds a board by playing moves through the interface. The checks are EXPECT and not ASSERT
    // because ASSERT needs a function returning void; a refused move is reported with its text and
    // the loop goes on.
    std::unique_ptr<Hv_board> board(new Hv_board);
    EXPECT_TRUE(board->history.Reserve(kHistoryReserve));
    EXPECT_EQ(board->Init(setup), Hv_ok);
    for (const std::string& m : usi_text::Split(moves)) {
        EXPECT_EQ(board->IsValidCandidate(usi_text::External(m), false), Hv_ok) << m;
        EXPECT_EQ(board->Update(usi_text::External(m)), Hv_ok) << m;
    }
    return board;
}

// A bishop exchange with recaptures, drops (one beside golds that could
// go there too), a declined and a taken promotion.
const char kEvenGame[] =
    "7g7f 3c3d 8h2b+ 3a2b B*4e 4a3b 4e3d 2b3c 3d2c 3b2c 2g2f 8c8d 2f2e 8d8e 2e2d 2c2d "
    "2h2d 3c2d P*2c 8e8f 8g8f 8b8f P*8g 8f8d 2c2b+ 5a4b 2b2a 8d8b G*5h";

// Saves games from several set-ups, one with no moves at all, and compares what the reader
// replayed with the board's own history. Handicap games also check that the first move goes to the
// right side.
TEST(KifRecord, WholeGamesReadBack) {
    struct {
        int setup;
        const char* moves;
    } games[] = {
        {Hv_handicap_even, kEvenGame},
        {Hv_handicap_two, "6c6d 7g7f 5c5d 2g2f 6a5b 2f2e 5b5c 2e2d 2c2d 2h2d 5c4d 2d2h P*2c 6g6f"},
        {Hv_handicap_lance, "3c3d 7g7f 8c8d 2g2f 2b3c 2f2e"},
        {Hv_handicap_bare_king, "5a6b 7g7f 6b7b 2g2f 7b8b 2f2e 8b9b 2e2d"},
        {Hv_handicap_ten, "5a5b 7g7f 5b6b 2g2f"},
        {Hv_handicap_even, ""},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.moves);
        auto board = Game(g.setup, g.moves);
        const std::string path = TempPath("game.kif");
        ASSERT_EQ(SaveHistory(*board, path.c_str(), 0), Hv_ok);
        KifGame read;
        ASSERT_TRUE(ReadKif(ReadBytes(path), read));
        EXPECT_EQ(read.setup, g.setup);
        // Must be fatal: the loop below indexes the moves that were read by the board's ply.
        ASSERT_EQ(static_cast<int>(read.moves.size()), board->ply);
        for (int i = 0; i < board->ply; ++i) {
            const ShogiInternalMove& want = board->history[i].move;
            EXPECT_TRUE(read.moves[i].from == want.from && read.moves[i].to == want.to &&
                        read.moves[i].promote == want.promote)
                << "move " << i + 1;
        }
        std::remove(path.c_str());
    }
}

// Pins the bytes themselves, including padding and line ends, which the reader accepts in a looser
// form. The fourth move recaptures on the square of the third and so is written with 同.
TEST(KifRecord, ExactHeaderAndLines) {
    auto board = Game(Hv_handicap_even, "7g7f 3c3d 8h2b+ 3a2b B*4e");
    const std::string path = TempPath("exact.kif");
    ASSERT_EQ(SaveHistory(*board, path.c_str(), 0), Hv_ok);
    const std::string expected = ToShiftJis(
        "手合割：平手\r\n"
        "先手：\r\n"
        "後手：\r\n"
        "手数----指手---------消費時間--\r\n"
        "   1 ７六歩(77)   ( 0:00/00:00:00)\r\n"
        "   2 ３四歩(33)   ( 0:00/00:00:00)\r\n"
        "   3 ２二角成(88) ( 0:00/00:00:00)\r\n"
        "   4 同　銀(31)   ( 0:00/00:00:00)\r\n"
        "   5 ４五角打     ( 0:00/00:00:00)\r\n");
    EXPECT_EQ(ReadBytes(path), expected);
    std::remove(path.c_str());
}

TEST(KifRecord, EverySetUpTheGameOffersHasARecord) {
    // Together these are the numbers 0 to 11, the full range of kSetupNames. With no moves played,
    // each record is just its header.
    const int offered[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2};
    for (int setup : offered) {
        SCOPED_TRACE(setup);
        auto board = Game(setup, "");
        const std::string path = TempPath("setup.kif");
        ASSERT_EQ(SaveHistory(*board, path.c_str(), 0), Hv_ok);
        KifGame read;
        EXPECT_TRUE(ReadKif(ReadBytes(path), read));
        EXPECT_EQ(read.setup, setup);
        std::remove(path.c_str());
    }
}

// The history keeps undone moves, so the writer has to stop at the current ply: six moves less two
// take-backs leave four.
TEST(KifRecord, MovesTakenBackAreNotRecorded) {
    auto board = Game(Hv_handicap_even, "7g7f 3c3d 2g2f 8c8d 2f2e 8d8e");
    ASSERT_EQ(board->Undo(), Hv_ok);
    ASSERT_EQ(board->Undo(), Hv_ok);
    const std::string path = TempPath("undo.kif");
    ASSERT_EQ(SaveHistory(*board, path.c_str(), 0), Hv_ok);
    KifGame read;
    ASSERT_TRUE(ReadKif(ReadBytes(path), read));
    EXPECT_EQ(read.moves.size(), 4u);
    // A new move after the take-back continues the record from there.
    ASSERT_EQ(board->Update(usi_text::External("6g6f")), Hv_ok);
    ASSERT_EQ(SaveHistory(*board, path.c_str(), 0), Hv_ok);
    // ReadKif appends to the moves it is given, so without a fresh object the second reading would
    // hold 4 + 5 = 9 moves.
    read = KifGame{};
    ASSERT_TRUE(ReadKif(ReadBytes(path), read));
    ASSERT_EQ(read.moves.size(), 5u);
    // The fifth move must be the new one and not the undone 2f2e that held the same place in the
    // history.
    EXPECT_EQ(read.moves[4].from, usi_text::Internal("6g6f").from);
    std::remove(path.c_str());
}

TEST(KifRecord, RecordsThatCannotBeWrittenLeaveTheFileAlone) {
    const std::string path = TempPath("keep.kif");
    const std::string before = "an earlier record";
    auto even = Game(Hv_handicap_even, "7g7f");
    auto empty = Game(Hv_handicap_empty, "");
    // A position loaded from a record that is no set-up.
    std::unique_ptr<Hv_board> loaded(new Hv_board);
    ASSERT_TRUE(loaded->history.Reserve(kHistoryReserve));
    ShogiBoardState state;
    even->GetState(state);
    // Gote's pawn on 1c goes into sente's hand, so the number of pawns stays the same while the
    // placement no longer matches a starting position.
    state.hands[kSente][kPawn] = 1;
    state.squares[InternalToExternal(usi_text::SquareOf('1', 'c'))] = kEmpty;
    ASSERT_EQ(loaded->SetState(state), Hv_ok);
    // A set-up with the other player to move: its record would give the
    // first move to the wrong side.
    auto turned = [](int setup) {
        std::unique_ptr<Hv_board> board(new Hv_board);
        EXPECT_TRUE(board->history.Reserve(kHistoryReserve));
        ShogiBoardState start;
        Game(setup, "")->GetState(start);
        // Only the turn changes and the pieces stay on their starting squares, so comparing the
        // board alone would accept this state as a set-up.
        start.side ^= 1;
        EXPECT_EQ(board->SetState(start), Hv_ok);
        return board;
    };
    auto evenGoteFirst = turned(Hv_handicap_even);
    auto bishopSenteFirst = turned(Hv_handicap_bishop);
    struct {
        const char* what;
        const Hv_board* board;
        i32 flags;
        Hv_result result;
    } cases[] = {
        {"flags", even.get(), 1, Hv_bad_argument},
        {"empty board", empty.get(), 0, Hv_file_error},
        {"no set-up", loaded.get(), 0, Hv_file_error},
        {"even set-up, gote to move", evenGoteFirst.get(), 0, Hv_file_error},
        {"handicap, sente to move", bishopSenteFirst.get(), 0, Hv_file_error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that a save which wrongly touched the file in one case
        // cannot affect the next.
        WriteBytes(path, before);
        EXPECT_EQ(SaveHistory(*c.board, path.c_str(), c.flags), c.result);
        EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_EQ(SaveHistory(*even, nullptr, 0), Hv_bad_argument);
    std::remove(path.c_str());
}

TEST(KifRecord, WriteFailuresAreFileErrors) {
    auto board = Game(Hv_handicap_even, "7g7f");
    const std::string missingDir = TempPath("no_such_dir/record.kif");
    EXPECT_EQ(SaveHistory(*board, missingDir.c_str(), 0), Hv_file_error);
#ifndef _WIN32
    // Every write to this device fails for want of space.
    if (std::FILE* full = std::fopen("/dev/full", "wb")) {
        // The device is opened just to learn whether it exists and can be written; systems without
        // it skip this check.
        std::fclose(full);
        EXPECT_EQ(SaveHistory(*board, "/dev/full", 0), Hv_file_error);
    }
#endif
}

#ifndef _WIN32
// A write that falls short part-way, as on a full disk: a child process
// saves under a file-size limit below the record's size.
TEST(KifRecord, ShortWriteKeepsTheEarlierRecord) {
    const std::string path = TempPath("short.kif");
    const std::string before = "an earlier record, longer than the limit below";
    auto board = Game(Hv_handicap_even, "7g7f 3c3d 8h2b+ 3a2b B*4e");
    WriteBytes(path, before);
    // The size limit belongs to a process, so it is set in a child and leaves the later saves of
    // this test unrestricted.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past the limit a write fails with EFBIG instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        // The header takes 14 + 8 + 8 + 33 = 63 bytes and each of the five moves 36, for 243 in
        // all. A limit of 64 therefore cuts the record just inside its first move line.
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the exit handlers and buffered output copied from the parent. The exit
        // status is the child's only report: 0 when the save returned the file error, 1 for any
        // other result.
        _exit(SaveHistory(*board, path.c_str(), 0) == Hv_file_error ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended normally, so death by a signal is
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the short write";
    EXPECT_EQ(ReadBytes(path), before);
    // The save must leave nothing under the name with .tmp added, as well as keep the old content
    // under the real name.
    EXPECT_FALSE(std::ifstream(path + ".tmp").good()) << "the partial record was left behind";
    // Without the limit the same save replaces the file whole.
    ASSERT_EQ(SaveHistory(*board, path.c_str(), 0), Hv_ok);
    EXPECT_GT(ReadBytes(path).size(), 64u);
    std::remove(path.c_str());
}
#endif

// Drives the exporter directly, since saving a board gives no control over the times. Results are
// 0 for success, 1 for a move out of turn and -1 for other refusals.
TEST(KifRecord, ExporterLinesAndTimes) {
    CShogiPosition even;
    even.SetupHandicap(Hv_handicap_even);
    const u8 none[kHandTypes] = {};
    CShogiExporterKIF kif;
    EXPECT_EQ(kif.AddMove(0, kSente, usi_text::Internal("7g7f"), 0, 0), -1);  // not begun
    ASSERT_EQ(kif.Begin(0, even.board, none, none), 0);
    EXPECT_EQ(kif.Begin(0, even.board, none, none), -1);
    EXPECT_EQ(kif.AddMove(1, kSente, usi_text::Internal("7g7f"), 0, 0), 1);  // out of turn
    EXPECT_EQ(kif.AddMove(0, kSente, usi_text::Internal("5e5d"), 0, 0), -1); // nothing there
    // The same index is accepted after two refusals, so a refused move must not advance the game
    // or the clock. 75 seconds print as 1:15.
    EXPECT_EQ(kif.AddMove(0, kSente, usi_text::Internal("7g7f"), 75, 0), 0);
    EXPECT_EQ(kif.AddMove(1, kGote, usi_text::Internal("3c3d"), 5, 0), 0);
    // Minutes in the move column do not roll over into hours, so 3600 seconds are 60:00. The total
    // is kept per side: 75 + 3600 = 3675 seconds, or 01:01:15.
    EXPECT_EQ(kif.AddMove(2, kSente, usi_text::Internal("2g2f"), 3600, 0), 0);
    const u8 specials[] = {kFromIllegalLoss, kFromImpasse, kFromImpasse2, kFromResign, kFromInterrupted};
    // Endings are passed as special from values with no squares. All five go to gote with no time
    // used, so gote's total stays at 5 seconds and the lines differ only in number and word.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kif.AddMove(3 + i, kGote, ShogiInternalMove{specials[i], 0, 0, 0}, 0, 0), 0);
    }
    const std::string text(kif.Text().Data(), kif.Text().Size());
    // Starts at the first move line, because the header is covered by the exact comparison of a
    // saved file.
    const std::string lines = FromShiftJis(text.substr(text.find("   1 ")));
    EXPECT_EQ(lines,
              "   1 ７六歩(77)   ( 1:15/00:01:15)\r\n"
              "   2 ３四歩(33)   ( 0:05/00:00:05)\r\n"
              "   3 ２六歩(27)   (60:00/01:01:15)\r\n"
              "   4 反則負け     ( 0:00/00:00:05)\r\n"
              "   5 持将棋       ( 0:00/00:00:05)\r\n"
              "   6 持将棋       ( 0:00/00:00:05)\r\n"
              "   7 投了         ( 0:00/00:00:05)\r\n"
              "   8 中断         ( 0:00/00:00:05)\r\n");
    EXPECT_EQ(kif.Save(nullptr), -1);
    CShogiExporterKIF unbegun;
    EXPECT_EQ(unbegun.Save(TempPath("unbegun.kif").c_str()), -1);
}

// ---------------------------------------------------------------------------
// Notation lines

std::vector<std::string> Lines(const Hv_board& board, i32 first, i32 last, i32 size = 4096) {
    // Filled with a non-zero byte so that the length check below depends on the terminator the
    // formatter writes.
    std::vector<char> buffer(static_cast<size_t>(size), 'x');
    i32 bytes = -1, lines = -1;
    EXPECT_EQ(FormatKifuElements(board, buffer.data(), size, &bytes, &lines, first, last), Hv_ok);
    // The reported byte count leaves out the terminating NUL.
    EXPECT_EQ(std::strlen(buffer.data()), static_cast<size_t>(bytes));
    const std::string text = FromShiftJis(std::string(buffer.data(), static_cast<size_t>(bytes)));
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(static_cast<i32>(out.size()), lines);
    return out;
}

TEST(KifElements, NotationOfAGame) {
    auto board = Game(Hv_handicap_even, kEvenGame);
    // The end of a range may lie beyond the game; it is cut to the moves there are.
    const std::vector<std::string> all = Lines(*board, 0, 1000);
    ASSERT_EQ(static_cast<int>(all.size()), board->ply);
    EXPECT_EQ(all[0], "▲７六歩");
    EXPECT_EQ(all[2], "▲２二角成");
    // Unlike the record, a notation line gives the destination together with 同, so it can be read
    // without the line before it.
    EXPECT_EQ(all[3], "△２二同　銀");
    EXPECT_EQ(all[4], "▲４五角");  // no piece could go there instead: no 打
    // The bishop goes from 3d into the promotion zone on 2c and stays a bishop, so the choice has
    // to be spelled out with 不成.
    EXPECT_EQ(all[8], "▲２三角不成");
    EXPECT_EQ(all[9], "△２三同　金");
    EXPECT_EQ(all[15], "△２四同　金");
    // The pawn promoted one move earlier, on 2b, so it is named と here and carries no 成.
    EXPECT_EQ(all[26], "▲２一と");
    // A gold on the board could also reach 5h, so 打 is needed to tell the drop from a move.
    EXPECT_EQ(all[28], "▲５八金打");
    // Any window, replayed from the start or back from the current position.
    for (i32 first = 0; first < board->ply; first += 3) {
        for (i32 last = first; last <= board->ply + 2; last += 4) {
            const std::vector<std::string> part = Lines(*board, first, last);
            // Ranges are half-open: first is included and last is not. With 29 moves, 27..31 is
            // cut to 27..29 and gives two lines.
            const i32 end = last < board->ply ? last : board->ply;
            ASSERT_EQ(static_cast<i32>(part.size()), end - first) << first << ".." << last;
            for (i32 i = first; i < end; ++i) EXPECT_EQ(part[i - first], all[i]) << first << ".." << last;
        }
    }
}

// The counterpart of the record test with the same moves: listing runs over the whole history,
// past the current ply, so the two undone moves still appear.
TEST(KifElements, TakenBackMovesStayListable) {
    auto board = Game(Hv_handicap_even, "7g7f 3c3d 2g2f 8c8d 2f2e 8d8e");
    ASSERT_EQ(board->Undo(), Hv_ok);
    ASSERT_EQ(board->Undo(), Hv_ok);
    const std::vector<std::string> lines = Lines(*board, 0, 100);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "△８五歩");
    // This window lies wholly beyond the current ply of 4, so it cannot be produced by walking
    // back from the current position.
    EXPECT_EQ(Lines(*board, 5, 6), std::vector<std::string>{"△８五歩"});
}

TEST(KifElements, EmptyAndOutOfRange) {
    auto board = Game(Hv_handicap_even, "7g7f 3c3d");
    struct {
        i32 first, last;
    } ranges[] = {{0, 0}, {2, 2}, {3, 10}, {100, 200}, {1000000, 1000001}, {1, 0}, {-5, 0}};
    // Covers empty, reversed and far-off ranges. A negative start counts as 0, which makes -5..0
    // empty and, further down, -5..1 the first move alone.
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last));
        EXPECT_TRUE(Lines(*board, r.first, r.last).empty());
    }
    EXPECT_EQ(Lines(*board, -5, 1), std::vector<std::string>{"▲７六歩"});

    char small[2] = {'x', 'x'};
    i32 bytes = -1, lines = -1;
    // Two bytes is a valid size although no line fits. The call succeeds with an empty terminated
    // string and zero counts; one byte less is a bad argument.
    EXPECT_EQ(FormatKifuElements(*board, small, 2, &bytes, &lines, 0, 2), Hv_ok);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(FormatKifuElements(*board, small, 1, &bytes, &lines, 0, 2), Hv_bad_argument);
    EXPECT_EQ(FormatKifuElements(*board, nullptr, 100, &bytes, &lines, 0, 2), Hv_bad_argument);
    EXPECT_EQ(bytes, 0);
    char buffer[64];
    // Both count outputs are optional, and the text is still terminated.
    EXPECT_EQ(FormatKifuElements(*board, buffer, sizeof buffer, nullptr, nullptr, 0, 2), Hv_ok);
    EXPECT_EQ(FromShiftJis(buffer), "▲７六歩\n△３四歩\n");
}

TEST(KifElements, StopsWhenTheNextLineDoesNotFit) {
    auto board = Game(Hv_handicap_even, "7g7f 3c3d 2g2f");
    // "▲７六歩\n" is 9 bytes: room for two lines and the NUL is 19 bytes.
    for (i32 size : {18, 19, 27, 28}) {
        SCOPED_TRACE(size);
        // Three lines need 3 * 9 + 1 = 28 bytes. Sizes 18 and 27 are each one byte short of the
        // next line, which must be left out whole and not cut.
        const size_t expected = size < 19 ? 1 : size < 28 ? 2 : 3;
        EXPECT_EQ(Lines(*board, 0, 3, size).size(), expected);
    }
}

}  // namespace

// The engine library as its callers see it: the exported names of the
// built library, and the board functions called through the import library
// exactly as the game calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "halvexa.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// argumentBytes is the stack space the arguments take in a 32-bit build, 4 for each pointer or
// int32_t. Hv_board_get_all_candidates takes three pointers and one int32_t, hence 16.
struct Export {
    const char* name;
    int argumentBytes;
};
// Every function of the interface, in the order of exports.list.
const Export kExports[] = {
    {"Hv_board_create", 4},
    {"Hv_board_destroy", 4},
    {"Hv_board_init", 8},
    {"Hv_board_set_state", 8},
    {"Hv_board_get_state", 8},
    {"Hv_board_get_history", 20},
    {"Hv_board_get_all_candidates", 16},
    {"Hv_board_get_check_candidates", 16},
    {"Hv_board_is_valid_candidate", 8},
    {"Hv_board_is_valid_check", 8},
    {"Hv_board_update", 8},
    {"Hv_board_undo", 4},
    {"Hv_board_save_history", 12},
    {"Hv_board_format_kifu_element", 28},
    {"Hv_think_create", 8},
    {"Hv_think_destroy", 4},
    {"Hv_think_get_next", 20},
    {"Hv_think_get_next_pattern", 20},
    {"Hv_think_add_callback", 16},
    {"Hv_think_get_next_check_attacker", 16},
    {"Hv_think_get_next_check_defender", 16},
};
// The test below picks functions by their index in this table, so the order matters too, which
// this check of the size does not cover.
static_assert(sizeof kExports / sizeof kExports[0] == 21, "the interface has 21 functions");

// The library loaded at run time, as a program that does not link it would.
class LoadedLibrary {
public:
    // RTLD_NOW binds the library's references at once, so an unresolved one fails here and not at
    // a later call; RTLD_LOCAL keeps its names out of the lookups of other libraries. A failed
    // load leaves the handle null for Loaded() to report.
    LoadedLibrary() {
#ifdef _WIN32
        handle_ = LoadLibraryW(L"Halvexa.dll");
#else
        handle_ = dlopen(HALVEXA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~LoadedLibrary() {
#ifdef _WIN32
        if (handle_) FreeLibrary(handle_);
#else
        if (handle_) dlclose(handle_);
#endif
    }
    bool Loaded() const { return handle_ != nullptr; }
    // Returns null for a name the library does not export. Check Loaded() first: with glibc a null
    // handle means RTLD_DEFAULT, and dlsym would then search the whole program instead of this
    // library.
    void* Find(const std::string& name) const {
#ifdef _WIN32
        return reinterpret_cast<void*>(GetProcAddress(handle_, name.c_str()));
#else
        return dlsym(handle_, name.c_str());
#endif
    }

private:
#ifdef _WIN32
    HMODULE handle_;
#else
    void* handle_;
#endif
};

// The 32-bit DLL exports the stdcall names with their decoration
// ("_Hv_board_init@8") and nothing else; the 64-bit DLL, which has one calling
// convention, and the shared object the plain C names and nothing else.
std::string DecoratedName(const Export& e) { return "_" + std::string(e.name) + "@" + std::to_string(e.argumentBytes); }

std::string ExportedName(const Export& e) {
#if defined(_WIN32) && !defined(_WIN64)
    // _WIN32 is defined in 64-bit Windows builds as well, so _WIN64 has to be ruled out to single
    // out the 32-bit DLL.
    return DecoratedName(e);
#else
    return e.name;
#endif
}

// The names a caller could try that the library must not answer to.
std::vector<std::string> NamesNotExported(const Export& e) {
    const std::string plain = e.name;
    const std::string atBytes = plain + "@" + std::to_string(e.argumentBytes);
#if defined(_WIN32) && !defined(_WIN64)
    // Both half-decorated forms must fail here, for example "Hv_board_init" and "Hv_board_init@8".
    // In the other builds the fully decorated name takes the place of the plain one, which is the
    // real export there.
    return {plain, atBytes};
#else
    return {DecoratedName(e), atBytes};
#endif
}

TEST(Exports, EveryFunctionResolvesByItsExportedName) {
    LoadedLibrary library;
    ASSERT_TRUE(library.Loaded());
    for (const Export& e : kExports) {
        EXPECT_NE(library.Find(ExportedName(e)), nullptr) << ExportedName(e);
        for (const std::string& other : NamesNotExported(e)) EXPECT_EQ(library.Find(other), nullptr) << other;
    }

    // Called through the resolved addresses, the stdcall functions must
    // clean their own arguments off the stack.
    using Create = Hv_result(HV_CALL*)(Hv_board**);
    using Init = Hv_result(HV_CALL*)(Hv_board*, ShogiHandicap);
    using Candidates = Hv_result(HV_CALL*)(const Hv_board*, ShogiMove*, int32_t, int32_t*);
    using Destroy = void(HV_CALL*)(Hv_board*);
    // The indexes follow kExports: 0 creates, 1 destroys, 2 initialises, 6 lists the candidates.
    // The pointer types carry HV_CALL because caller and function must agree on who clears the
    // stack.
    auto create = reinterpret_cast<Create>(library.Find(ExportedName(kExports[0])));
    auto destroy = reinterpret_cast<Destroy>(library.Find(ExportedName(kExports[1])));
    auto init = reinterpret_cast<Init>(library.Find(ExportedName(kExports[2])));
    auto candidates = reinterpret_cast<Candidates>(library.Find(ExportedName(kExports[6])));
    ASSERT_TRUE(create && destroy && init && candidates);
    Hv_board* board = nullptr;
    ASSERT_EQ(create(&board), Hv_ok);
    ASSERT_EQ(init(board, Hv_handicap_even), Hv_ok);
    ShogiMove moves[600];
    int32_t count = 0;
    EXPECT_EQ(candidates(board, moves, 600, &count), Hv_ok);
    EXPECT_EQ(count, 30);

    // The thinker's functions, the reserved ones with their four arguments.
    using ThinkCreate = Hv_result(HV_CALL*)(Hv_think**, int32_t);
    using ThinkDestroy = void(HV_CALL*)(Hv_think*);
    using Pattern = Hv_result(HV_CALL*)(Hv_think*, const Hv_board*, ShogiMove*, int32_t, int32_t*);
    using Reserved = Hv_result(HV_CALL*)(Hv_think*, void*, void*, void*);
    auto thinkCreate = reinterpret_cast<ThinkCreate>(library.Find(ExportedName(kExports[14])));
    auto thinkDestroy = reinterpret_cast<ThinkDestroy>(library.Find(ExportedName(kExports[15])));
    auto pattern = reinterpret_cast<Pattern>(library.Find(ExportedName(kExports[17])));
    ASSERT_TRUE(thinkCreate && thinkDestroy && pattern);
    Hv_think* think = nullptr;
    ASSERT_EQ(thinkCreate(&think, 3), Hv_ok);
    // Starting from -1 shows that the call itself wrote the 0 expected below.
    count = -1;
    EXPECT_EQ(pattern(think, board, moves, 600, &count), Hv_ok);
    EXPECT_EQ(count, 0) << "level 3 has no book";
    // Entries 18 to 20 are the callback function and the two check searches. Their 16 argument
    // bytes are the thinker and three pointers, and whatever is passed for those, the answer must
    // be Hv_not_implemented.
    for (int i = 18; i < 21; ++i) {
        auto reserved = reinterpret_cast<Reserved>(library.Find(ExportedName(kExports[i])));
        ASSERT_NE(reserved, nullptr);
        EXPECT_EQ(reserved(think, board, moves, &count), Hv_not_implemented) << kExports[i].name;
    }
    // The handles are given back through the resolved addresses, so this has to happen before the
    // library object goes out of scope and releases its hold on the library.
    thinkDestroy(think);
    destroy(board);
}

// ---------------------------------------------------------------------------
// The board interface through the import library

constexpr uint8_t Ext(int file, int rank) { return static_cast<uint8_t>(9 * (rank - 1) + file - 1); }

// Squares count from 0 to 80 along the ranks: 7七 is 9 * 6 + 6 = 60 and 7六 is 51. The origin byte
// also carries the drop and resign codes, and the casts keep the low 8 bits of each argument.
ShogiMove Move(int from, int to, int promote = 0) {
    return ShogiMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(promote), 0};
}

// Owns one handle for the length of a test. Creating it sets up no position, so a case must call
// init or set_state before it plays. Pass it by reference, as ApiCase does: a copy would destroy
// the same handle a second time.
struct Board {
    Board() { EXPECT_EQ(Hv_board_create(&handle), Hv_ok); }
    ~Board() { Hv_board_destroy(handle); }
    ShogiBoardState State() const {
        ShogiBoardState s;
        // Cleared first because the engine leaves the spare byte unwritten; without this,
        // comparing two records with memcmp would compare leftover stack bytes.
        std::memset(&s, 0, sizeof s);
        EXPECT_EQ(Hv_board_get_state(handle, &s), Hv_ok);
        return s;
    }
    int32_t Candidates(int32_t max) const {
        // Room for at least one move keeps data() a usable pointer when max is 0 or negative,
        // while max itself goes to the engine unchanged.
        std::vector<ShogiMove> moves(max > 0 ? max : 1);
        int32_t n = -1;
        EXPECT_EQ(Hv_board_get_all_candidates(handle, moves.data(), max, &n), Hv_ok);
        return n;
    }
    int32_t History(int32_t first, int32_t last) const {
        // Sixteen entries are enough because the engine clamps the range to the recorded moves,
        // and the cases using this record three at most. A longer game would need a larger buffer,
        // whatever range is asked for.
        ShogiMove moves[16];
        int32_t n = -1;
        EXPECT_EQ(Hv_board_get_history(handle, moves, first, last, &n), Hv_ok);
        return n;
    }
    // Taking the move by value gives it an address to hand on, so callers can pass a temporary.
    Hv_result Update(ShogiMove m) { return Hv_board_update(handle, &m); }
    Hv_board* handle = nullptr;
};

const ShogiMove kOpening[] = {Move(Ext(7, 7), Ext(7, 6)), Move(Ext(3, 3), Ext(3, 4)),
                              Move(Ext(2, 7), Ext(2, 6))};

// The lambdas capture nothing, which lets them convert to a plain function pointer. They return
// void, as ASSERT macros require, and a failed ASSERT ends its own case while the loop goes on to
// the next.
struct ApiCase {
    const char* name;
    void (*run)(Board& b);
};

const ApiCase kApiCases[] = {
    {"the even game: 30 candidates, sente to move at ply 0",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         EXPECT_EQ(b.Candidates(600), 30);
         EXPECT_EQ(b.State().side, 0);
         EXPECT_EQ(b.State().ply, 0);
     }},
    {"a handicap game: gote moves first",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_lance), Hv_ok);
         EXPECT_EQ(b.State().side, 1);
     }},
    {"an unknown set-up code is refused and the game plays on",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         // One move is played first so that a set-up code wrongly taken would show: the record
         // would no longer stand at ply 1 with gote to move.
         ASSERT_EQ(b.Update(kOpening[0]), Hv_ok);
         ShogiBoardState before = b.State();
         EXPECT_EQ(Hv_board_init(b.handle, 13), Hv_bad_argument);
         EXPECT_EQ(Hv_board_init(b.handle, -1), Hv_bad_argument);
         ShogiBoardState after = b.State();
         EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
         EXPECT_EQ(b.Update(kOpening[1]), Hv_ok);
     }},
    {"resignation: game over, nothing changes",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         EXPECT_EQ(b.Update(Move(Hv_from_resign, 0)), Hv_game_over);
         EXPECT_EQ(b.State().side, 0);
         EXPECT_EQ(b.State().ply, 0);
         EXPECT_EQ(b.History(0, 10), 0);
         // The destination and promotion bytes carry no meaning in a resignation, so odd values in
         // them must not make it invalid.
         ShogiMove resign = Move(Hv_from_resign, 77, 1);
         EXPECT_EQ(Hv_board_is_valid_candidate(b.handle, &resign), Hv_ok);
     }},
    {"three moves, two taken back: the history keeps three until a new move",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         for (const ShogiMove& m : kOpening) ASSERT_EQ(b.Update(m), Hv_ok);
         ASSERT_EQ(Hv_board_undo(b.handle), Hv_ok);
         ASSERT_EQ(Hv_board_undo(b.handle), Hv_ok);
         EXPECT_EQ(b.History(0, 10), 3);
         EXPECT_EQ(b.State().ply, 1);
         EXPECT_EQ(b.State().side, 1);
         // Played at ply 1, this move replaces the second entry and drops the third, so the count
         // falls from 3 to 2.
         ASSERT_EQ(b.Update(Move(Ext(8, 3), Ext(8, 4))), Hv_ok);
         EXPECT_EQ(b.History(0, 10), 2);
         ShogiMove out[4];
         int32_t n = 0;
         ASSERT_EQ(Hv_board_get_history(b.handle, out, 0, 2, &n), Hv_ok);
         EXPECT_EQ(out[1].from, Ext(8, 3));
         EXPECT_EQ(out[1].to, Ext(8, 4));
     }},
    {"taking back at ply 0 finds nothing",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         EXPECT_EQ(Hv_board_undo(b.handle), Hv_not_found);
         EXPECT_EQ(b.State().side, 0);
     }},
    {"history ranges are clamped",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         for (const ShogiMove& m : kOpening) ASSERT_EQ(b.Update(m), Hv_ok);
         // The range takes in first and leaves out last, cut to the three moves held: -4 to 2
         // becomes 0 to 2 and gives two moves, 1 to 100 becomes 1 to 3 and gives two, and 5 to 3
         // is empty.
         EXPECT_EQ(b.History(5, 3), 0);
         EXPECT_EQ(b.History(-4, 2), 2);
         EXPECT_EQ(b.History(1, 100), 2);
         EXPECT_EQ(b.History(3, 10), 0);
         EXPECT_EQ(b.History(2, 2), 0);
     }},
    {"candidate lists stop at max",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         // One entry more than the max of 10 passed below; the eleventh keeps its fill byte unless
         // the engine writes too far.
         ShogiMove moves[11];
         std::memset(moves, 0xCD, sizeof moves);
         int32_t n = 0;
         ASSERT_EQ(Hv_board_get_all_candidates(b.handle, moves, 10, &n), Hv_ok);
         EXPECT_EQ(n, 10);
         EXPECT_EQ(moves[10].from, 0xCD) << "nothing written past max";
         EXPECT_EQ(moves[0].spare, 0xCD) << "the spare byte is not written";
         EXPECT_EQ(b.Candidates(0), 0);
         EXPECT_EQ(b.Candidates(-5), 0);
         EXPECT_EQ(Hv_board_get_check_candidates(b.handle, moves, 10, &n), Hv_ok);
         EXPECT_EQ(n, 0) << "no check from the start";
     }},
    {"a drop is a candidate only without promotion",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         ASSERT_EQ(b.Update(Move(Ext(7, 7), Ext(7, 6))), Hv_ok);
         ASSERT_EQ(b.Update(Move(Ext(3, 3), Ext(3, 4))), Hv_ok);
         ASSERT_EQ(b.Update(Move(Ext(8, 8), Ext(2, 2), 1)), Hv_ok);  // bishop takes bishop
         ASSERT_EQ(b.Update(Move(Ext(3, 1), Ext(2, 2))), Hv_ok);     // silver takes back
         // Sente took one bishop and nothing else, so code 5 is the bishop in hand. From 5五 its
         // diagonals miss the king on 5一, which is why the check test further down finds nothing.
         ShogiMove drop = Move(Hv_from_drop + 5, Ext(5, 5));
         EXPECT_EQ(Hv_board_is_valid_candidate(b.handle, &drop), Hv_ok);
         drop.promote = 1;
         EXPECT_EQ(Hv_board_is_valid_candidate(b.handle, &drop), Hv_not_found);
         drop.promote = 0;
         EXPECT_EQ(Hv_board_is_valid_check(b.handle, &drop), Hv_not_found) << "no check from 5五";
         // The king would go two squares, onto its own pawn.
         ShogiMove illegal = Move(Ext(5, 9), Ext(5, 7));
         EXPECT_EQ(Hv_board_is_valid_candidate(b.handle, &illegal), Hv_not_found);
     }},
    {"a record in, the same record out",
     [](Board& b) {
         ShogiBoardState s;
         std::memset(&s, 0, sizeof s);
         // 15 marks an empty square. A piece of gote's has 16 added to its code, so its king is 7
         // + 16 = 23.
         std::memset(s.squares, 15, sizeof s.squares);
         s.squares[Ext(5, 1)] = 23;  // gote's king
         s.squares[Ext(5, 9)] = 7;   // sente's king
         s.squares[Ext(5, 3)] = 4;   // sente's gold
         s.hands[0][4] = 1;          // and a gold in hand
         s.side = 0;
         ASSERT_EQ(Hv_board_set_state(b.handle, &s), Hv_ok);
         ShogiBoardState out = b.State();
         EXPECT_EQ(std::memcmp(out.squares, s.squares, sizeof s.squares), 0);
         EXPECT_EQ(std::memcmp(out.hands, s.hands, sizeof s.hands), 0);
         // The gold lands in front of the king on 5一 and is guarded by the one on 5三. It covers
         // 4一, 6一, 4二 and 6二 as well, so the king has nowhere to go.
         ShogiMove mate = Move(Hv_from_drop + 4, Ext(5, 2));
         EXPECT_EQ(Hv_board_is_valid_check(b.handle, &mate), Hv_ok);
         ShogiMove checks[64];
         int32_t n = 0;
         ASSERT_EQ(Hv_board_get_check_candidates(b.handle, checks, 64, &n), Hv_ok);
         EXPECT_GT(n, 0);
         s.squares[0] = 12;  // the wall code is no piece
         EXPECT_EQ(Hv_board_set_state(b.handle, &s), Hv_bad_argument);
     }},
    {"moves the position cannot take are refused",
     [](Board& b) {
         ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
         // In turn: a destination just past square 80, an origin that is neither a square nor a
         // drop, an empty origin, a drop with nothing in hand, and a gold that cannot promote. The
         // king's jump at the end is well formed, so it is played.
         EXPECT_EQ(b.Update(Move(Ext(7, 7), 81)), Hv_bad_argument);
         EXPECT_EQ(b.Update(Move(100, Ext(7, 6))), Hv_bad_argument);
         EXPECT_EQ(b.Update(Move(Ext(5, 5), Ext(5, 4))), Hv_bad_argument);
         EXPECT_EQ(b.Update(Move(Hv_from_drop, Ext(5, 5))), Hv_bad_argument);
         EXPECT_EQ(b.Update(Move(Ext(6, 9), Ext(6, 8), 1)), Hv_bad_argument);
         EXPECT_EQ(b.State().ply, 0);
         EXPECT_EQ(b.Update(Move(Ext(5, 9), Ext(5, 5))), Hv_ok) << "merely illegal";
     }},
    {"a handle that is not set up answers bad argument",
     [](Board& b) {
         // No init or set_state comes before these calls, so the handle is valid but holds no
         // position. The null arguments at the end must be answered too, and destroying null must
         // simply return.
         ShogiBoardState s;
         int32_t n = 0;
         ShogiMove m = Move(Ext(7, 7), Ext(7, 6));
         EXPECT_EQ(Hv_board_get_state(b.handle, &s), Hv_bad_argument);
         EXPECT_EQ(Hv_board_get_all_candidates(b.handle, &m, 1, &n), Hv_bad_argument);
         EXPECT_EQ(Hv_board_update(b.handle, &m), Hv_bad_argument);
         EXPECT_EQ(Hv_board_undo(b.handle), Hv_bad_argument);
         EXPECT_EQ(Hv_board_init(nullptr, 0), Hv_bad_argument);
         EXPECT_EQ(Hv_board_create(nullptr), Hv_bad_argument);
         Hv_board_destroy(nullptr);
     }},
};

TEST(BoardInterface, EdgeCases) {
    for (const ApiCase& c : kApiCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new handle, so no position or history carries over from the one before.
        Board b;
        ASSERT_NE(b.handle, nullptr);
        c.run(b);
    }
}

// A game as the game program plays it: state, candidates, check, update,
// and two undos for a take-back.
TEST(BoardInterface, AGameAsTheProgramPlaysIt) {
    Board b;
    ASSERT_EQ(Hv_board_init(b.handle, Hv_handicap_even), Hv_ok);
    ShogiMove moves[600];
    for (int ply = 0; ply < 40; ++ply) {
        ShogiBoardState s = b.State();
        ASSERT_EQ(s.ply, ply);
        int32_t n = 0;
        ASSERT_EQ(Hv_board_get_all_candidates(b.handle, moves, 600, &n), Hv_ok);
        ASSERT_GT(n, 0);
        // The choice depends on ply and n alone, so a failing game repeats exactly. With 30
        // candidates, ply 1 would take index 29, as 7919 = 263 * 30 + 29. The check above that n
        // is positive also keeps the remainder defined.
        const ShogiMove m = moves[(ply * 7919) % n];
        ASSERT_EQ(Hv_board_is_valid_candidate(b.handle, &m), Hv_ok);
        ASSERT_EQ(Hv_board_update(b.handle, &m), Hv_ok);
    }
    const ShogiBoardState at40 = b.State();
    ASSERT_EQ(Hv_board_undo(b.handle), Hv_ok);
    ASSERT_EQ(Hv_board_undo(b.handle), Hv_ok);
    ShogiMove last[2];
    int32_t n = 0;
    // Two undos bring the game to ply 38 but leave all 40 moves in the history, so 38 to 40 yields
    // the two taken back. They must be copied out before the replay, since the first update cuts
    // off the tail.
    ASSERT_EQ(Hv_board_get_history(b.handle, last, 38, 40, &n), Hv_ok);
    ASSERT_EQ(n, 2);
    for (const ShogiMove& m : last) ASSERT_EQ(b.Update(m), Hv_ok);
    const ShogiBoardState again = b.State();
    // The whole record is compared, side, ply and hands included, so the replay must restore more
    // than the squares.
    EXPECT_EQ(std::memcmp(&at40, &again, sizeof at40), 0);
}

}  // namespace

// The mate solver's answers as they were recorded from the solver that
// generated every move and kept the checks, tested a pawn drop on a copy of
// the position and expanded a node before asking its table: status, length
// and move of GetBestMove and the node count of each solve, on the problem
// table and on random mating nets. A faster solver must give the same.
#pragma once

#include "types.h"

namespace mate_answers {

struct Answer {
    int status;
    i32 length;
    u8 from;
    u8 to;
    u8 promote;
    i32 nodes;
};

// Node budgets and nets of the recording.
constexpr i32 kProblemBudget = 20000;
constexpr i32 kNetBudget = 3000;
constexpr u32 kNetSeed = 0x4E455453u;
constexpr int kNetCount = 300;

// A solve with its own budget from a position in SFEN text, the side to
// move attacking.
struct Recorded {
    const char* sfen;
    i32 budget;
    Answer answer;
};

extern const Answer kProblemAnswers[];
extern const int kProblemAnswerCount;
extern const Answer kNetAnswers[];
extern const int kNetAnswerCount;
// Solves in which the node array fills up while the table holds answers for
// nodes that no longer fit: those nodes are blocked all the same.
extern const Recorded kFullArrayAnswers[];
extern const int kFullArrayAnswerCount;

}  // namespace mate_answers

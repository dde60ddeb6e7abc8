// The match's scene step when the match cannot be made (here: no device, so
// neither its light nor its models can be made): the failure is thrown once,
// the step then reports the scene over instead of trying again every frame,
// and the engine had not started thinking (a think would hold up the failed
// construction for its whole think time).
#include <gtest/gtest.h>

#include <windows.h>

#include "actors/CharacterSystem.h"
#include "match/StageRoom.h"
#include "system/GlobalParameter.h"

namespace {

int Boxes = 0;

int CountBox(const wchar_t*, const wchar_t*, unsigned) {
    ++Boxes;
    return IDOK;
}

TEST(StageRoomScene, AFailedConstructionIsReportedOnceAndTheSceneEnds) {
    GlobalParameter& settings = *GlobalParameter::GetInstance();
    const int saved[4] = {settings.Level, settings.ThinkTime, settings.Handicap, settings.PlayerTern};
    settings.Level = 9;
    // The longest think time: a think that had started would hold the failed
    // construction for seconds, far beyond what the construction itself
    // takes on a loaded machine.
    settings.ThinkTime = 60;
    settings.Handicap = 4;  // rook and lance: the engine gives, out of any book
    settings.PlayerTern = 1;  // the engine would think first
    CharacterSystem::MessageBoxFunction previous = CharacterSystem::SetMessageBoxFunction(CountBox);
    const size_t actors = CharacterList.size();

    const DWORD start = GetTickCount();
    const wchar_t* failure = nullptr;
    try {
        RunStageRoomScene();
    } catch (const wchar_t* message) {
        failure = message;
    }
    const DWORD elapsed = GetTickCount() - start;
    ASSERT_NE(nullptr, failure);
    EXPECT_EQ(0, wcsncmp(failure, L"Failed ", 7)) << failure;
    // Making the engine takes some 50 ms on a quiet machine and under a second
    // on a loaded one; a think at 60 s runs at least its first soft limit,
    // about 5 s.
    EXPECT_LT(elapsed, 3000u) << "the failed match waited for a think";
    EXPECT_EQ(nullptr, CurrentStageRoom);
    EXPECT_EQ(actors, CharacterList.size()) << "the failed match left actors behind";
    EXPECT_EQ(nullptr, StageRoomHook);
    // The next frame ends the scene instead of building it again.
    EXPECT_EQ(2, RunStageRoomScene());
    EXPECT_EQ(0, StageRoomSceneState);
    EXPECT_EQ(0, Boxes) << "an illegal delete was reported";

    CharacterSystem::SetMessageBoxFunction(previous);
    settings.Level = saved[0];
    settings.ThinkTime = saved[1];
    settings.Handicap = saved[2];
    settings.PlayerTern = saved[3];
}

}  // namespace

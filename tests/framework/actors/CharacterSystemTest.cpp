/*
 * Runs the actor system's update, draw, sweep and shutdown passes over instrumented actors and
 * checks what each pass called, deleted and left behind. A new Probe enters the global
 * CharacterList; the fixture's root then walks that list. Probes log to Events, and their hooks
 * let a test create, kill or delete actors in the middle of a pass. Message boxes go to a
 * recorder, so warnings are counted without blocking. Because the logs and the list are global,
 * SetUp resets the logs and TearDown empties the list and frees the probes' memory.
 */
#include "actors/CharacterSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

#include "system/GlobalParameter.h"

// Probe has its own operator new and delete (a delete keeps the memory, so a
// second delete is counted rather than corrupting the heap); GCC takes the
// pair for a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// --- Recording of everything the actors do ------------------------------

std::vector<std::string> Events;

// The texts are copied into strings, so they can be compared after the call that showed the box
// has returned.
struct BoxCall {
    std::wstring text;
    std::wstring caption;
    unsigned type;
};
std::vector<BoxCall> Boxes;
// The reply given to the next yes/no box. IDNO keeps the warnings coming; a test that deletes
// actors on purpose sets IDYES.
int QuestionAnswer = IDNO;

// Only a type of exactly MB_YESNO gets the prepared answer; every other box is acknowledged with
// IDOK.
int RecordBox(const wchar_t* text, const wchar_t* caption, unsigned type) {
    Boxes.push_back({text, caption, type});
    return type == MB_YESNO ? QuestionAnswer : IDOK;
}

// Every Probe ever allocated and whether it has been deleted. A Probe's
// memory is never given back during a test, so a second delete is caught
// here instead of corrupting the heap.
std::set<const void*> LiveProbes;
// Holds addresses, not objects. It has to be cleared between tests, because once TearDown frees
// the blocks malloc may hand the same addresses out again.
std::set<const void*> DeletedProbes;
int DoubleDeletes = 0;
// Blocks waiting for TearDown to free them. While they are held no new Probe can get an old
// address, which is what lets the tests use a pointer as an actor's identity after its death.
std::vector<void*> Graveyard;

class Probe : public Character {
public:
    explicit Probe(std::string name) : name_(std::move(name)) { LiveProbes.insert(this); }
    // The event is logged before the hook runs, so whatever the hook deletes appears after its
    // cause: "~second", then "~third". The actor still counts as live during its own hook.
    ~Probe() override {
        Events.push_back("~" + name_);
        if (onDestroy) onDestroy(*this);
        LiveProbes.erase(this);
    }

    // Counting and logging come before the hook, because the hook may delete this very actor;
    // after it no member may be touched, hence the constant result.
    int Update() override {
        Check();
        ++updates;
        Events.push_back("U:" + name_);
        if (onUpdate) onUpdate(*this);
        return 1;
    }
    int Draw() override {
        Check();
        ++draws;
        Events.push_back("D:" + name_);
        if (onDraw) onDraw(*this);
        return 1;
    }

    static void* operator new(std::size_t size) { return std::malloc(size); }
    // The first delete of an address only records it and parks the block; a repeated one is
    // counted and does nothing more, so the block enters Graveyard once and is freed once.
    static void operator delete(void* p) {
        if (DeletedProbes.count(p) != 0) {
            ++DoubleDeletes;
            return;
        }
        DeletedProbes.insert(p);
        Graveyard.push_back(p);
    }

    const std::string& name() const { return name_; }

    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDraw;
    std::function<void(Probe&)> onDestroy;
    int updates = 0;
    int draws = 0;

private:
    void Check() const {
        if (LiveProbes.count(this) == 0) {
            ADD_FAILURE() << "a pass called a deleted actor";
        }
    }
    std::string name_;
};

// Compares the address only and never reads through it, so it may be asked about an actor that has
// already been deleted.
bool IsAlive(const void* p) {
    return LiveProbes.count(p) != 0;
}

// Keeps the draw entries and strips their prefix: "D:a" becomes "a", while "U:a" and "~a" are left
// out.
std::vector<std::string> DrawEvents() {
    std::vector<std::string> out;
    for (const std::string& e : Events) {
        if (e.rfind("D:", 0) == 0) out.push_back(e.substr(2));
    }
    return out;
}

class CharacterSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // Actors left over from an earlier test would falsify every count and index, so the test
        // stops here rather than going on.
        ASSERT_TRUE(CharacterList.empty());
        Events.clear();
        Boxes.clear();
        QuestionAnswer = IDNO;
        LiveProbes.clear();
        DeletedProbes.clear();
        DoubleDeletes = 0;
        // The previous function is kept and put back in TearDown, as the setting outlives the
        // fixture.
        previousBox_ = CharacterSystem::SetMessageBoxFunction(RecordBox);
        CharacterSystem::SetIllegalDeleteWarningSuppressed(false);
        GlobalParameter::GetInstance()->IsPause = 0;
    }

    void TearDown() override {
        // Pause and ownership are undone first: DestroyAll leaves owned actors in the list, and a
        // test may end with some still there.
        GlobalParameter::GetInstance()->IsPause = 0;
        for (Character* c : CharacterList) c->IsOwned = 0;
        // Runs while RecordBox is still installed, so a warning raised during the clean-up cannot
        // open a real box and hang the run.
        root.DestroyAll();
        EXPECT_TRUE(CharacterList.empty());
        EXPECT_EQ(0, DoubleDeletes);
        EXPECT_TRUE(LiveProbes.empty()) << LiveProbes.size() << " actors never deleted";
        CharacterSystem::SetMessageBoxFunction(previousBox_);
        CharacterSystem::SetIllegalDeleteWarningSuppressed(false);
        // Comes last because the double-delete check depends on the blocks having stayed allocated
        // until now.
        for (void* p : Graveyard) std::free(p);
        Graveyard.clear();
    }

    // One frame as GameMain runs it.
    void Frame() {
        // The sweep ends the frame, so an actor that dies during the update is still drawn once
        // before it goes.
        root.UpdateAll();
        root.DrawAll();
        root.Sweep();
    }

    CharacterBase root;
    CharacterSystem::MessageBoxFunction previousBox_ = nullptr;
};

// --- Construction and simple operations ----------------------------------

TEST_F(CharacterSystemTest, NewActorHasTheDefaultsAndIsListed) {
    Probe* p = new Probe("p");
    EXPECT_EQ(0u, p->FrameCount);
    // INT_MIN stands for an endless life and, below, -FLT_MAX for no priority; both are compared
    // exactly by the passes' rules.
    EXPECT_EQ(INT_MIN, p->Life);
    EXPECT_EQ(0, p->IsOwned);
    EXPECT_EQ(-FLT_MAX, p->Priority);
    EXPECT_EQ(0, p->IsOverlay);
    EXPECT_TRUE(p->Listeners.empty());
    EXPECT_GE(p->Listeners.capacity(), 256u);
    ASSERT_EQ(1u, CharacterList.size());
    EXPECT_EQ(p, CharacterList[0]);
}

// Only actors enter the list. A root that listed itself would be met by its own passes.
TEST_F(CharacterSystemTest, ConstructingTheRootTouchesNoList) {
    CharacterBase other;
    EXPECT_TRUE(CharacterList.empty());
}

// Kill only marks the actor; the memory goes at the next Sweep. Clearing the ownership as well
// makes an owned actor deletable, and with Life at 0 the deletion raises no warning.
TEST_F(CharacterSystemTest, KillClearsOwnershipAndLife) {
    Probe* p = new Probe("p");
    p->IsOwned = 1;
    p->Kill();
    EXPECT_EQ(0, p->IsOwned);
    EXPECT_EQ(0, p->Life);
    root.Sweep();
    EXPECT_FALSE(IsAlive(p));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(CharacterSystemTest, PriorityLessIsFalseWithNaN) {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    a->Priority = 1.0f;
    b->Priority = 2.0f;
    EXPECT_TRUE(CharacterBase::PriorityLess(a, b));
    EXPECT_FALSE(CharacterBase::PriorityLess(b, a));
    EXPECT_FALSE(CharacterBase::PriorityLess(a, a));
    // With NaN both directions are false, so the comparison alone would make NaN equal to every
    // number. That is no consistent order for a sort, which is why NaN needs a place of its own in
    // the draw order.
    b->Priority = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(CharacterBase::PriorityLess(a, b));
    EXPECT_FALSE(CharacterBase::PriorityLess(b, a));
}

// --- Draw order ------------------------------------------------------------

TEST_F(CharacterSystemTest, DrawsLayersThenPriorities) {
    new Probe("P");
    Probe* q = new Probe("Q");
    q->Priority = 5.0f;
    Probe* r = new Probe("R");
    r->Priority = 1.0f;
    Probe* s = new Probe("S");
    s->IsOverlay = 1;
    Probe* t = new Probe("T");
    t->IsOverlay = 1;
    t->Priority = 3.0f;
    root.DrawAll();
    // P has no priority and opens the first layer, followed by R at 1 and Q at 5. In the overlay
    // it is the other way round: T with a priority comes before S without one.
    EXPECT_EQ((std::vector<std::string>{"P", "R", "Q", "T", "S"}), DrawEvents());
}

TEST_F(CharacterSystemTest, EqualPrioritiesDrawInCreationOrder) {
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
        Probe* p = new Probe(names[i]);
        p->Priority = 2.0f;
        // Even numbers go to the first layer and odd ones to the overlay, so a, c, e precede b, d,
        // f although they were created alternately.
        p->IsOverlay = static_cast<uint8_t>(i % 2);
    }
    root.DrawAll();
    EXPECT_EQ((std::vector<std::string>{"a", "c", "e", "b", "d", "f"}), DrawEvents());
}

TEST_F(CharacterSystemTest, ExplicitMinusFltMaxIsUnprioritised) {
    Probe* a = new Probe("a");
    // Very low, yet still above -FLT_MAX, so it counts as a real priority and a is drawn after the
    // unprioritised b.
    a->Priority = -1.0e30f;
    Probe* b = new Probe("b");
    b->Priority = -FLT_MAX;
    Probe* c = new Probe("c");
    c->IsOverlay = 1;
    c->Priority = -FLT_MAX;
    Probe* d = new Probe("d");
    d->IsOverlay = 1;
    d->Priority = 100.0f;
    root.DrawAll();
    EXPECT_EQ((std::vector<std::string>{"b", "a", "d", "c"}), DrawEvents());
}

// Every combination of layer and a small set of priorities, many ties: the
// draw order is the stable order by (group, priority) over creation order.
TEST_F(CharacterSystemTest, DrawOrderOverAllLayersAndPrioritiesIsStable) {
    // The awkward values are deliberate: 3.0 twice and 0.0 beside -0.0 are ties that creation
    // order must settle, and -INFINITY lies below -FLT_MAX but is still a priority, since only the
    // exact value -FLT_MAX means none.
    const float priorities[] = {-FLT_MAX, 3.0f, -2.5f, 0.0f, -0.0f, 3.0f,
                                -INFINITY, INFINITY, 1.0e-30f, -FLT_MAX};
    struct Expected {
        int group;
        float priority;
        int index;
        std::string name;
    };
    std::vector<Expected> expected;
    int index = 0;
    for (int round = 0; round < 7; ++round) {
        for (float priority : priorities) {
            for (int overlay = 0; overlay < 2; ++overlay) {
                const std::string name = std::to_string(index);
                Probe* p = new Probe(name);
                p->Priority = priority;
                p->IsOverlay = static_cast<uint8_t>(overlay);
                const bool prioritised = priority != -FLT_MAX;
                // Groups in draw order: 0 first layer without priority, 1 first layer with, 2
                // overlay with, 3 overlay without.
                const int group = overlay == 0 ? (prioritised ? 1 : 0) : (prioritised ? 2 : 3);
                expected.push_back({group, priority, index, name});
                ++index;
            }
        }
    }
    // Groups 0 and 3 report no difference, so the stable sort leaves their members in creation
    // order. The list holds 7 * 10 * 2 = 140 actors.
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.group == 1 || a.group == 2) return a.priority < b.priority;
        return false;
    });
    std::vector<std::string> names;
    for (const Expected& e : expected) names.push_back(e.name);
    root.DrawAll();
    EXPECT_EQ(names, DrawEvents());
}

TEST_F(CharacterSystemTest, NaNPriorityComesAfterEveryNumberOfItsLayer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Infinity is still a number and must come before both NaNs, which keep their creation order
    // among themselves.
    const float values[] = {nan, 2.0f, INFINITY, nan, -1.0f, 0.5f};
    const char* names[] = {"n1", "two", "inf", "n2", "minus", "half"};
    for (int overlay = 0; overlay < 2; ++overlay) {
        Probe* plain = new Probe(overlay ? "oplain" : "plain");
        plain->IsOverlay = static_cast<uint8_t>(overlay);
        for (int i = 0; i < 6; ++i) {
            Probe* p = new Probe(std::string(overlay ? "o" : "") + names[i]);
            p->Priority = values[i];
            p->IsOverlay = static_cast<uint8_t>(overlay);
        }
    }
    root.DrawAll();
    EXPECT_EQ((std::vector<std::string>{"plain", "minus", "half", "two", "inf", "n1", "n2",
                                        "ominus", "ohalf", "otwo", "oinf", "on1", "on2",
                                        "oplain"}),
              DrawEvents());
}

// The draw pass does not look at Life; only Sweep acts on it.
TEST_F(CharacterSystemTest, DeadActorsAreStillDrawn) {
    Probe* a = new Probe("a");
    a->Kill();
    root.DrawAll();
    EXPECT_EQ(1, a->draws);
}

// Unlike the update pass, a draw pass does not pick up actors added while it runs.
TEST_F(CharacterSystemTest, ActorCreatedInDrawIsDrawnFromTheNextPass) {
    Probe* a = new Probe("a");
    Probe* child = nullptr;
    a->onDraw = [&](Probe& self) {
        if (child == nullptr) child = new Probe("child");
        self.onDraw = nullptr;
    };
    root.DrawAll();
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(0, child->draws);
    root.DrawAll();
    EXPECT_EQ(1, child->draws);
}

// --- Life and the update pass -------------------------------------------

TEST_F(CharacterSystemTest, SetLifeGivesExactlyThatManyUpdates) {
    for (int n = 1; n <= 5; ++n) {
        Events.clear();
        Probe* p = new Probe("p");
        p->SetLife(n);
        EXPECT_EQ(n, p->Life);
        int frames = 0;
        // The bound of n + 5 frames ends the loop if the countdown never reaches 0, so a fault
        // shows as a failed check and not as a hang.
        while (IsAlive(p) && frames < n + 5) {
            root.UpdateAll();
            // Copied before the sweep, because in the last frame p is destroyed by it and may no
            // longer be read.
            const int updates = p->updates;
            const unsigned frameCount = p->FrameCount;
            root.DrawAll();
            EXPECT_EQ(updates, p->draws);  // drawn in the frame of every update, the last too
            root.Sweep();
            ++frames;
            if (!IsAlive(p)) {
                EXPECT_EQ(n, updates);
                EXPECT_EQ(static_cast<unsigned>(n), frameCount);
            }
        }
        EXPECT_FALSE(IsAlive(p));
        EXPECT_EQ(n, frames);
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(CharacterSystemTest, SetLifeWithZeroOrNegativeChangesNothing) {
    Probe* p = new Probe("p");
    p->SetLife(0);
    EXPECT_EQ(INT_MIN, p->Life);
    p->SetLife(-5);
    EXPECT_EQ(INT_MIN, p->Life);
    p->SetLife(4);
    p->SetLife(0);
    p->SetLife(-1);
    // The rejected calls neither kill the actor nor reset a life set before: 4 stays 4, and three
    // frames then bring it down to 1.
    EXPECT_EQ(4, p->Life);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(1, p->Life);
    EXPECT_EQ(3u, p->FrameCount);
}

TEST_F(CharacterSystemTest, EndlessActorsKeepLivingAndCount) {
    Probe* p = new Probe("p");
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_TRUE(IsAlive(p));
    // The countdown has to pass over INT_MIN: taking 1 from it would overflow, and the marker for
    // an endless life would be lost.
    EXPECT_EQ(INT_MIN, p->Life);
    EXPECT_EQ(100u, p->FrameCount);
}

TEST_F(CharacterSystemTest, UpdatesInListOrder) {
    new Probe("a");
    new Probe("b");
    new Probe("c");
    root.UpdateAll();
    EXPECT_EQ((std::vector<std::string>{"U:a", "U:b", "U:c"}), Events);
}

// The killer stands first in the list, so the victim is already dead when its turn comes. The pass
// updates it all the same, and its removal waits for Sweep.
TEST_F(CharacterSystemTest, ActorKilledInUpdateIsStillUpdatedAndDrawnThatFrame) {
    Probe* killer = new Probe("killer");
    Probe* victim = new Probe("victim");
    killer->onUpdate = [victim](Probe&) { victim->Kill(); };
    root.UpdateAll();
    EXPECT_EQ(1, victim->updates);
    EXPECT_EQ(1u, victim->FrameCount);
    EXPECT_EQ(0, victim->Life);  // the countdown leaves 0 alone
    root.DrawAll();
    EXPECT_EQ(1, victim->draws);
    root.Sweep();
    EXPECT_FALSE(IsAlive(victim));
    EXPECT_TRUE(IsAlive(killer));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(CharacterSystemTest, ActorKillingItselfInUpdateIsSweptAtTheEndOfTheFrame) {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    a->onUpdate = [](Probe& self) { self.Kill(); };
    Frame();
    EXPECT_FALSE(IsAlive(a));
    EXPECT_TRUE(IsAlive(b));
    EXPECT_EQ(1, b->updates);
    ASSERT_EQ(1u, CharacterList.size());
    EXPECT_EQ(b, CharacterList[0]);
}

// The update pass follows the growing list to its present end, so an actor appended by the first
// one is reached after b in the same pass.
TEST_F(CharacterSystemTest, ActorCreatedInUpdateIsUpdatedInTheSamePass) {
    Probe* a = new Probe("a");
    new Probe("b");
    Probe* child = nullptr;
    a->onUpdate = [&](Probe& self) {
        child = new Probe("child");
        self.onUpdate = nullptr;
    };
    root.UpdateAll();
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(1u, child->FrameCount);
    EXPECT_EQ((std::vector<std::string>{"U:a", "U:b", "U:child"}), Events);
}

// The list reallocates many times while the pass runs: the pass must keep
// counting the actor it called, never a slot of the old storage.
TEST_F(CharacterSystemTest, CreatingManyActorsInsideAnUpdateKeepsThePassCorrect) {
    // Asks for the spare capacity to be dropped, so that the storage has to move early and often
    // as the children are added.
    CharacterList.shrink_to_fit();
    Probe* spawner = new Probe("spawner");
    // One more than the children get: the pass takes it from 2 to 1, so the spawner outlives the
    // first sweep and dies in the following frame.
    spawner->SetLife(2);
    std::vector<Probe*> children;
    spawner->onUpdate = [&](Probe& self) {
        for (int i = 0; i < 1000; ++i) {
            Probe* child = new Probe("c" + std::to_string(i));
            child->SetLife(1);
            // Every tenth child spawns one grandchild of its own.
            if (i % 10 == 0) {
                child->onUpdate = [&children](Probe& c) {
                    Probe* g = new Probe("g");
                    g->SetLife(1);
                    children.push_back(g);
                    c.onUpdate = nullptr;
                };
            }
            children.push_back(child);
        }
        self.onUpdate = nullptr;
    };
    root.UpdateAll();
    EXPECT_EQ(1u, spawner->FrameCount);
    EXPECT_EQ(1, spawner->Life);
    // 1000 children plus a grandchild from each tenth one, 100 in all. The list below holds one
    // more, the spawner.
    ASSERT_EQ(1100u, children.size());
    // Grandchildren are created while their parent is being updated, yet they too are updated and
    // counted down from 1 to 0 within this pass.
    for (Probe* c : children) {
        EXPECT_EQ(1, c->updates);
        EXPECT_EQ(1u, c->FrameCount);
        EXPECT_EQ(0, c->Life);
    }
    EXPECT_EQ(1101u, CharacterList.size());
    root.Sweep();
    EXPECT_EQ(1u, CharacterList.size());
    EXPECT_TRUE(IsAlive(spawner));
    Frame();
    EXPECT_FALSE(IsAlive(spawner));
}

TEST_F(CharacterSystemTest, UpdateThatThrowsLeavesThePass) {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    a->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    EXPECT_THROW(root.UpdateAll(), std::runtime_error);
    EXPECT_EQ(0, b->updates);
    // FrameCount rises only after Update has returned, so the call that threw is not counted.
    EXPECT_EQ(0u, a->FrameCount);
    // Nothing of the broken pass lingers: a later direct delete and pass work.
    a->onUpdate = nullptr;
    // Killed first, so that the direct delete is a permitted one.
    a->Kill();
    delete a;
    root.UpdateAll();
    EXPECT_EQ(1, b->updates);
}

TEST_F(CharacterSystemTest, DrawThatThrowsLeavesThePass) {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    a->onDraw = [](Probe&) { throw std::runtime_error("boom"); };
    EXPECT_THROW(root.DrawAll(), std::runtime_error);
    EXPECT_EQ(0, b->draws);
    a->onDraw = nullptr;
    // The second pass starts again from the front and reaches b, which the exception had cut off.
    root.DrawAll();
    EXPECT_EQ(1, b->draws);
}

// --- Direct (illegal) deletes during the passes ---------------------------

TEST_F(CharacterSystemTest, IllegalDeleteWarnsAsksAndLeavesTheList) {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    delete a;
    // Deleting an actor whose Life is not 0 brings two boxes: the error itself, then the question
    // whether to silence it from now on.
    ASSERT_EQ(2u, Boxes.size());
    EXPECT_EQ(L"Characterを不正に削除しようとしています", Boxes[0].text);
    EXPECT_EQ(L"Error", Boxes[0].caption);
    EXPECT_EQ(static_cast<unsigned>(MB_OK), Boxes[0].type);
    EXPECT_EQ(L"今後エラーメッセージ(CharacterSystem)の表示を抑制しますか？", Boxes[1].text);
    EXPECT_EQ(L"注意", Boxes[1].caption);
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO), Boxes[1].type);
    ASSERT_EQ(1u, CharacterList.size());
    EXPECT_EQ(b, CharacterList[0]);
    EXPECT_FALSE(CharacterSystem::IsIllegalDeleteWarningSuppressed());

    // No: asked again next time. Yes: never again.
    Probe* c = new Probe("c");
    // A finite life that has not run out makes the delete just as illegal as an endless one.
    c->SetLife(5);
    delete c;
    EXPECT_EQ(4u, Boxes.size());
    QuestionAnswer = IDYES;
    delete b;
    // Each illegal delete adds two boxes: 2, 4, then 6. The last one was answered with yes, so
    // deleting d leaves the count at 6.
    EXPECT_EQ(6u, Boxes.size());
    EXPECT_TRUE(CharacterSystem::IsIllegalDeleteWarningSuppressed());
    Probe* d = new Probe("d");
    delete d;
    EXPECT_EQ(6u, Boxes.size());
    EXPECT_TRUE(CharacterList.empty());
}

// Life is already 0, so no warning appears. The destructor takes the actor off the list itself;
// otherwise the sweep would delete it a second time.
TEST_F(CharacterSystemTest, DeletingAKilledActorDirectlyLeavesNothingToSweep) {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    a->Kill();
    delete a;
    EXPECT_TRUE(Boxes.empty());
    root.Sweep();
    EXPECT_EQ(0, DoubleDeletes);
    ASSERT_EQ(1u, CharacterList.size());
    EXPECT_EQ(b, CharacterList[0]);
}

TEST_F(CharacterSystemTest, ActorDeletedDuringUpdateIsNeitherUpdatedNorSkippedOver) {
    QuestionAnswer = IDYES;
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    Probe* c = new Probe("c");
    Probe* d = new Probe("d");
    Probe* e = new Probe("e");
    // c deletes a (before it) and d (after it) directly.
    c->onUpdate = [&](Probe& self) {
        delete a;
        delete d;
        self.onUpdate = nullptr;
    };
    root.UpdateAll();
    EXPECT_EQ((std::vector<std::string>{"U:a", "U:b", "U:c", "~a", "~d", "U:e"}), Events);
    EXPECT_EQ(1u, b->FrameCount);
    EXPECT_EQ(1u, c->FrameCount);
    EXPECT_EQ(1u, e->FrameCount);
    EXPECT_EQ((std::vector<Character*>{b, c, e}), CharacterList);
    // A further full frame shows that the positions were left in order: each survivor gains
    // exactly one update.
    Frame();
    EXPECT_EQ(2u, b->FrameCount);
    EXPECT_EQ(2u, c->FrameCount);
    EXPECT_EQ(2u, e->FrameCount);
}

TEST_F(CharacterSystemTest, ActorDeletingItselfInUpdateIsNotTouchedAgain) {
    QuestionAnswer = IDYES;
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    Probe* c = new Probe("c");
    // The pass normally raises FrameCount and counts down Life once Update returns. Here the
    // object is gone by then, so it must notice that and leave the memory alone.
    b->onUpdate = [](Probe& self) { delete &self; };
    root.UpdateAll();
    EXPECT_EQ((std::vector<std::string>{"U:a", "U:b", "~b", "U:c"}), Events);
    EXPECT_EQ((std::vector<Character*>{a, c}), CharacterList);
    EXPECT_EQ(1u, c->FrameCount);
}

// All the actors the pass began with disappear during the first call, while a new one joins. The
// pass goes on to the newcomer and never calls b.
TEST_F(CharacterSystemTest, DeleteAndCreateInOneUpdate) {
    QuestionAnswer = IDYES;
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    Probe* child = nullptr;
    a->onUpdate = [&](Probe& self) {
        delete &self;
        child = new Probe("child");
        delete b;
    };
    root.UpdateAll();
    EXPECT_EQ((std::vector<std::string>{"U:a", "~a", "~b", "U:child"}), Events);
    ASSERT_EQ(1u, CharacterList.size());
    EXPECT_EQ(child, CharacterList[0]);
}

TEST_F(CharacterSystemTest, ActorDeletedDuringDrawIsNotDrawn) {
    QuestionAnswer = IDYES;
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");      // same group as a, later
    Probe* c = new Probe("c");      // prioritised, first layer
    c->Priority = 1.0f;
    Probe* d = new Probe("d");      // overlay layer, prioritised
    d->IsOverlay = 1;
    d->Priority = 0.0f;
    Probe* e = new Probe("e");      // overlay layer, no priority
    e->IsOverlay = 1;
    // a is drawn first, having no priority, and removes one actor of its own group and one of a
    // later group. Both already have a place in the draw order and must be dropped from it.
    a->onDraw = [&](Probe&) {
        delete b;
        delete d;
    };
    // Deletes the actor being drawn as well, so the pass may not touch it after Draw returns.
    c->onDraw = [&](Probe& self) {
        delete e;
        delete &self;
    };
    root.DrawAll();
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), DrawEvents());
    EXPECT_EQ((std::vector<Character*>{a}), CharacterList);
}

// --- Sweep ---------------------------------------------------------------

TEST_F(CharacterSystemTest, SweepDeletesOnlyTheDeadAndKeepsOrder) {
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    Probe* c = new Probe("c");
    Probe* d = new Probe("d");
    b->Kill();
    d->Kill();
    root.Sweep();
    EXPECT_EQ((std::vector<Character*>{a, c}), CharacterList);
    EXPECT_EQ((std::vector<std::string>{"~b", "~d"}), Events);
}

// The child stands behind its parent, so the sweep has yet to reach it and finds it dead. Kill
// also cleared its ownership, hence no warning.
TEST_F(CharacterSystemTest, DestructorKillsALaterActorInTheSameSweep) {
    Probe* a = new Probe("a");
    Probe* parent = new Probe("parent");
    Probe* b = new Probe("b");
    Probe* child = new Probe("child");
    child->IsOwned = 1;
    parent->onDestroy = [child](Probe&) { child->Kill(); };
    parent->Kill();
    root.Sweep();
    EXPECT_FALSE(IsAlive(parent));
    EXPECT_FALSE(IsAlive(child));
    EXPECT_EQ((std::vector<Character*>{a, b}), CharacterList);
    EXPECT_TRUE(Boxes.empty());
}

// Here the child stands before the parent and has already been passed as a survivor, so it stays
// for one more sweep.
TEST_F(CharacterSystemTest, DestructorKillsAnEarlierActorThatWaitsForTheNextSweep) {
    Probe* child = new Probe("child");
    Probe* parent = new Probe("parent");
    parent->onDestroy = [child](Probe&) { child->Kill(); };
    parent->Kill();
    root.Sweep();
    EXPECT_TRUE(IsAlive(child));
    EXPECT_EQ((std::vector<Character*>{child}), CharacterList);
    root.Sweep();
    EXPECT_FALSE(IsAlive(child));
}

TEST_F(CharacterSystemTest, DestructorCreatingAnActorAppendsItAmongTheSurvivors) {
    Probe* a = new Probe("a");
    Probe* dying = new Probe("dying");
    Probe* b = new Probe("b");
    Probe* heir = nullptr;
    dying->onDestroy = [&](Probe&) { heir = new Probe("heir"); };
    dying->Kill();
    root.Sweep();
    ASSERT_NE(nullptr, heir);
    // The sweep puts survivors back one at a time. When dying's destructor runs, a is back and b
    // is not, so the heir lands between them.
    EXPECT_EQ((std::vector<Character*>{a, heir, b}), CharacterList);
}

TEST_F(CharacterSystemTest, DestructorDeletingActorsDirectlyDuringTheSweep) {
    QuestionAnswer = IDYES;
    Probe* a = new Probe("a");      // survivor already put back
    Probe* dying = new Probe("dying");
    Probe* later = new Probe("later");  // still to be walked, alive
    Probe* laterDead = new Probe("laterDead");  // still to be walked, dead
    Probe* b = new Probe("b");
    laterDead->Kill();
    // One delete for each state an actor can be in during a sweep: put back already, waiting
    // alive, and waiting dead. Each must vanish from what is still to be walked as well, or the
    // sweep would delete it again.
    dying->onDestroy = [&](Probe&) {
        delete a;
        delete later;
        delete laterDead;
    };
    dying->Kill();
    root.Sweep();
    EXPECT_EQ(0, DoubleDeletes);
    EXPECT_EQ((std::vector<Character*>{b}), CharacterList);
    EXPECT_EQ((std::vector<std::string>{"~dying", "~a", "~later", "~laterDead"}), Events);
}

TEST_F(CharacterSystemTest, PauseFreezesUpdateAndSweep) {
    Probe* a = new Probe("a");
    a->SetLife(2);
    Probe* dead = new Probe("dead");
    dead->Kill();
    GlobalParameter::GetInstance()->IsPause = 1;
    // The draw pass keeps running while paused, which the five draws of the dead actor confirm
    // below.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(0, a->updates);
    EXPECT_EQ(0u, a->FrameCount);
    EXPECT_EQ(2, a->Life);
    EXPECT_TRUE(IsAlive(dead));
    EXPECT_EQ(5, dead->draws);  // dead actors stay and are still drawn
    EXPECT_EQ(2u, CharacterList.size());

    GlobalParameter::GetInstance()->IsPause = 0;
    Frame();
    EXPECT_FALSE(IsAlive(dead));
    EXPECT_EQ(1u, a->FrameCount);
    EXPECT_EQ(1, a->Life);
    // The countdown resumes where it stopped: 2 became 1 in the frame before, and this one brings
    // it to 0 and sweeps the actor.
    Frame();
    EXPECT_FALSE(IsAlive(a));
}

// --- Shutdown pass ---------------------------------------------------------

TEST_F(CharacterSystemTest, DestroyAllOnAnEmptyListShowsNothing) {
    root.DestroyAll();
    EXPECT_TRUE(Boxes.empty());
}

// None of the three has a Life of 0, yet no box appears: the shutdown pass may delete living
// actors, where a direct delete may not.
TEST_F(CharacterSystemTest, DestroyAllDeletesEveryUnownedActorWithoutWarnings) {
    new Probe("a");
    Probe* b = new Probe("b");
    b->SetLife(7);
    new Probe("c");
    root.DestroyAll();
    EXPECT_TRUE(CharacterList.empty());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ((std::vector<std::string>{"~a", "~b", "~c"}), Events);
}

// The owned child comes first in the list and is passed over. The owner's destructor then kills it
// and so clears its ownership, after which the shutdown still has to come back for it: "~owner",
// then "~child".
TEST_F(CharacterSystemTest, DestroyAllLetsOwnersKillTheirChildren) {
    Probe* child = new Probe("child");
    child->IsOwned = 1;
    Probe* owner = new Probe("owner");
    owner->onDestroy = [child](Probe&) { child->Kill(); };
    root.DestroyAll();
    EXPECT_TRUE(CharacterList.empty());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ((std::vector<std::string>{"~owner", "~child"}), Events);
}

TEST_F(CharacterSystemTest, DestroyAllWithOnlyOwnedActorsWarnsTwiceAndFreesNothing) {
    Probe* a = new Probe("a");
    a->IsOwned = 1;
    Probe* b = new Probe("b");
    b->IsOwned = 1;
    // Not owned, so it is deleted; only a and b remain to cause the warnings.
    new Probe("c");
    root.DestroyAll();
    EXPECT_EQ((std::vector<Character*>{a, b}), CharacterList);
    ASSERT_EQ(2u, Boxes.size());
    EXPECT_EQ(L"IsOwnedフラグが立っているキャラクタが削除されていません", Boxes[0].text);
    EXPECT_EQ(L"警告", Boxes[0].caption);
    EXPECT_EQ(static_cast<unsigned>(MB_OK), Boxes[0].type);
    EXPECT_EQ(L"キャラクタが削除されずに残っています", Boxes[1].text);
    EXPECT_EQ(L"警告", Boxes[1].caption);
    EXPECT_EQ(static_cast<unsigned>(MB_OK), Boxes[1].type);
    // They stay valid for TearDown, which clears their ownership and deletes them.
    EXPECT_TRUE(IsAlive(a));
    EXPECT_TRUE(IsAlive(b));
    Boxes.clear();
}

TEST_F(CharacterSystemTest, DestroyAllDeletesWhatADestructorCreatesOrDeletes) {
    QuestionAnswer = IDYES;
    Probe* first = new Probe("first");
    Probe* second = new Probe("second");
    Probe* third = new Probe("third");
    // The heir joins the list after the shutdown has begun and must still be deleted, last of all.
    first->onDestroy = [](Probe&) { new Probe("heir"); };
    second->onDestroy = [third](Probe&) { delete third; };
    root.DestroyAll();
    EXPECT_TRUE(CharacterList.empty());
    EXPECT_EQ(0, DoubleDeletes);
    // The delete of "third" by a destructor is the only illegal one.
    EXPECT_EQ(2u, Boxes.size());
    EXPECT_EQ((std::vector<std::string>{"~first", "~second", "~third", "~heir"}), Events);
}

// --- Listeners -------------------------------------------------------------

std::vector<std::pair<int, int>> Calls;
// The first number of each recorded pair tells which listener ran, the second is the value it was
// given.
bool ListenerOne(int v) { Calls.push_back({1, v}); return true; }
bool ListenerTwo(int v) { Calls.push_back({2, v}); return false; }
bool ListenerThree(int v) { Calls.push_back({3, v}); return true; }

// Listeners are plain functions and cannot capture anything, so the actor to grow is handed over
// here.
Character* Grower = nullptr;
bool ListenerAdding(int v) {
    Calls.push_back({4, v});
    Grower->AddListener(ListenerOne);
    return true;
}

TEST_F(CharacterSystemTest, NotifyCallsEveryListenerInOrder) {
    Calls.clear();
    Probe* p = new Probe("p");
    EXPECT_TRUE(p->Notify(3));
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(p->AddListener(ListenerThree));
    EXPECT_TRUE(p->AddListener(ListenerOne));
    EXPECT_TRUE(p->AddListener(ListenerTwo));
    // True although the last listener returns false, just as it is true with no listeners at all:
    // the result does not pass on theirs, and a false does not end the round.
    EXPECT_TRUE(p->Notify(7));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 7}, {1, 7}, {2, 7}}), Calls);
}

TEST_F(CharacterSystemTest, NotifyReadsTheNumberOfListenersOnce) {
    Calls.clear();
    Probe* p = new Probe("p");
    Grower = p;
    p->AddListener(ListenerAdding);
    p->AddListener(ListenerAdding);
    EXPECT_TRUE(p->Notify(1));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 1}, {4, 1}}), Calls);
    // Both calls added a listener, so four are registered, but the two new ones were not called in
    // the round that added them.
    EXPECT_EQ(4u, p->Listeners.size());
    Grower = nullptr;
}

}  // namespace

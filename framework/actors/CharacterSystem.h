#pragma once
// The actor system (CharacterSystem): every object that lives on screen for
// some frames is a Character. It is created with new, appends itself to the
// one global CharacterList in its constructor, is updated and drawn once a
// frame by the passes of CharacterBase, and is deleted by those passes, never
// by its creator: an owner ends a child with Character::Kill.
#include <climits>
#include <cfloat>
#include <cstdint>
#include <vector>

class Character;

// A plain function called by Character::Notify with a button id or a dialog's
// answer; its result is not read.
typedef bool (*CharacterListener)(int value);

// The global actor list, in creation order. Destroying it deletes no actor.
extern std::vector<Character*> CharacterList;

// The root of the actor system. It has no data; its passes work on
// CharacterList alone.
class CharacterBase {
public:
    CharacterBase() {}
    virtual ~CharacterBase();

    // Update pass: Update on every actor in list order, then FrameCount + 1
    // and a positive Life counted down. Actors created meanwhile are updated
    // in the same pass. Does nothing while GlobalParameter::IsPause is set.
    void UpdateAll();
    // Draw pass: first layer (IsOverlay 0) unprioritised in list order, then
    // prioritised in ascending Priority; then the overlay layer, prioritised
    // ones first, unprioritised ones last. Ties keep list order; a NaN
    // priority comes after every number of its layer.
    void DrawAll();
    // Deletes every actor whose Life is 0. Does nothing while paused.
    void Sweep();
    // Shutdown pass: deletes every actor that is not owned.
    void DestroyAll();
    // Does nothing.
    void Finalize();

    // a's Priority less than b's; false when either is not a number.
    static bool PriorityLess(const Character* a, const Character* b);
};

class Character : public CharacterBase {
public:
    Character();
    // Deleting an actor whose Life is not 0 is illegal: it warns (unless the
    // player chose to suppress the warning) and takes the actor out of the
    // list. Either way the actor leaves every list of the actor system, so it
    // is never deleted a second time.
    virtual ~Character();

    virtual int Update() = 0;
    virtual int Draw() = 0;

    // Life = frames when frames > 0; otherwise nothing changes.
    void SetLife(int frames);
    // IsOwned = 0, Life = 0: the next sweep deletes the actor.
    void Kill();
    // Appends the listener (duplicates allowed); returns true.
    bool AddListener(CharacterListener listener);
    // Calls the listeners present at the start, in the order of addition;
    // returns true.
    bool Notify(int value);

    uint32_t FrameCount;
    int32_t Life;       // INT_MIN endless, > 0 updates left, 0 dead
    uint8_t IsOwned;    // ended by its owner; the shutdown pass leaves it
    float Priority;     // -FLT_MAX = no priority
    uint8_t IsOverlay;  // 1 = second layer
    std::vector<CharacterListener> Listeners;

private:
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;
};

// Seams and state of the actor system beyond the passes.
namespace CharacterSystem {

const int32_t kEndlessLife = INT_MIN;
const float kNoPriority = -FLT_MAX;

// The message boxes of this system (modal, no owner window). The function
// gets the text, the caption and the MB_ type flags and returns the button
// pressed (IDOK, IDYES, IDNO). Tests replace it; null restores the default,
// which calls MessageBoxW without an owner. Returns the previous function.
typedef int (*MessageBoxFunction)(const wchar_t* text, const wchar_t* caption, unsigned type);
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

// The suppression flag of the illegal-delete boxes (set when the player
// answers Yes to the question). Readable and resettable for tests.
bool IsIllegalDeleteWarningSuppressed();
void SetIllegalDeleteWarningSuppressed(bool suppressed);

}  // namespace CharacterSystem

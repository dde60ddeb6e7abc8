#include "actors/CharacterSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <windows.h>

#include "system/GlobalParameter.h"

std::vector<Character*> CharacterList;

namespace {

int DefaultMessageBox(const wchar_t* text, const wchar_t* caption, unsigned type) {
    return MessageBoxW(nullptr, text, caption, type);
}

CharacterSystem::MessageBoxFunction MessageBoxHook = DefaultMessageBox;
uint8_t IsIllegalDeleteSuppressed = 0;

// The temporary lists of the passes that are running (the draw pass's four
// groups, the sweep's copy). An actor deleted directly while one of them
// holds it is blanked out there, so that no pass touches it again.
std::vector<std::vector<Character*>*> RunningPassLists;

class PassListScope {
public:
    explicit PassListScope(std::vector<Character*>* list) : list_(list) {
        RunningPassLists.push_back(list_);
    }
    ~PassListScope() {
        auto it = std::find(RunningPassLists.rbegin(), RunningPassLists.rend(), list_);
        if (it != RunningPassLists.rend()) {
            RunningPassLists.erase(std::next(it).base());
        }
    }
    PassListScope(const PassListScope&) = delete;
    PassListScope& operator=(const PassListScope&) = delete;

private:
    std::vector<Character*>* list_;
};

// The position of a running update pass in CharacterList. When an entry at
// or before it is erased, the position moves back with it, so that the pass
// neither skips an actor nor visits one twice; when the entry erased is the
// actor being updated, the pass no longer touches that actor.
struct UpdateCursor {
    std::ptrdiff_t index;
    bool currentRemoved;
    UpdateCursor* outer;
};
UpdateCursor* RunningUpdate = nullptr;

class UpdateCursorScope {
public:
    explicit UpdateCursorScope(UpdateCursor* cursor) : cursor_(cursor) {
        cursor_->outer = RunningUpdate;
        RunningUpdate = cursor_;
    }
    ~UpdateCursorScope() { RunningUpdate = cursor_->outer; }
    UpdateCursorScope(const UpdateCursorScope&) = delete;
    UpdateCursorScope& operator=(const UpdateCursorScope&) = delete;

private:
    UpdateCursor* cursor_;
};

// Removes the first entry of CharacterList that points at the actor.
void EraseFromCharacterList(const Character* character) {
    auto it = std::find(CharacterList.begin(), CharacterList.end(), character);
    if (it == CharacterList.end()) {
        return;
    }
    const std::ptrdiff_t position = it - CharacterList.begin();
    CharacterList.erase(it);
    for (UpdateCursor* cursor = RunningUpdate; cursor != nullptr; cursor = cursor->outer) {
        if (position == cursor->index) {
            cursor->currentRemoved = true;
        }
        if (position <= cursor->index) {
            --cursor->index;
        }
    }
}

void BlankInPassLists(const Character* character) {
    for (std::vector<Character*>* list : RunningPassLists) {
        std::replace(list->begin(), list->end(), const_cast<Character*>(character),
                     static_cast<Character*>(nullptr));
    }
}

bool IsPaused() {
    return GlobalParameter::GetInstance()->IsPause != 0;
}

bool HasPriority(const Character* character) {
    return character->Priority != CharacterSystem::kNoPriority;
}

// The draw order within a prioritised group: ascending Priority, and a NaN
// after every number (NaNs keep list order among themselves with the stable
// sort). PriorityLess alone is no strict weak order once a NaN takes part.
bool DrawOrderLess(const Character* a, const Character* b) {
    const bool aIsNan = std::isnan(a->Priority);
    const bool bIsNan = std::isnan(b->Priority);
    if (aIsNan || bIsNan) {
        return !aIsNan && bIsNan;
    }
    return CharacterBase::PriorityLess(a, b);
}

void SortForDrawing(std::vector<Character*>& group) {
    // Actors deleted while the first layer was drawn are blanked out.
    group.erase(std::remove(group.begin(), group.end(), static_cast<Character*>(nullptr)),
                group.end());
    std::stable_sort(group.begin(), group.end(), DrawOrderLess);
}

void DrawGroup(const std::vector<Character*>& group) {
    // Indexed, and read again at every step: a Draw may delete an actor of
    // the group, which blanks its entry out.
    for (std::size_t i = 0; i < group.size(); ++i) {
        Character* character = group[i];
        if (character != nullptr) {
            character->Draw();
        }
    }
}

}  // namespace

// --- CharacterBase -------------------------------------------------------

CharacterBase::~CharacterBase() {}

void CharacterBase::UpdateAll() {
    if (IsPaused()) {
        return;
    }
    UpdateCursor cursor{0, false, nullptr};
    UpdateCursorScope scope(&cursor);
    // By index with the size read again at every step: an Update may create
    // actors (the vector reallocates) or delete them.
    for (cursor.index = 0; cursor.index < static_cast<std::ptrdiff_t>(CharacterList.size());
         ++cursor.index) {
        Character* character = CharacterList[static_cast<std::size_t>(cursor.index)];
        cursor.currentRemoved = false;
        character->Update();
        if (cursor.currentRemoved) {
            continue;  // deleted during its own Update
        }
        ++character->FrameCount;
        if (character->Life != CharacterSystem::kEndlessLife && character->Life > 0) {
            --character->Life;
        }
    }
}

void CharacterBase::DrawAll() {
    std::vector<Character*> plain;            // IsOverlay 0, no priority
    std::vector<Character*> prioritised;      // IsOverlay 0, priority
    std::vector<Character*> overlayPriority;  // IsOverlay 1, priority
    std::vector<Character*> overlayPlain;     // IsOverlay 1, no priority
    PassListScope s1(&plain);
    PassListScope s2(&prioritised);
    PassListScope s3(&overlayPriority);
    PassListScope s4(&overlayPlain);

    for (Character* character : CharacterList) {
        if (character->IsOverlay == 0) {
            (HasPriority(character) ? prioritised : plain).push_back(character);
        } else {
            (HasPriority(character) ? overlayPriority : overlayPlain).push_back(character);
        }
    }

    SortForDrawing(prioritised);
    DrawGroup(plain);
    DrawGroup(prioritised);
    SortForDrawing(overlayPriority);
    DrawGroup(overlayPriority);
    DrawGroup(overlayPlain);
}

void CharacterBase::Sweep() {
    if (IsPaused()) {
        return;
    }
    std::vector<Character*> walk;
    walk.swap(CharacterList);
    CharacterList.reserve(walk.size());
    PassListScope scope(&walk);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        Character* character = walk[i];
        if (character == nullptr) {
            continue;  // deleted directly by an earlier destructor
        }
        if (character->Life == 0) {
            walk[i] = nullptr;
            delete character;
        } else {
            CharacterList.push_back(character);
        }
    }
}

void CharacterBase::DestroyAll() {
    while (!CharacterList.empty()) {
        auto it = std::find_if(CharacterList.begin(), CharacterList.end(),
                               [](const Character* c) { return c->IsOwned == 0; });
        if (it == CharacterList.end()) {
            MessageBoxHook(L"IsOwnedフラグが立っているキャラクタが削除されていません", L"警告", MB_OK);
            break;
        }
        Character* character = *it;
        // Out of the list before the delete, so that a destructor that
        // creates or deletes actors cannot make the erase hit another entry.
        CharacterList.erase(it);
        character->Life = 0;  // keeps the destructor from calling it illegal
        delete character;
    }
    if (!CharacterList.empty()) {
        MessageBoxHook(L"キャラクタが削除されずに残っています", L"警告", MB_OK);
    }
}

void CharacterBase::Finalize() {}

bool CharacterBase::PriorityLess(const Character* a, const Character* b) {
    return a->Priority < b->Priority;  // false when either is NaN
}

// --- Character -----------------------------------------------------------

Character::Character()
    : FrameCount(0),
      Life(CharacterSystem::kEndlessLife),
      IsOwned(0),
      Priority(CharacterSystem::kNoPriority),
      IsOverlay(0) {
    Listeners.reserve(256);
    CharacterList.push_back(this);
}

Character::~Character() {
    if (Life != 0 && !IsIllegalDeleteSuppressed) {
        MessageBoxHook(L"Characterを不正に削除しようとしています", L"Error", MB_OK);
        if (MessageBoxHook(L"今後エラーメッセージ(CharacterSystem)の表示を抑制しますか？", L"注意",
                           MB_YESNO) == IDYES) {
            IsIllegalDeleteSuppressed = 1;
        }
    }
    // A pass that deletes an actor has taken it out of its lists already; an
    // actor deleted any other way is taken out here, so nothing can delete it
    // again or call it after this.
    EraseFromCharacterList(this);
    BlankInPassLists(this);
}

void Character::SetLife(int frames) {
    if (frames > 0) {
        Life = frames;
    }
}

void Character::Kill() {
    IsOwned = 0;
    Life = 0;
}

bool Character::AddListener(CharacterListener listener) {
    Listeners.push_back(listener);
    return true;
}

bool Character::Notify(int value) {
    // A copy: the count is read once, and a listener may kill or even delete
    // this actor without pulling the list from under the loop.
    const std::vector<CharacterListener> listeners(Listeners);
    for (CharacterListener listener : listeners) {
        if (listener != nullptr) {
            listener(value);
        }
    }
    return true;
}

// --- CharacterSystem -----------------------------------------------------

namespace CharacterSystem {

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    MessageBoxFunction previous = MessageBoxHook;
    MessageBoxHook = function != nullptr ? function : DefaultMessageBox;
    return previous;
}

bool IsIllegalDeleteWarningSuppressed() {
    return IsIllegalDeleteSuppressed != 0;
}

void SetIllegalDeleteWarningSuppressed(bool suppressed) {
    IsIllegalDeleteSuppressed = suppressed ? 1 : 0;
}

}  // namespace CharacterSystem

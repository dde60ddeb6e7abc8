/*
 * Plays a script one entry at a time against a Scene, with its delays counted in calls of Update.
 * IsWaiting is the gate: a remark or a pause closes it, Release or the end of a pause opens it,
 * and TakeEntry reads on only while it is open. Gestures and the ending run on counters of their
 * own, so a closed gate does not stop them.
 */
#include "scenes/IntroductionInterpreter.h"

#include <utility>

IntroductionInterpreter::IntroductionInterpreter(std::vector<ScriptEntry> script)
    : Script(std::move(script)),
      IsWaiting(0),
      WaitFrames(0),
      ScriptIndex(0),
      IsAnimating0(0),
      IsAnimating1(0),
      AnimationFrames0(0),
      AnimationFrames1(0),
      EndCountdown(0) {}

void IntroductionInterpreter::Update(Scene& scene) {
    // Counted before TakeEntry, so an ending begun in this frame starts counting in the next one.
    // The pause and gesture counters come after it: a pause of 1 opens the gate again within the
    // same update.
    if (EndCountdown > 0 && --EndCountdown == 0) scene.Finish();
    if (IsWaiting == 0) TakeEntry(scene);
    if (WaitFrames > 0 && --WaitFrames == 0) IsWaiting = 0;
    CountDownGesture(scene, 0, IsAnimating0, AnimationFrames0);
    CountDownGesture(scene, 1, IsAnimating1, AnimationFrames1);
}

// The rest of a pause goes with the click as well: left counting, it would
// let the next remark go before the player has read it.
void IntroductionInterpreter::Release() {
    IsWaiting = 0;
    WaitFrames = 0;
}

void IntroductionInterpreter::TakeEntry(Scene& scene) {
    const int32_t count = static_cast<int32_t>(Script.size());
    if (ScriptIndex == count) {
        EndCountdown = kEndFrames;
        scene.BeginEnding();
        ++ScriptIndex;  // once
        return;
    }
    // After the end IsWaiting stays 0 and each frame comes here; the index, by then count + 1,
    // keeps BeginEnding from running again.
    if (ScriptIndex > count) return;
    const ScriptEntry& entry = Script[static_cast<size_t>(ScriptIndex)];
    if (entry.Value < 0) {
        WaitFrames = -entry.Value;
    } else {
        ShowRemark(scene, entry);
    }
    ++ScriptIndex;
    IsWaiting = 1;
}

void IntroductionInterpreter::ShowRemark(Scene& scene, const ScriptEntry& entry) {
    const Remark remark = BuildRemark(entry);
    for (const RemarkAnimation& animation : remark.Animations) {
        scene.CrossFade(animation.Presenter, animation.Set);
        if (animation.Presenter == 1) {
            IsAnimating1 = 1;
            AnimationFrames1 = animation.Frames;
        } else {
            IsAnimating0 = 1;
            AnimationFrames0 = animation.Frames;
        }
    }
    scene.ShowRemark(entry.Value, remark.Text);
}

// Only a count that reaches exactly 0 brings the presenter back to rest.
void IntroductionInterpreter::CountDownGesture(Scene& scene, int presenter, uint8_t& isAnimating,
                                               int32_t& frames) {
    if (isAnimating == 0) return;
    if (--frames != 0) return;
    scene.CrossFade(presenter, kRestAnimation);
    isAnimating = 0;
}

// The introduction's script timing, frame by frame: when remarks, pauses,
// clicks, gestures and the ending happen, against a scene that records what
// it is asked to do.
#include "scenes/IntroductionInterpreter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The order matters: the values index kNames in the output operator below.
enum Kind { kCrossFade, kRemark, kEnding, kFinish };

// What the scene was asked in which update (the first update is 1).
struct Event {
    int frame;
    Kind kind;
    int a;  // presenter or side
    int b;  // animation set
    std::string text;

    // Comparing all fields lets a whole run be checked as one list, so an event too many, too few
    // or in the wrong order fails as well.
    bool operator==(const Event& o) const {
        return frame == o.frame && kind == o.kind && a == o.a && b == o.b && text == o.text;
    }
};

// Lets the test framework print readable events when two lists differ. It has to be in the
// namespace of Event to be found.
std::ostream& operator<<(std::ostream& out, const Event& e) {
    static const char* const kNames[] = {"cross-fade", "remark", "ending", "finish"};
    return out << "{frame " << e.frame << " " << kNames[e.kind] << " " << e.a << " " << e.b << " \"" << e.text
               << "\"}";
}

// These builders make both the expected and the recorded events. Fields that a kind does not use
// are always 0 or empty, which the comparison relies on.
Event Fade(int frame, int presenter, int set) { return {frame, kCrossFade, presenter, set, ""}; }
Event Say(int frame, int side, const std::string& text) { return {frame, kRemark, side, 0, text}; }
Event Ending(int frame) { return {frame, kEnding, 0, 0, ""}; }
Event Finish(int frame) { return {frame, kFinish, 0, 0, ""}; }

class RecordingScene : public IntroductionInterpreter::Scene {
public:
    // Set by RunScript before each update, so that every request is stamped with the update it
    // came in.
    int frame = 0;
    std::vector<Event> events;

    void CrossFade(int presenter, int set) override { events.push_back(Fade(frame, presenter, set)); }
    void ShowRemark(int side, const std::string& text) override { events.push_back(Say(frame, side, text)); }
    void BeginEnding() override { events.push_back(Ending(frame)); }
    // The leading :: is needed because the member function hides the builder of the same name.
    void Finish() override { events.push_back(::Finish(frame)); }
};

ScriptEntry Remark(int speaker, std::vector<std::string> tokens) { return {speaker, tokens}; }
// A pause is an entry with a negative value and no tokens, so Pause(60) has the value -60; a
// remark's value is its speaker, 0 or more.
ScriptEntry Pause(int frames) { return {-frames, {}}; }

// Runs the script for a number of updates; the player clicks after each
// update listed (between frames, as the hook does).
std::vector<Event> RunScript(const std::vector<ScriptEntry>& script, const std::set<int>& clicksAfter, int frames) {
    IntroductionInterpreter interpreter(script);
    RecordingScene scene;
    for (scene.frame = 1; scene.frame <= frames; ++scene.frame) {
        interpreter.Update(scene);
        if (clicksAfter.count(scene.frame) != 0) interpreter.Release();
    }
    return scene.events;
}

struct TimingCase {
    const char* what;
    std::vector<ScriptEntry> script;
    std::set<int> clicksAfter;
    // Reaches beyond the last expected event, so that the run also shows that nothing more happens
    // afterwards.
    int frames;
    std::vector<Event> expected;
};

const std::vector<TimingCase>& TimingCases() {
    // Pauses and the ending count from the update that starts them: a click after 10 starts a
    // pause of 60 in update 11, and the remark comes in 71; an ending begun in 1 finishes in 121.
    // A gesture counts its first frame too, so 90 frames begun in 1 end in 90, and begun in 41 end
    // in 130.
    static const std::vector<TimingCase> cases = {
        {"an empty script ends 120 frames after its first", {}, {}, 400, {Ending(1), Finish(121)}},
        {"a remark holds the script until a click, then the ending follows",
         {Remark(0, {"tA", "w"})},
         {50},
         400,
         {Say(1, 0, "A\\w"), Ending(51), Finish(171)}},
        {"the speaker is the side; t, n and w tokens make the text",
         {Remark(1, {"tA", "nB", "w"})},
         {},
         10,
         {Say(1, 1, "A\\nB\\w")}},
        {"a pause of 60 lets the next remark come 60 frames after it",
         {Remark(0, {"tA", "w"}), Pause(60), Remark(1, {"tB", "w"})},
         {10},
         300,
         {Say(1, 0, "A\\w"), Say(71, 1, "B\\w")}},
        {"a click during a pause brings the next remark in the next frame, and it stays until clicked",
         {Remark(0, {"tA", "w"}), Pause(60), Remark(1, {"tB", "w"}), Remark(0, {"tC", "w"})},
         {10, 30, 200},
         210,
         {Say(1, 0, "A\\w"), Say(31, 1, "B\\w"), Say(201, 0, "C\\w")}},
        {"a pause first: the first remark comes after it",
         {Pause(40), Remark(0, {"tA", "w"})},
         {},
         100,
         {Say(41, 0, "A\\w")}},
        {"a gesture cross-fades at once and returns to rest in its 90th frame",
         {Remark(1, {"tA", "a1[3,90]", "w"})},
         {},
         300,
         {Fade(1, 1, 3), Say(1, 1, "A\\w"), Fade(90, 1, 0)}},
        {"a second gesture of the same presenter restarts the count",
         {Remark(1, {"tA", "a1[3,90]", "w"}), Remark(0, {"tB", "a1[5,90]", "w"})},
         {40},
         300,
         {Fade(1, 1, 3), Say(1, 1, "A\\w"), Fade(41, 1, 5), Say(41, 0, "B\\w"), Fade(130, 1, 0)}},
        {"the two presenters count apart",
         {Remark(0, {"tA", "a0[2,30]", "a1[4,50]", "w"})},
         {},
         300,
         {Fade(1, 0, 2), Fade(1, 1, 4), Say(1, 0, "A\\w"), Fade(30, 0, 0), Fade(50, 1, 0)}},
        {"a gesture of no frames never returns to rest",
         {Remark(0, {"tA", "a0[6,0]", "w"})},
         {},
         300,
         {Fade(1, 0, 6), Say(1, 0, "A\\w")}},
    };
    return cases;
}

TEST(IntroductionInterpreterTest, FramesOfRemarksPausesClicksGesturesAndTheEnding) {
    for (const TimingCase& c : TimingCases()) {
        EXPECT_EQ(c.expected, RunScript(c.script, c.clicksAfter, c.frames)) << c.what;
    }
}

// Clicks that come while nothing holds the script (the ending is counting)
// neither end the scene sooner nor take anything again.
TEST(IntroductionInterpreterTest, ClicksDuringTheEndingChangeNothing) {
    std::set<int> clicks;
    for (int frame = 1; frame <= 200; ++frame) clicks.insert(frame);
    // The click after update 1 releases the remark, so the ending begins in 2 and finishes in 2 +
    // 120 = 122 in spite of 120 further clicks. Running on to 400 shows that the finish is asked
    // for once.
    EXPECT_EQ((std::vector<Event>{Say(1, 0, "A\\w"), Ending(2), Finish(122)}),
              RunScript({Remark(0, {"tA", "w"})}, clicks, 400));
}

}  // namespace

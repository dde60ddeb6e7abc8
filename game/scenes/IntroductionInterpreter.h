#pragma once
// Runs the introduction's script, one entry at most per frame: a remark goes
// to the balloon and holds the script until the player clicks; a pause holds
// it for its frames (or until a click); a gesture asked for by a remark
// returns to the rest animation when its frames have run out. After the last
// entry the scene fades to black and ends 120 frames later. The scene around
// it (models, balloon, fade) is reached through Scene, so that the timing
// stands on its own.
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/IntroductionScript.h"

class IntroductionInterpreter {
public:
    // What the running script asks of its scene.
    class Scene {
    public:
        // The presenter (0 or 1) cross-fades to an animation set.
        virtual void CrossFade(int presenter, int animationSet) = 0;
        virtual void ShowRemark(int side, const std::string& text) = 0;
        // The script has run out: the fade to black begins.
        virtual void BeginEnding() = 0;
        // The ending has run its frames: the scene has finished.
        virtual void Finish() = 0;

    protected:
        ~Scene() = default;
    };

    static constexpr int kRestAnimation = 0;
    static constexpr int32_t kEndFrames = 120;

    explicit IntroductionInterpreter(std::vector<ScriptEntry> script);

    // One frame of the script.
    void Update(Scene& scene);
    // The player clicked: a remark or a pause that holds the script lets go.
    void Release();

    std::vector<ScriptEntry> Script;
    uint8_t IsWaiting;
    int32_t WaitFrames;
    int32_t ScriptIndex;
    uint8_t IsAnimating0;
    uint8_t IsAnimating1;
    int32_t AnimationFrames0;
    int32_t AnimationFrames1;
    int32_t EndCountdown;

private:
    void TakeEntry(Scene& scene);
    void ShowRemark(Scene& scene, const ScriptEntry& entry);
    void CountDownGesture(Scene& scene, int presenter, uint8_t& isAnimating, int32_t& frames);
};

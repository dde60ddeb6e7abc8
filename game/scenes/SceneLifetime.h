#pragma once
// The lifetime of a scene object, which its step (SceneSteps.h) drives once
// a frame through this switch: in state 0 it makes the scene and goes to
// state 1; in state 2, the scene finished,
// it kills the scene, forgets it, goes back to state 0 and reports 2; any
// other state is the scene's own and is reported as it stands.
#include <cstdint>

template <class Scene>
class SceneLifetime {
public:
    // What a throwing constructor leaves for the next frame; the failure
    // itself goes on to the caller either way.
    enum Failure {
        kRetry,     // state 0: the scene is made again
        kEndScene,  // state 2: the scene is reported over
    };

    static int Run(int32_t& state, Scene*& current, Failure failure = kRetry) {
        if (state == 0) {
            Make(state, current, failure);
            state = 1;
            return 1;
        }
        if (state == 2) {
            if (current != nullptr) current->Kill();
            current = nullptr;
            state = 0;
            return 2;
        }
        return state;
    }

private:
    static void Make(int32_t& state, Scene*& current, Failure failure) {
        if (failure == kRetry) {
            current = new Scene;
            return;
        }
        try {
            current = new Scene;
        } catch (...) {
            current = nullptr;
            state = 2;
            throw;
        }
    }
};

#pragma once
// The match's actors in a real window on the program's device under Wine:
// the game's own data in the working directory, mouse messages posted to the
// window and taken by a pumped message loop (so the widgets' hooks see them),
// frames of the actor passes, and what is drawn read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>
#include <d3dx9.h>

#include "GraphicsTestSupport.h"
#include "actors/CharacterSystem.h"

namespace matchscreen {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr D3DCOLOR kBackground = 0xFF000000;

class MatchScreenTest : public testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Every waiting message taken (the hooks see it) and dispatched.
    static void Pump();
    // Moves the cursor to the client point and posts the message there.
    static void Post(UINT message, int x, int y);
    static void Click(int x, int y);
    // One logic frame: the update pass.
    static void Update();
    // The draw pass in a frame, read back before it is presented.
    static gfxtest::Image Draw();
    // Update, draw and sweep: a whole game frame.
    static gfxtest::Image Frame();
    static void Sweep();

    // Background colour and depth of the frames' clear.
    static void ClearTo(D3DCOLOR colour, float depth);
    // A camera straight above the board's centre, far side up on the screen.
    static void LookDown(float height);
    // Where a world point lands on the back buffer.
    static POINT Project(float x, float y, float z);

    static bool Alive(const Character* actor);
    // The click sounds the buttons asked for.
    static std::vector<std::string>& RecordedSounds();

    static gfxtest::TestDevice* Device;
    static CharacterBase Root;
    static std::vector<std::string> Sounds;
};

// 0..255 per channel.
inline int Red(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
inline int Green(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
inline int Blue(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
// Pixels of the square of half size `half` around p that differ from the colour.
int CountDiffering(const gfxtest::Image& image, POINT p, int half, uint32_t colour, int tolerance = 12);

}  // namespace matchscreen

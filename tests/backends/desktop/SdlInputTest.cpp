// SDL events into touches, the pointer and keys. No window needed: events are built by hand.

#include <gtest/gtest.h>

#include "backends/desktop/SdlInput.h"

using namespace engine;

namespace {

// Builds a button event with window coordinates, y down. The which field tells a real mouse from
// one that SDL makes up out of touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x, e.button.y = y;
    e.button.which = which;
    return e;
}
// SDL carries position and relative motion separately, and nothing here ties them together, so a
// test has to pass values that agree.
SDL_Event MouseMove(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy;
    e.motion.which = which;
    return e;
}
// Only the keycode is filled in and the scancode stays zero, so the names the tests expect can
// come from the keycode alone.
SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// Finger positions are fractions of the window from 0 to 1, not pixels as with the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

// Feeds hand-made events through one translator into one InputState and reads the state
// afterwards. BeginFrame marks the border between frames: what holds for a single frame is dropped
// there, while held buttons and touches carry on.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { tr.SetSizes(640, 360, 1280, 720); }  // screen resolution twice the window
    // Returns null when no touch has this id. The pointer leads into in.touches, so the tests ask
    // again after further events instead of keeping it.
    const Touch* TouchOf(int id) {
        for (const Touch& t : in.touches)
            if (t.fingerId == id) return &t;
        return nullptr;
    }
    SdlInputTranslator tr;
    InputState in;
};

TEST_F(SdlInputTest, LeftMouseIsTouchZeroFromBeganToEnded) {
    // With a window height of 360 and a factor of 2, (100, 60) becomes (200, (360 - 60) * 2) =
    // (200, 600).
    tr.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60), in);
    const Touch* t = TouchOf(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    // Window y down becomes screen y up, scaled to the screen resolution.
    EXPECT_EQ(t->position, (Vector2{200, 600}));
    EXPECT_TRUE(in.mouseButton && in.mouseButtonDown);

    in.BeginFrame();
    // Moving up by 10 is -10 in window terms and turns into +20 on the screen, hence a delta of
    // (20, 20).
    tr.Handle(MouseMove(110, 50, 10, -10), in);
    t = TouchOf(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_EQ(t->deltaPosition, (Vector2{20, 20}));
    EXPECT_EQ(in.mouseDelta, (Vector2{20, 20}));

    in.BeginFrame();
    tr.Handle(MouseButton(SDL_MOUSEBUTTONUP, 110, 50), in);
    t = TouchOf(0);
    ASSERT_TRUE(t);
    // The ended touch stays readable for the rest of its frame, so that the game can see the
    // release, and the next BeginFrame removes it.
    EXPECT_EQ(t->phase, TouchPhase::Ended);
    EXPECT_TRUE(in.mouseButtonUp && !in.mouseButton);
    in.BeginFrame();
    EXPECT_FALSE(TouchOf(0));
}

// Hovering must not look like a finger on the glass. The delta (4, 2) doubles and flips its y to
// (8, -4).
TEST_F(SdlInputTest, MotionWithoutButtonMovesThePointerOnly) {
    tr.Handle(MouseMove(320, 180, 4, 2), in);
    EXPECT_TRUE(in.touches.empty());
    EXPECT_EQ(in.mousePosition, (Vector2{640, 360}));
    EXPECT_EQ(in.mouseDelta, (Vector2{8, -4}));
}

TEST_F(SdlInputTest, OtherButtonsAndTouchSynthesisedMouseAreIgnored) {
    tr.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), in);
    // SDL also reports a finger as a mouse under this id. Taking it would count the same finger
    // twice, once as touch 0 and once under its own id.
    tr.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), in);
    EXPECT_TRUE(in.touches.empty());
    EXPECT_FALSE(in.mouseButton);
}

TEST_F(SdlInputTest, LockedPointerGivesDeltasButNoTouch) {
    // With the pointer locked, the button and the motion are still reported, but a press makes no
    // touch.
    in.pointerLocked = true;
    tr.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), in);
    tr.Handle(MouseMove(10, 10, 3, 0), in);
    EXPECT_TRUE(in.touches.empty());
    EXPECT_TRUE(in.mouseButton);
    EXPECT_EQ(in.mouseDelta, (Vector2{6, 0}));
}

TEST_F(SdlInputTest, RealTouchesGetTheirOwnIdsAfterTheMouse) {
    // The ids 77 and 91 are SDL's own; the game sees 1 and 2 in order of arrival, as 0 belongs to
    // the mouse. The position (0.25, 0.5) becomes (0.25 * 1280, (1 - 0.5) * 720) = (320, 360).
    tr.Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), in);
    tr.Handle(Finger(SDL_FINGERDOWN, 91, 0.75f, 0.0f), in);
    const Touch* a = TouchOf(1);
    const Touch* b = TouchOf(2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->position, (Vector2{320, 360}));
    EXPECT_EQ(b->position, (Vector2{960, 720}));
    in.BeginFrame();
    tr.Handle(Finger(SDL_FINGERMOTION, 91, 0.75f, 0.5f), in);
    EXPECT_EQ(TouchOf(2)->phase, TouchPhase::Moved);
    // The first finger sent nothing this frame, so it must not still be Began.
    EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Stationary);
    tr.Handle(Finger(SDL_FINGERUP, 77, 0.25f, 0.5f), in);
    EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Ended);
    // A finger nobody saw go down is ignored.
    tr.Handle(Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f), in);
    // The lifted finger is still listed until the next BeginFrame, which makes two. The unknown
    // one would have made three.
    EXPECT_EQ(in.touches.size(), 2u);
}

TEST_F(SdlInputTest, KeysUseTheGamesNamesAndIgnoreRepeats) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {{SDLK_w, "W"},
                          {SDLK_a, "A"},
                          {SDLK_s, "S"},
                          {SDLK_d, "D"},
                          {SDLK_c, "C"},
                          {SDLK_f, "F"},
                          {SDLK_i, "I"},
                          {SDLK_e, "E"},
                          {SDLK_LSHIFT, "LeftShift"},
                          {SDLK_ESCAPE, "Escape"},
                          {SDLK_F11, "F11"},
                          {SDLK_SPACE, "Space"},
                          {SDLK_RETURN, "Return"},
                          {SDLK_BACKSPACE, "Backspace"},
                          {SDLK_7, "7"}};
    for (const Case& c : cases) {
        // A fresh state for each key, so that nothing held in one case can satisfy the next.
        InputState s;
        tr.Handle(Key(SDL_KEYDOWN, c.key), s);
        EXPECT_TRUE(s.keysDown.count(c.name)) << c.name;
        EXPECT_TRUE(s.keys.count(c.name)) << c.name;
        // Clears the one-frame keysDown set, so that the repeat event that follows would be seen
        // if it counted as a new press.
        s.BeginFrame();
        tr.Handle(Key(SDL_KEYDOWN, c.key, true), s);
        EXPECT_FALSE(s.keysDown.count(c.name)) << c.name << " repeat";
        tr.Handle(Key(SDL_KEYUP, c.key), s);
        EXPECT_TRUE(s.keysUp.count(c.name)) << c.name;
        EXPECT_FALSE(s.keys.count(c.name)) << c.name;
    }
    // A key the game has no name for gives an empty string.
    EXPECT_EQ(SdlInputTranslator::KeyName(SDLK_CAPSLOCK), "");
}

TEST_F(SdlInputTest, TextQuitAndFocusLoss) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text field is a fixed array inside the event, so the copy is bounded by its size and
    // always ends in a zero.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "1 9 8 4");
    tr.Handle(text, in);
    EXPECT_EQ(in.textTyped, "1 9 8 4");

    tr.Handle(Key(SDL_KEYDOWN, SDLK_w), in);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // The key-up may go to another window after this, so a key still held would otherwise stay
    // down for good.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    tr.Handle(focus, in);
    EXPECT_TRUE(in.keys.empty()) << "held keys are released when the window loses the focus";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quitting only sets a flag in the state; nothing is closed here.
    tr.Handle(quit, in);
    EXPECT_TRUE(in.quitRequested);
}

}  // namespace

#include <cstdlib>

#include "backends/desktop/Desktop.h"

namespace {

TEST(DesktopWindowOpen, WithoutADisplaySaysSoInOneLineAndSuggestsHeadless) {
    // Copied into strings because the pointer from getenv need not survive unsetenv. An unset
    // variable is kept as empty and so stays unset at the end.
    std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string savedWayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    auto w = DesktopWindow::Open(DesktopOptions{}, &error);
    // These are EXPECT and not ASSERT, so a failure still reaches the lines that put the variables
    // back. Without them, later tests in this process would find no display.
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace

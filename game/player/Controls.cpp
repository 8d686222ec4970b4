/*
 * Maps touch points to a movement vector through four rectangles, a forward and a backward half
 * crossed by a left and a right half, so one touch can set both axes. Start has to run first: it
 * has SetUpControllers work out the rectangles and records the knob's rest position.
 * GetInputMobile then hands each touch to ApplyTouch for the values and to SetLeftControlPos for
 * the knob. It does not look at controlsActive, so the caller has to.
 */
#include "game/player/Controls.h"

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"

namespace Pomby {

using engine::Vector2;

namespace {

// The edges count as inside, so a point on the line shared by two zones is in both and the order
// of the tests decides.
bool Inside(Vector2 p, Vector2 lo, Vector2 hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }

// The scale the canvas draws with now; a scaler may not have run yet when the pad is set up.
float CanvasScale(const engine::GameObject* canvasObject) {
    if (!canvasObject) return 1;
    if (auto* scaler = canvasObject->GetComponent<engine::CanvasScaler>(); scaler && scaler->enabled)
        return scaler->ScaleFor(engine::UiScreenSize());
    if (auto* canvas = canvasObject->GetComponent<engine::Canvas>()) return canvas->scaleFactor;
    return 1;
}

Vector2 ScreenCentre(const engine::RectTransform& rt) {
    engine::Rect r = rt.GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

void Controls::Start() {
    controlsActive = true;
    currentScreenWidth = static_cast<float>(engine::Screen::width());
    currentScreenHeight = static_cast<float>(engine::Screen::height());
    SetUpControllers();
    if (auto* knobRest = scene().Find("ControlLeft")) {
        if (auto* rt = knobRest->GetComponent<engine::RectTransform>()) {
            Vector2 c = ScreenCentre(*rt);
            joystickPosLeft = {c.x, c.y, 0};
        } else {
            joystickPosLeft = knobRest->transform().position();
        }
    }
}

void Controls::SetUpControllers() {
    float s = CanvasScale(scene().Find("Canvas"));
    float borderY = 0;  // the frame's centre height in canvas units
    if (auto* border = scene().Find("ControlBorderLeft")) {
        if (auto* rt = border->GetComponent<engine::RectTransform>()) {
            engine::Rect r = rt->GetCanvasRect();
            controlSpriteWidth = r.width;
            controlSpriteHeight = r.height;
            borderY = r.y + r.height / 2;
        }
    }
    controllerWidth = controlSpriteWidth * s;
    controllerHeight = controlSpriteHeight * s;
    const float cw = controllerWidth, ch = controllerHeight;
    // The pad is taken to start at the screen's left edge; the frame gives its size and height
    // above the bottom. Example: a 300 by 300 unit frame centred at height 200, at scale 1.5, is
    // 450 pixels a side with its lower edge at 300 - 225 = 75.
    controllerBottom = borderY * s - ch / 2;
    const float y0 = controllerBottom;
    controllerCenter = {cw / 2, y0 + ch / 2};
    const float cx = controllerCenter.x, cy = controllerCenter.y;
    forwardMin = {0, cy};
    forwardMax = {cw, y0 + ch};
    backwardMin = {0, y0};
    backwardMax = {cw, cy};
    leftMin = {0, y0};
    // A strip cw / 15 wide around the centre belongs to neither side, so a touch there leaves x
    // alone: 30 pixels on a 450 pixel pad.
    leftMax = {cx - cw / 30, y0 + ch};
    rightMin = {cx + cw / 30, y0};
    rightMax = {cw, y0 + ch};
}

void Controls::ApplyTouch(Vector2 p, float& x, float& y) const {
    // Worked in double: in float, -0.1 + 0.6 x -1 lands a hair below -0.7 and a touch on the pad's
    // very edge would snap to full speed.
    const double half = controllerWidth / 2.0;
    if (half <= 0) return;  // no pad in this scene
    const double cx = controllerCenter.x, cy = controllerCenter.y;
    if (Inside(p, forwardMin, forwardMax)) {
        // On a pad 300 pixels wide, 30 above the centre gives 0.2 + 0.25 = 0.45, and 75 above
        // gives 0.75, which snaps to 1. The centre line itself lands here, with 0.25.
        double v = (p.y - cy) / half + 0.25;
        if (v > 0.65) v = 1;
        y = static_cast<float>(v);
    } else if (Inside(p, backwardMin, backwardMax)) {
        // On the same pad, 45 below gives -0.45, while 90 below gives -0.75 and snaps to -1.
        double v = (p.y - cy) / half - 0.15;
        if (v < -0.65) v = -1;
        // A light pull back is a standstill rather than a creep backwards.
        if (v > -0.4) v = -0.0001;
        y = static_cast<float>(v);
    }
    if (Inside(p, leftMin, leftMax)) {
        double v = -0.1 + 0.6 * (p.x - cx) / half;
        if (v < -0.7) v = -1;
        x = static_cast<float>(v);
    } else if (Inside(p, rightMin, rightMax)) {
        double v = 0.1 + 0.6 * (p.x - cx) / half;
        if (v > 0.7) v = 1;
        x = static_cast<float>(v);
    }
}

Vector2 Controls::GetInputMobile() {
    float x = 0, y = 0;
    // A touch outside the zones of an axis leaves that axis as it was, so two fingers can set one
    // each; if both set the same axis, the later touch wins.
    for (const engine::Touch& t : engine::Input::touches()) {
        ApplyTouch(t.position, x, y);
        SetLeftControlPos(t.position.x, t.position.y);
    }
    return {x, y};
}

void Controls::SetLeftControlPos(float posX, float posY) {
    // Stored before the range test, so it also records touches that leave the knob where it is.
    leftControlPos = {posX, posY};
    const float y0 = controllerBottom;
    if (!(posX > 0 - controlPosOffset && posX < controllerWidth + controlPosOffset && posY > y0 - controlPosOffset &&
          posY < y0 + controllerHeight + controlPosOffset))
        return;
    if (!ImageCtrL) return;
    auto* rt = ImageCtrL->GetComponent<engine::RectTransform>();
    if (!rt) return;
    // The knob is placed by its centre; the layout works in canvas units, so convert the pixel offset.
    engine::Rect r = rt->GetScreenRect();
    engine::Rect cr = rt->GetCanvasRect();
    float s = cr.width > 0 ? r.width / cr.width : (cr.height > 0 ? r.height / cr.height : 1);
    if (s <= 0) s = 1;
    Vector2 now = ScreenCentre(*rt);
    // Example: a knob 100 units wide drawn 200 pixels wide gives s = 2, so a finger 30 pixels to
    // its right shifts it 15 units.
    rt->anchoredPosition += Vector2{posX - now.x, posY - now.y} / s;
}

void Controls::ResetControllerLeft() { SetLeftControlPos(joystickPosLeft.x, joystickPosLeft.y); }

void Controls::Describe(engine::TypeBuilder<Controls>& t) {
    t.Field("controlsActive", &Controls::controlsActive);
    t.Field("controlSpriteWidth", &Controls::controlSpriteWidth);
    t.Field("controlSpriteHeight", &Controls::controlSpriteHeight);
    t.Field("controlPosOffset", &Controls::controlPosOffset);
    t.Field("ImageCtrL", &Controls::ImageCtrL);
    t.Field("bannerRect", &Controls::bannerRect);
    t.Op("SetUpControllers", &Controls::SetUpControllers);
    t.Op("ResetControllerLeft", &Controls::ResetControllerLeft);
    t.Op("EnableControls", &Controls::EnableControls);
    t.Op("DisableControls", &Controls::DisableControls);
}

}  // namespace Pomby

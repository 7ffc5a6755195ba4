#pragma once
#include <memory>
#include <string>

#include "engine/math/MathTypes.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class GameObject;
class Image;
class RectTransform;
struct Sprite;
class Text;
class Transform;
}  // namespace engine

// Small helpers the scene builders share to lay out interface elements in code.
namespace scenes::ui {

// The smallest area a finger is sure to find, in canvas units: 48 dp, the phone platforms' minimum touch
// target, on a 6.5-inch 2400x1080 screen (one unit of the 720-high canvas is about 0.094 mm there).
inline constexpr float kMinTouch = 80.f;

// A screen-space canvas scaled from a 1280x720 landscape reference, the whole reference area on every
// screen shape. `fitsSafeArea` keeps its elements clear of a phone's cutout (the interface a player
// touches); fades and dims that cover the screen leave it off.
engine::Canvas& Canvas(const std::string& name, int sortingOrder, engine::Transform* parent = nullptr,
                       bool fitsSafeArea = false);
// Gives a graphic that takes touches a touch area of at least kMinTouch about its centre; the picture
// keeps its size.
engine::Graphic& Touchable(engine::Graphic& graphic);
// A rect anchored between anchorMin and anchorMax, with its pivot, offset and size delta.
engine::RectTransform& Rect(engine::Transform& parent, const std::string& name, engine::Vec2 anchorMin,
                            engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position,
                            engine::Vec2 size);
// A rect that fills its parent.
engine::RectTransform& Fill(engine::Transform& parent, const std::string& name);
engine::Image& Image(engine::RectTransform& rect, const engine::Vec4& color, const std::string& sprite = "");
engine::Text& Label(engine::RectTransform& rect, const std::string& text, float fontSize,
                    const engine::Vec4& color, bool bold = false);
// A rounded button with a centred label.
engine::Button& Button(engine::Transform& parent, const std::string& name, const std::string& label,
                       engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                       const engine::Vec4& color);
std::shared_ptr<engine::Sprite> Sprite(const std::string& name);
// A flat battlefield behind a development screen: sky, haze, fields, a road and a tree line.
void FlatBattlefieldBackdrop(engine::Transform& canvas);

inline constexpr engine::Vec4 kInk{0.93f, 0.95f, 0.97f, 1.f};
inline constexpr engine::Vec4 kMuted{0.62f, 0.68f, 0.74f, 1.f};
inline constexpr engine::Vec4 kNight{0.05f, 0.07f, 0.09f, 1.f};
inline constexpr engine::Vec4 kAccent{0.96f, 0.62f, 0.16f, 1.f};

}  // namespace scenes::ui

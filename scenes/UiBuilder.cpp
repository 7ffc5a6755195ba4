/*
 * Builds canvas interface pieces in code: each helper makes or decorates game objects and most
 * return the component they set up, so calls can nest. Rect places a new child by its anchors,
 * Fill is a Rect stretched over its parent, and Image, Label and Touchable dress the result;
 * Button joins all of these. The one thing kept between calls is the cache inside Sprite.
 */
#include "scenes/UiBuilder.h"

#include <map>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace scenes::ui {

engine::Canvas& Canvas(const std::string& name, int sortingOrder, engine::Transform* parent,
                       bool fitsSafeArea) {
    engine::GameObject& go = engine::GameObject::Create(name, parent);
    engine::RectTransform::Ensure(go);
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.fitsSafeArea = fitsSafeArea;
    auto& scaler = go.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = engine::Vec2(1280.f, 720.f);
    // Phones wider than 16:9 keep the reference height and gain width; 16:10 and 4:3 screens keep the
    // reference width and gain height, so nothing laid out for 1280 units runs off their right edge.
    scaler.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return canvas;
}

engine::Graphic& Touchable(engine::Graphic& graphic) {
    graphic.raycastTarget = true;
    // The minimum applies to both axes: a button 50 units high still asks for 80 by 80 units of
    // touch area.
    graphic.minHitSize = engine::Vec2(kMinTouch);
    return graphic;
}

// The meaning of `size` depends on the anchors. When both are the same point it is the size
// itself, as in Button; when they span an area it is added to that span, so zero matches the span
// exactly, as in Fill.
engine::RectTransform& Rect(engine::Transform& parent, const std::string& name, engine::Vec2 anchorMin,
                            engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position,
                            engine::Vec2 size) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent);
    auto& rt = engine::RectTransform::Ensure(go);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

engine::RectTransform& Fill(engine::Transform& parent, const std::string& name) {
    return Rect(parent, name, engine::Vec2(0.f), engine::Vec2(1.f), engine::Vec2(0.5f), engine::Vec2(0.f),
                engine::Vec2(0.f));
}

std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> cache;
    // On first use of a name this inserts a null entry, which the next line fills. An entry that
    // is still null is loaded again on the next call; a loaded sprite stays held by the map, so
    // later callers share it.
    auto& s = cache[name];
    if (!s) s = engine::Sprite::LoadGenerated(name);
    return s;
}

engine::Image& Image(engine::RectTransform& rect, const engine::Vec4& color, const std::string& sprite) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.color = color;
    // An empty name leaves a plain coloured rectangle. A named sprite is drawn sliced, so its
    // corners keep their shape when the rect is stretched.
    if (!sprite.empty()) {
        image.sprite = Sprite(sprite);
        image.type = engine::Image::Type::Sliced;
    }
    return image;
}

engine::Text& Label(engine::RectTransform& rect, const std::string& text, float fontSize,
                    const engine::Vec4& color, bool bold) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    // The text does not take touches itself; in Button they belong to the rounded image beneath,
    // which has the enlarged touch area.
    label.raycastTarget = false;
    label.horizontalAlignment = engine::HorizontalAlignment::Center;
    label.verticalAlignment = engine::VerticalAlignment::Middle;
    label.autoSize = true;  // a long name or a big number shrinks into its box rather than running out of it
    if (bold) label.fontStyle = engine::FontStyle::Bold;
    return label;
}

// The anchor is used for both corners and the pivot is the middle, so `position` is the offset of
// the button's centre from that anchor point.
engine::Button& Button(engine::Transform& parent, const std::string& name, const std::string& label,
                       engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                       const engine::Vec4& color) {
    auto& rt = Rect(parent, name, anchor, anchor, engine::Vec2(0.5f), position, size);
    Touchable(Image(rt, color, "button_rounded"));
    auto& button = rt.gameObject().AddComponent<engine::Button>();
    // The label fills the button and its font follows the height: a button 80 units high gets 80 *
    // 0.42 = 33.6.
    Label(Fill(rt.transform(), "Label"), label, size.y * 0.42f, kNight, true);
    return button;
}

void FlatBattlefieldBackdrop(engine::Transform& canvas) {
    Image(Fill(canvas, "Sky"), engine::Vec4(0.32f, 0.42f, 0.50f, 1.f));
    Image(Rect(canvas, "Haze", engine::Vec2(0.f, 0.55f), engine::Vec2(1.f, 0.75f), engine::Vec2(0.5f),
               engine::Vec2(0.f), engine::Vec2(0.f)),
          engine::Vec4(0.58f, 0.62f, 0.60f, 1.f));
    // The bands are fractions of the canvas height. Fields ends at 0.58 and Haze starts at 0.55,
    // so no gap opens between them, and TreeLine (0.55 to 0.6) lies over that seam.
    Image(Rect(canvas, "Fields", engine::Vec2(0.f), engine::Vec2(1.f, 0.58f), engine::Vec2(0.5f),
               engine::Vec2(0.f), engine::Vec2(0.f)),
          engine::Vec4(0.36f, 0.38f, 0.22f, 1.f));
    Image(Rect(canvas, "Road", engine::Vec2(0.f, 0.2f), engine::Vec2(1.f, 0.26f), engine::Vec2(0.5f),
               engine::Vec2(0.f), engine::Vec2(0.f)),
          engine::Vec4(0.62f, 0.56f, 0.42f, 1.f));
    Image(Rect(canvas, "TreeLine", engine::Vec2(0.f, 0.55f), engine::Vec2(1.f, 0.6f), engine::Vec2(0.5f),
               engine::Vec2(0.f), engine::Vec2(0.f)),
          engine::Vec4(0.18f, 0.22f, 0.14f, 1.f));
}

}  // namespace scenes::ui

#pragma once

namespace engine {

struct ScreenInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// The drawable size of the game's surface in pixels. The app (or the renderer) sets it when the window is
// made; Input::PumpEvents follows window resizes. Headless runs and tests set it themselves.
class Screen {
public:
    static int width() { return _width; }
    static int height() { return _height; }
    static void SetSize(int width, int height);
    // Dots per inch when the platform knows it, else 0.
    static float dpi() { return _dpi; }
    static void SetDpi(float dpi) { _dpi = dpi; }

    // The edges a cutout, a punch-hole or rounded corners take, in pixels, as the platform reports them
    // (none on the desktop). Edge-anchored interface stays inside them.
    using Insets = ScreenInsets;
    static Insets safeAreaInsets() { return _insets; }
    // Negative insets count as none.
    static void SetSafeAreaInsets(Insets insets);

private:
    static inline Insets _insets;
    static inline int _width = 1280;
    static inline int _height = 720;
    static inline float _dpi = 0.f;
};

}  // namespace engine

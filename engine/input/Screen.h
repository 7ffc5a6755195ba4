#pragma once

namespace engine {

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

private:
    static inline int _width = 1280;
    static inline int _height = 720;
    static inline float _dpi = 0.f;
};

}  // namespace engine

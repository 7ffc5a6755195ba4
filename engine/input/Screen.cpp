/*
 * Raises what it is given to a minimum before storing it: width and height to 1, each inset to 0.
 */
#include "engine/input/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
}

void Screen::SetSafeAreaInsets(Insets in) {
    in.left = std::max(in.left, 0);
    in.top = std::max(in.top, 0);
    in.right = std::max(in.right, 0);
    in.bottom = std::max(in.bottom, 0);
    _insets = in;
}

}  // namespace engine

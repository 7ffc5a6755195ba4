/*
 * Stores the surface size, raising a zero or negative extent to 1.
 */
#include "engine/input/Screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
}

}  // namespace engine

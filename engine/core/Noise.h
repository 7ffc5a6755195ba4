#pragma once

namespace engine {

// Classic 2D Perlin noise remapped to about 0..1 (0.5 at integer lattice points).
float PerlinNoise(float x, float y);

}  // namespace engine

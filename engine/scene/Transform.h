#pragma once
#include "engine/scene/detail/SceneCore.h"

#pragma once
#include "engine/scene/SceneCore.h"

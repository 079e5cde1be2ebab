#pragma once
// Moved: the render queue is part of the core scene graph.
#include "engine/core/RenderQueue.h"

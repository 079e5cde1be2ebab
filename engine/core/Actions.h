#pragma once
// Every timed action of the engine, for game code.
#include "engine/core/Action.h"
#include "engine/core/actions/CompositeActions.h"
#include "engine/core/actions/EaseActions.h"
#include "engine/core/actions/Easing.h"
#include "engine/core/actions/Follow.h"
#include "engine/core/actions/InstantActions.h"
#include "engine/core/actions/IntervalActions.h"

#pragma once

// Every action the engine offers, for code that uses many of them.

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTween.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/SplineActions.h"

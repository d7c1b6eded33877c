#pragma once

// The whole action set.
#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Animation.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/ProgressProtocol.h"

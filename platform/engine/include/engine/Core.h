#pragma once

// The scene graph, the director, the scheduler and the action set.
#include "engine/Actions.h"
#include "engine/Camera.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/TransitionScene.h"

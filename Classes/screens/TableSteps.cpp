/*
 * Holds one process-wide, unowned pointer that install() replaces and installed() returns.
 */
#include "screens/TableSteps.h"

namespace {
TableSteps* g_steps = nullptr;
}

TableSteps* TableSteps::installed() {
    return g_steps;
}

void TableSteps::install(TableSteps* steps) {
    g_steps = steps;
}

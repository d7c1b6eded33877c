/*
 * Reads the signal bars through a static Java method and turns a call that yields no value into 0.
 */
#include "frame/SignalStrength.h"

#include "engine/JniHelper.h"

SignalStrength* SignalStrength::create() {
    auto* s = new SignalStrength();
    s->autorelease();
    return s;
}

int SignalStrength::fetchBars() {
    return engine::JniHelper::callStaticIntMethod("com/trenmoor/qelkit/QelKitJNIStatic", "getSignalStrength",
                                                  "()I")
        .value_or(0);
}

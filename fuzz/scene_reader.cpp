// Arbitrary bytes as a scene document: the reader must give a node or null, never crash or hang.
// Sub-files name files that do not exist in the fuzzer's package, so only the document itself is read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/SceneAnimationManager.h"
#include "engine/SceneReader.h"
#include "engine/Thread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (engine::setLogToStderr(false), engine::setMainThreadToCurrent(), true);
    (void)ready;
    std::string document(reinterpret_cast<const char*>(data), size);
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    if (engine::Node* node = reader->readNodeGraphFromData(document, "fuzz.ccbi")) {
        // Play whatever timelines the document has, to their base values.
        if (auto* timelines = dynamic_cast<engine::SceneAnimationManager*>(node->getUserObject()))
            for (const auto& sequence : timelines->getSequences())
                (void)timelines->runAnimationsForSequenceNamed(sequence.name.c_str());  // a known name
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}

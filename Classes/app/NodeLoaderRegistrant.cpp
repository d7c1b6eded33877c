#include "app/NodeLoaderRegistrant.h"

#include "engine/NodeLoaderLibrary.h"
#include "qelkit/CCSpriteLocalizableLoader.h"

NodeLoaderRegistrant::NodeLoaderRegistrant() {
    addNodeRegistrant("CCSpriteLocalizable", qelkit::CCSpriteLocalizableLoader::loader(), "");
}

void NodeLoaderRegistrant::addNodeRegistrant(const char* name, engine::NodeLoader* loader, const char* file) {
    m_rows.push_back({name, engine::RefPtr<engine::NodeLoader>(loader), file ? file : ""});
}

void NodeLoaderRegistrant::registerAllNodes() {
    auto* library = engine::NodeLoaderLibrary::getInstance();
    for (const auto& row : m_rows) library->registerNodeLoader(row.name, row.loader.get());
}

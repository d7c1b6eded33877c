#pragma once

#include "engine/LayerLoader.h"
#include "engine/Node.h"

/// The scene-file loader of a list row's content class: it creates the row and runs its init
/// (null when init fails). `class CellSectionHeaderLoader : public ZelvaroTableCellLoader<
/// CellSectionHeaderLoader, CellSectionHeader> {};`.
template <class Self, class Cell>
class ZelvaroTableCellLoader : public engine::LayerLoader {
  public:
    /// A new loader, pending release.
    static Self* loader() { return engine::makeAutoreleased<Self>(); }

  protected:
    engine::Node* createNode(engine::Node* /*parent*/, engine::SceneReader* /*reader*/) override {
        return engine::createWithInit<Cell>();
    }
};

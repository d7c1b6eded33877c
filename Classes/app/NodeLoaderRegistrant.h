#pragma once

#include <string>
#include <vector>

#include "engine/NodeLoader.h"
#include "engine/Ref.h"

/// The app's table of the classes that scene files name: for each, the loader that creates it and
/// the scene file that shows it. Start-up makes one, registers the whole table with the engine's
/// shared node-loader library and drops it; the registrations stay for the life of the process.
/// A row is added here with each screen, popup and row class as it lands. Main thread.
class NodeLoaderRegistrant {
  public:
    struct Row {
        std::string name;
        engine::RefPtr<engine::NodeLoader> loader;
        /// Empty for a class without a scene file of its own.
        std::string sceneFile;
    };

    /// The table, in registration order.
    NodeLoaderRegistrant();

    void addNodeRegistrant(const char* name, engine::NodeLoader* loader, const char* file);
    /// Registers each row's loader with the shared library under the row's name, in row order.
    void registerAllNodes();
    /// Registers the table, then reads the scene file of every row that has one and drops it; a
    /// standard exception raised while reading is logged and the next row is read.
    void testAllNodesLoadability();

    const std::vector<Row>& rows() const { return m_rows; }

  private:
    std::vector<Row> m_rows;
};

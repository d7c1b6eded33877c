/*
 * Creates Menu nodes; property handling is not changed in this code.
 */
#include "engine/MenuLoader.h"

#include "engine/Menu.h"

namespace engine {

MenuLoader* MenuLoader::loader() {
    return makeAutoreleased<MenuLoader>();
}

Node* MenuLoader::createNode(Node*, SceneReader*) {
    return Menu::create();
}

}  // namespace engine

/*
 * Creates a LabelTTF and applies its text, font, size, box and alignment properties as a
 * SceneReader delivers them, one handler per value type. A name that a handler does not know goes
 * on to NodeLoader, while a size or alignment out of range is reported through reader->fail and
 * leaves the label unchanged. The casts rely on the node being of the kind createNode makes.
 */
#include "engine/LabelTTFLoader.h"

#include <string_view>

#include "engine/LabelTTF.h"
#include "engine/SceneReader.h"

namespace engine {

LabelTTFLoader* LabelTTFLoader::loader() {
    return makeAutoreleased<LabelTTFLoader>();
}

Node* LabelTTFLoader::createNode(Node*, SceneReader*) {
    return LabelTTF::create();
}

void LabelTTFLoader::onHandlePropTypeText(Node* node, Node* parent, const char* name,
                                          const std::string& value, SceneReader* reader) {
    if (std::string_view(name) == "string")
        static_cast<LabelTTF*>(node)->setString(value);
    else
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const char* name,
                                             const std::string& value, SceneReader* reader) {
    if (std::string_view(name) == "fontName")
        static_cast<LabelTTF*>(node)->setFontName(value);
    else
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeFloat(Node* node, Node* parent, const char* name, float value,
                                           SceneReader* reader) {
    if (std::string_view(name) != "fontSize")
        return NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
    // The check follows the name test, so it puts no limit on other float properties.
    if (value <= 0.f) return reader->fail("fontSize must be positive");
    static_cast<LabelTTF*>(node)->setFontSize(value);
}

void LabelTTFLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                                          SceneReader* reader) {
    if (std::string_view(name) == "dimensions")
        static_cast<LabelTTF*>(node)->setDimensions(value);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void LabelTTFLoader::onHandlePropTypeInteger(Node* node, Node* parent, const char* name, int value,
                                             SceneReader* reader) {
    std::string_view n(name);
    auto* label = static_cast<LabelTTF*>(node);
    // Both names share the range check below, so other integers leave first; the 0 to 2 limit does
    // not apply to them.
    if (n != "horizontalAlignment" && n != "verticalAlignment")
        return NodeLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
    // Casting an int to the enums checks nothing, so the range is tested first: 2 passes, 3 or -1
    // fails and sets nothing.
    if (value < 0 || value > 2) return reader->fail(std::string(name) + " must be 0, 1 or 2");
    if (n == "horizontalAlignment")
        label->setHorizontalAlignment(static_cast<TextAlignment>(value));
    else
        label->setVerticalAlignment(static_cast<VerticalTextAlignment>(value));
}

}  // namespace engine

/*
 * Loads sprite sheets from property lists and hands out their frames by name. Both loaders end in
 * addFrames, which turns the four sheet formats into the same kind of SpriteFrame, measured in
 * points. One map leads from name to frame; the other remembers which names each sheet brought, so
 * that a sheet is not read twice and can be removed as a whole. Frames get only the texture's file
 * name here, and the picture is loaded when a frame is first asked for it.
 */
#include "engine/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteFrame.h"
#include "engine/Value.h"

namespace engine {

namespace {

// Reads the numbers of "{{x,y},{w,h}}" or "{x,y}" in order; missing ones are 0.
std::vector<float> numbersOf(const std::string& text, std::size_t count) {
    // "{{2,4},{30,40}}" with a count of 4 gives 2, 4, 30, 40; "{5}" with a count of 2 gives 5, 0.
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p && out.size() < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            out.push_back(std::strtof(p, &end));
            // strtof does not move past a lone sign or dot. Stepping over it by hand keeps the
            // loop from hanging; it has then counted as a 0.
            p = end > p ? end : p + 1;
        } else {
            ++p;
        }
    }
    // Callers index the result without checking, so it must have exactly count entries.
    out.resize(count, 0.f);
    return out;
}

// A missing key comes in as null and gives a rectangle of zeros.
Rect rectOf(const Value* v) {
    auto n = numbersOf(v ? v->asString() : std::string(), 4);
    return {n[0], n[1], n[2], n[3]};
}

Point pointOf(const Value* v) {
    auto n = numbersOf(v ? v->asString() : std::string(), 2);
    return {n[0], n[1]};
}

Size sizeOf(const Value* v) {
    auto n = numbersOf(v ? v->asString() : std::string(), 2);
    return {n[0], n[1]};
}

float realOf(const Value* v) {
    return v ? static_cast<float>(v->asReal()) : 0.f;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

// Empties the cache but keeps the instance, so pointers to it stay valid. Frames retained
// elsewhere live on.
void SpriteFrameCache::purgeSharedSpriteFrameCache() {
    getInstance()->m_frames.clear();
    getInstance()->m_framesOfFile.clear();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A sheet still listed is not read again, even if some of its frames were removed by name;
    // removeSpriteFramesFromFile makes it loadable again.
    if (m_framesOfFile.count(plist)) return true;
    Value dict = Plist::readDictionaryFromFile(FileUtils::getInstance().fullPathForFilename(plist));
    if (!dict.isDictionary()) {
        logPrint(LogPriority::Error, "engine", "sprite sheet \"%s\" cannot be read", plist.c_str());
        return false;
    }
    std::string texture;
    if (const Value* meta = dict.find("metadata"))
        if (const Value* name = meta->find("textureFileName")) texture = name->asString();
    if (!texture.empty()) {
        // The picture is named relative to the plist's folder.
        auto slash = plist.rfind('/');
        // For "ui/icons.plist" and the name "icons.png" this gives "ui/icons.png".
        if (slash != std::string::npos) texture = plist.substr(0, slash + 1) + texture;
    } else {
        // With no name in the metadata, the picture is sought beside the sheet: "ui/icons.plist"
        // leads to "ui/icons.png".
        auto dot = plist.rfind('.');
        texture = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    return addFrames(dict, plist, texture);
}

// Takes the texture name from the caller as it stands; the one in the sheet's metadata is not
// looked at.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (m_framesOfFile.count(plist)) return true;
    Value dict = Plist::readDictionaryFromFile(FileUtils::getInstance().fullPathForFilename(plist));
    if (!dict.isDictionary()) {
        logPrint(LogPriority::Error, "engine", "sprite sheet \"%s\" cannot be read", plist.c_str());
        return false;
    }
    return addFrames(dict, plist, textureFile);
}

bool SpriteFrameCache::addFrames(const Value& dict, const std::string& plistName,
                                 const std::string& textureFile) {
    // A sheet that states no format is read as format 0.
    int format = 0;
    if (const Value* meta = dict.find("metadata"))
        if (const Value* f = meta->find("format")) format = static_cast<int>(f->asInteger());
    const Value* frames = dict.find("frames");
    if (!frames || !frames->isDictionary()) {
        logPrint(LogPriority::Error, "engine", "sprite sheet \"%s\" has no frames", plistName.c_str());
        return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Refers to the set inside the map, so the names added below are recorded at once.
    auto& names = m_framesOfFile[plistName];
    for (const auto& [name, f] : frames->asDictionary()) {
        if (m_frames.count(name)) continue;  // the first sheet that names a frame keeps it
        Rect rect;
        Point offset;
        Size original;
        bool rotated = false;
        std::vector<std::string> aliases;
        if (format == 0) {
            // Format 0 stores each number under its own key, where the later formats pack them
            // into strings.
            rect = Rect(realOf(f.find("x")), realOf(f.find("y")), realOf(f.find("width")),
                        realOf(f.find("height")));
            offset = Point(realOf(f.find("offsetX")), realOf(f.find("offsetY")));
            original =
                Size(std::abs(realOf(f.find("originalWidth"))), std::abs(realOf(f.find("originalHeight"))));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 share their keys; only format 2 is asked for rotation.
            rect = rectOf(f.find("frame"));
            if (format == 2)
                if (const Value* r = f.find("rotated")) rotated = r->asBool();
            offset = pointOf(f.find("offset"));
            original = sizeOf(f.find("sourceSize"));
        } else if (format == 3) {
            Size size = sizeOf(f.find("spriteSize"));
            Rect textureRect = rectOf(f.find("textureRect"));
            // The origin comes from the texture rectangle but the size from the sprite size, if
            // there is one.
            rect = Rect(textureRect.origin, size == Size() ? textureRect.size : size);
            if (const Value* r = f.find("textureRotated")) rotated = r->asBool();
            offset = pointOf(f.find("spriteOffset"));
            original = sizeOf(f.find("spriteSourceSize"));
            if (const Value* a = f.find("aliases"))
                for (const Value& alias : a->asArray()) aliases.push_back(alias.asString());
        } else {
            logPrint(LogPriority::Error, "engine", "sprite sheet \"%s\": unsupported format %d",
                     plistName.c_str(), format);
            return false;
        }
        // A sheet that gives no original size is taken as untrimmed.
        if (original == Size()) original = rect.size;
        // Sheets count in pixels, frames in points: at scale 2 a rectangle {10, 20, 60, 80}
        // becomes {5, 10, 30, 40}.
        SpriteFrame* frame = SpriteFrame::create(textureFile, Rect(rect.origin / scale, rect.size / scale),
                                                 rotated, offset / scale, original / scale);
        frame->setName(name);
        m_frames.emplace(name, frame);
        // A frame skipped above is not listed, so removing this sheet does not take out the one
        // that was there first.
        names.insert(name);
        for (const std::string& alias : aliases) {
            // An alias leads to the same frame object. A name already in use is neither replaced
            // nor listed for this sheet.
            if (m_frames.emplace(alias, frame).second) names.insert(alias);
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A frame that has a name keeps it, so the key it is stored under may differ from getName.
    if (frame->getName().empty()) frame->setName(name);
    // Replaces an earlier frame of that name, unlike addFrames, and does not list it under a
    // sheet.
    m_frames[name] = frame;
}

// The cache keeps its reference; a caller that needs the frame beyond its removal must retain it.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_framesOfFile.find(plist);
    if (it == m_framesOfFile.end()) return;
    // Names removed earlier are simply not found. The sheet's entry goes last, because the loop
    // reads its set.
    for (const std::string& name : it->second) m_frames.erase(name);
    m_framesOfFile.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_framesOfFile.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means that only the map still holds the frame. One created just now also has
    // its autorelease reference and stays.
    std::erase_if(m_frames, [](const auto& e) { return e.second->getReferenceCount() == 1; });
}

}  // namespace engine

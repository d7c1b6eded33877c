/*
 * Plays the gift animation, in which a picture flies from one player's seat to another's or to
 * those of the other players. A gift is filed as a record in m_pendingGifts while its picture
 * downloads, and the loaded callback takes the record out and starts the flight. Records hold
 * serials instead of visuals, so the seats are looked up when the picture arrives and a player who
 * has left by then is skipped. Each record owns one reference to its picture, which the loaded
 * callback or releasePendingGifts gives back.
 */
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "frame/BuildSettings.h"
#include "game/BasePlayer.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "rest/RestImage.h"
#include "table/TableScreenAnimationManager.h"

#include <algorithm>

namespace {

// Fetched on each use, so no pointer to the table is kept while a download runs.
Table* table() {
    return Table::sharedTable();
}

/// The serial of the player the visual shows; 0 for none.
std::uint32_t serialOf(const PlayerVisualWrapperInterface* visual) {
    const BasePlayer* player = visual ? visual->getBasePlayer() : nullptr;
    return player ? player->getSerial() : 0;
}

/// The visual of the seated player with that serial; null for 0 or a player not seated.
PlayerVisualWrapperInterface* visualOfSerial(std::uint32_t serial) {
    if (serial == 0) return nullptr;
    return table()->getPlayerVisual(table()->getPlayer(serial));
}

}  // namespace

bool TableScreenAnimationManager::isSafePicturePath(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    if (path.find('@') != std::string::npos || path.find("//") != std::string::npos ||
        path.find('\\') != std::string::npos)
        return false;
    // Refuses control characters. Without the cast, bytes from 0x80 up would be negative where
    // char is signed and would be refused as well, and with them any UTF-8 name.
    return std::none_of(path.begin(), path.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void TableScreenAnimationManager::animateGift(PlayerVisualWrapperInterface* from,
                                              PlayerVisualWrapperInterface* to,
                                              RestStructDefinition::ShopItem item) {
    if (from == nullptr || to == nullptr) return;
    fileGift(from, static_cast<std::int32_t>(serialOf(to)), false, std::move(item));
}

void TableScreenAnimationManager::animateGiftToAll(PlayerVisualWrapperInterface* from,
                                                   RestStructDefinition::ShopItem item) {
    if (from == nullptr) return;
    // The recipient -1 stands for the whole table and keeps such a gift apart from one to a single
    // player in the duplicate check.
    fileGift(from, -1, true, std::move(item));
}

void TableScreenAnimationManager::fileGift(PlayerVisualWrapperInterface* from, std::int32_t recipient,
                                           bool toAll, RestStructDefinition::ShopItem item) {
    if (!isSafePicturePath(item.picture)) {
        engine::logPrint(engine::LogPriority::Warn, "TableScreenAnimationManager",
                         "gift %d refused: its picture path is not a plain absolute path", item.id);
        return;
    }
    SItemNotify record;
    record.sender = serialOf(from);
    record.recipient = recipient;
    // Read before the item is moved into the record; from then on the code uses record.item.
    record.itemId = item.id;
    record.toAll = toAll;
    record.item = std::move(item);
    // A record that would be refused starts no download.
    if (std::any_of(m_pendingGifts.begin(), m_pendingGifts.end(), [&record](const SItemNotify& pending) {
            return pending.itemId == record.itemId && pending.recipient == record.recipient;
        }))
        return;
    engine::Sprite* placeholder = engine::Sprite::create(kGiftPicture);
    RestImage* picture =
        placeholder ? RestImage::createWithImageProxyAndCallbackTarget(placeholder, this) : nullptr;
    if (picture == nullptr) return;
    // This is the record's own reference. If the record is refused below, it is released here
    // again, after the delegate has been cleared so that the picture cannot call back.
    picture->retain();
    record.picture = picture;
    if (!addNewGiftAnimation(record)) {
        picture->setRestImageDelegate(nullptr);
        picture->release();
        return;
    }
    // Comes last, because handleRestImageLoaded finds its gift through m_pendingGifts: the record
    // has to be there before the picture can report. The path comes from the local record, which
    // stays valid even if the list changes during the call.
    picture->loadImageAtURL(BuildSettings::sharedBuildSettings().getPictureHost(), record.item.picture,
                            false);
}

bool TableScreenAnimationManager::addNewGiftAnimation(const SItemNotify& record) {
    for (const SItemNotify& pending : m_pendingGifts)
        if (pending.itemId == record.itemId && pending.recipient == record.recipient) return false;
    m_pendingGifts.push_back(record);
    return true;
}

bool TableScreenAnimationManager::handleRestImageLoaded(RestImage* image) {
    const auto found = std::find_if(m_pendingGifts.begin(), m_pendingGifts.end(),
                                    [image](const SItemNotify& pending) { return pending.picture == image; });
    if (found == m_pendingGifts.end()) return false;
    // A copy, because the erase below destroys the element that found points to.
    const SItemNotify record = *found;
    // The picture is calling: it is let go at the end of the frame, not now.
    engine::RefPtr<TableScreenAnimationManager> self(this);
    // Erased before the gift is played, so a second call for the same picture finds nothing and
    // returns false.
    std::erase_if(m_pendingGifts, [image](const SItemNotify& pending) { return pending.picture == image; });
    if (TableScreenInterface* screen = activeScreen()) playGift(screen, record);
    // Gives back the reference taken in fileGift, also when there is no screen to play the gift
    // on.
    image->autorelease();
    return true;
}

void TableScreenAnimationManager::handleRestImageLoadingError(RestImage* image,
                                                              engine::HttpResponse* response) {
    static_cast<void>(image);
    static_cast<void>(response);
}

void TableScreenAnimationManager::playGift(TableScreenInterface* screen, const SItemNotify& record) {
    PlayerVisualWrapperInterface* from = visualOfSerial(record.sender);
    if (from == nullptr) return;
    // Decided before the recipient is used: its -1 for the whole table is not a serial to look up.
    if (record.toAll)
        internalAnimateGiftToAll(screen, from, record.picture);
    else
        internalAnimateGift(from, visualOfSerial(static_cast<std::uint32_t>(record.recipient)),
                            record.picture);
}

void TableScreenAnimationManager::internalAnimateGift(PlayerVisualWrapperInterface* from,
                                                      PlayerVisualWrapperInterface* to, RestImage* picture) {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr || from == nullptr || to == nullptr || picture == nullptr) return;
    engine::Sprite* source = from->getSpriteGift();
    engine::Sprite* target = to->getSpriteGift();
    if (source == nullptr || target == nullptr) return;
    // A new sprite that shares the texture, so one picture can serve several flights at once when
    // the gift goes to the whole table.
    engine::Sprite* flying = engine::Sprite::createWithTexture(picture->getTexture());
    if (flying == nullptr) return;
    flying->setPosition(getWorldPos(source));
    flying->setVisible(true);
    flying->setOpacity(255);
    const engine::Size& size = flying->getContentSize();
    const engine::Size& wanted = source->getContentSize();
    // Scales the picture to the size of the sender's gift sprite: 128 by 128 on a 32 by 32 sprite
    // gives 0.25 both ways. The check avoids dividing by the zero size of an empty picture.
    if (size.width > 0.f && size.height > 0.f) {
        flying->setScaleX(wanted.width / size.width);
        flying->setScaleY(wanted.height / size.height);
    }
    addToAnimationLayer(screen, flying);
    // Both sprites are held by the landing step, so they outlive the two seconds of flight even if
    // the seat drops its gift sprite meanwhile.
    engine::RefPtr<engine::Sprite> card(flying);
    engine::RefPtr<engine::Sprite> landing(target);
    auto land = [card, landing](TableScreenInterface*) {
        landing->setTexture(card->getTexture());
        landing->setVisible(true);
        landing->setOpacity(255);
        card->setVisible(false);
        card->setOpacity(0);
        card->removeFromParentAndCleanup(true);
    };
    // A gift to oneself needs no flight and lands at once.
    if (from == to) {
        land(screen);
        return;
    }
    flying->runAction(
        engine::Sequence::create({engine::MoveTo::create(2.f, getWorldPos(target)), guardedCall(land)}));
}

void TableScreenAnimationManager::internalAnimateGiftToAll(TableScreenInterface* screen,
                                                           PlayerVisualWrapperInterface* from,
                                                           RestImage* picture) {
    for (const auto& [key, visual] : screen->getPlayerVisuals()) {
        // The sender gets no copy, and seats without a player (serial 0) are passed over.
        if (visual == nullptr || visual == from) continue;
        const std::uint32_t serial = serialOf(visual);
        if (serial == 0) continue;
        internalAnimateGift(from, visualOfSerial(serial), picture);
    }
}

void TableScreenAnimationManager::releasePendingGifts() {
    std::vector<SItemNotify> pending;
    // Emptying the member first means that a callback during the loop finds no records to work on.
    pending.swap(m_pendingGifts);
    for (SItemNotify& record : pending) {
        if (record.picture == nullptr) continue;
        // A picture can outlive this release if others hold it, so it must forget the manager
        // first. A delegate that is someone else's is left alone.
        if (record.picture->getRestImageDelegate() == this) record.picture->setRestImageDelegate(nullptr);
        record.picture->release();
    }
}

// Cost of the friends ranking at 5 and at 500 friends: one rebuild of every row from the session's
// friend list with the list view's reload, then one user-info reply per friend applied and the
// frame that shows them. One iteration is one rebuild and one such frame; the 500-friend time read
// as a ratio to the 5-friend time says how the per-frame cost grows.
#include <benchmark/benchmark.h>

#include <string>

#include "controls/QelTableView.h"
#include "engine/AutoreleasePool.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Thread.h"
#include "frame/SessionValues.h"
#include "records/RestUser.h"
#include "rest/RestImage.h"
#include "social/DynamicTableViewDataSourcePlayerRank.h"
#include "social/TableViewCellPlayerRank.h"

namespace {

/// Ranking rows as their scene file makes them, without reading the file: the same members bound.
class BenchRankSource : public DynamicTableViewDataSourcePlayerRank {
  public:
    engine::Node* readCellNode(const std::string&) override {
        auto* row = engine::createWithInit<TableViewCellPlayerRank>();
        row->setTag(CELL_CONTENT_NODE_TAG);
        row->setContentSize(engine::Size(440.f, 44.f));
        const auto bind = [row](const char* name, engine::Node* node) {
            row->addChild(node);
            (void)row->onAssignCCBMemberVariable(row, name, node);
        };
        for (const char* name : {"ccb_label_player_name", "ccb_label_player_chip_count", "ccb_label_counter"})
            bind(name, engine::LabelTTF::create("-", "Open Sans Regular.ttf", 12.f));
        for (const char* name : {"ccb_sprite_avatar_proxy", "ccb_online_status", "ccb_offline_status"})
            bind(name, engine::Sprite::create());
        bind("ccb_button_send_chips", engine::ControlButton::create());
        engine::Node* size = engine::Node::create();
        size->setTag(CELL_SIZE_NODE_TAG);
        size->setContentSize(engine::Size(440.f, 44.f));
        row->addChild(size);
        row->onNodeLoaded(row, nullptr);
        return row;
    }
};

void rebuildAndShowReplies(benchmark::State& state) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    // Pictures are asked for, never sent.
    RestImage::setRequestSender([](engine::HttpRequest*) {});
    const int count = static_cast<int>(state.range(0));
    auto* session = SessionValues::sharedSessionValues();
    session->friends.clear();
    std::vector<engine::RefPtr<RestUser>> replies;
    for (int i = 0; i < count; ++i) {
        RestStructDefinition::Friend entry;
        entry.id = 5000 + i;
        entry.status = i % 2 ? "online" : "";
        entry.chips = i * 10;
        session->friends.push_back(entry);
        auto reply = engine::RefPtr<RestUser>::adopt(RestUser::create());
        reply->success = true;
        reply->user.id = entry.id;
        reply->user.username = "Player " + std::to_string(i);
        reply->user.chips = std::to_string(entry.chips);
        replies.push_back(reply);
    }
    auto* source = new BenchRankSource();
    source->initWithTableProxyAndProxyCellSizes(engine::Size(440.f, 234.f), engine::Size(440.f, 44.f));
    engine::Node* rowProxy = engine::Node::create();
    rowProxy->setContentSize(engine::Size(440.f, 44.f));
    QelTableView* table = QelTableView::create(source, engine::Size(440.f, 234.f), nullptr, rowProxy);
    table->retain();
    engine::AutoreleasePool::shared().drain();
    for (auto _ : state) {
        source->reinitialize();
        table->reloadData();
        for (const auto& reply : replies) source->handleRestUserPacket(reply.get());
        engine::Director::getInstance()->mainLoop(1.f / 60.f);
        benchmark::DoNotOptimize(source->getCellCount());
    }
    table->release();
    engine::AutoreleasePool::shared().drain();
    RestImage::setRequestSender(nullptr);
    session->friends.clear();
}

}  // namespace

BENCHMARK(rebuildAndShowReplies)
    ->Name("FriendsRanking_rebuild_and_replies")
    ->Arg(5)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// The avatar shop's two costs that grow with the shop: the item list of a sub-category (200 rows
// read from their scene file, then one reload of the list) and the shop model's category cache
// rebuilt from 500 records (50 level-1 names of 10 sub-categories). Read the rows' costs as a
// ratio to each other and to bench_lists' reload of 500 plain rows, the cache as a ratio to one
// reply of that size.
#include <benchmark/benchmark.h>

#include <string>

#include "app/AppStartup.h"
#include "controls/QelTableView.h"
#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Thread.h"
#include "records/RestShopCategories.h"
#include "records/RestShopItemList.h"
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItemDetail.h"
#include "shop/ShopItemManager.h"

namespace {

// Times the shop's item rows and its category model on records made in memory, without a request
// to a server. Each benchmark first calls the engine start-up, which a static flag limits to one
// run per process, and prepares its records outside the timed loop. The row benchmarks share one
// list builder: the first creates and destroys the data source on every pass, while the second
// keeps one source and reloads a table over it. The last one hands its records to the shared shop
// model once and then asks it for the consumables again and again.
void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    AppStartup::configureEngine();
    AppStartup::enableLocalizations();
    AppStartup::registerLoaders();
}

// Ids run from 1000 and prices rise by 10, so item 199 has id 1199 and price 1990. All items share
// one category and one picture, which leaves only name, id and price to differ between rows.
engine::RefPtr<RestShopItemList> items(int count) {
    auto list = engine::RefPtr<RestShopItemList>::adopt(RestShopItemList::create());
    list->success = true;
    for (int i = 0; i < count; ++i) {
        RestStructDefinition::ShopItem item;
        item.id = 1000 + i;
        item.item_category_id = 3;
        item.name = "Item " + std::to_string(i);
        item.picture = "/images/items/301.png";
        item.price = 10 * i;
        item.status = 1;
        list->items.push_back(item);
    }
    return list;
}

// Measures the full life of a data source: making it, filling it with 200 rows and deleting it.
void buildItemRows200(benchmark::State& state) {
    startEngine();
    const auto list = items(200);
    for (auto _ : state) {
        auto* source = new DynamicTableDataSourceAvatarShopCellCategoryItemDetail();
        source->initWithTableProxyAndProxyCellSizes(nullptr, engine::Size(198.f, 200.f),
                                                    engine::Size(196.f, 48.f), list.get());
        benchmark::DoNotOptimize(source->getAllRows().size());
        delete source;
        // Draining on each pass frees the autoreleased objects of that pass. Without it they would
        // pile up over the iterations and their release would go untimed.
        engine::AutoreleasePool::shared().drain();
    }
}

// Building the rows is left out of the time here; only reloadData and the look at the visible
// cells are measured. The view is 200 high and a row 48, so little more than four of the 200 rows
// fit in it.
void reloadItemRows200(benchmark::State& state) {
    startEngine();
    const auto list = items(200);
    auto* source = new DynamicTableDataSourceAvatarShopCellCategoryItemDetail();
    source->initWithTableProxyAndProxyCellSizes(nullptr, engine::Size(198.f, 200.f),
                                                engine::Size(196.f, 48.f), list.get());
    engine::Node* rowProxy = engine::Node::create();
    rowProxy->setContentSize(engine::Size(196.f, 48.f));
    QelTableView* table = QelTableView::create(source, engine::Size(198.f, 200.f), nullptr, rowProxy);
    // The table needs its own reference before the pool is drained, or the drain could free it
    // ahead of the loop.
    table->retain();
    engine::AutoreleasePool::shared().drain();
    for (auto _ : state) {
        table->reloadData();
        benchmark::DoNotOptimize(table->getCellsInSight().size());
    }
    table->release();
    engine::AutoreleasePool::shared().drain();
}

void rebuildCache500(benchmark::State& state) {
    startEngine();
    auto categories = engine::RefPtr<RestShopCategories>::adopt(RestShopCategories::create());
    categories->success = true;
    for (int i = 0; i < 500; ++i) {
        RestStructDefinition::ShopCategory record;
        // Ten consecutive records share a level-1 name: i = 237 gives "Level one 23", "Level two
        // 7" and id 238.
        record.lvl1 = "Level one " + std::to_string(i / 10);
        record.lvl2 = "Level two " + std::to_string(i % 10);
        record.id = i + 1;
        categories->categories.push_back(record);
    }
    ShopItemManager* model = ShopItemManager::sharedShopItemManager();
    model->adoptShopCategories(categories.get());
    // The records are adopted only once, so the repeated work has to come from this call with
    // true.
    for (auto _ : state) benchmark::DoNotOptimize(model->getShopConsumables(true).size());
    // The model is shared by the process, so the made-up categories are cleared from it.
    model->resetForTests();
}

}  // namespace

// The names given here replace the function names in the report.
BENCHMARK(buildItemRows200)->Name("AvatarShop_build_200_item_rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(reloadItemRows200)->Name("AvatarShop_reload_200_item_rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(rebuildCache500)->Name("ShopItemManager_rebuild_cache_500_records")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

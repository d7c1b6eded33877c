// Cost of reloading a list of 500 rows built up front (the dynamic-list framework): the count,
// the 500 row sizes and the rows in sight are asked for again, and the rows that were in sight go
// out of the container and come back. One iteration is one reload, so the time column reads in
// microseconds per reload.
#include <benchmark/benchmark.h>

#include <string>

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/Thread.h"
#include "screens/ZelvaroTableCell.h"

namespace {

class BenchRow : public ZelvaroTableCell {};

/// Rows without a scene file, so only the list's own work is measured.
class BenchSource : public QelCCControlDynamicTableViewDataSource {
  public:
    engine::Node* readCellNode(const std::string&) override {
        BenchRow* row = engine::createWithInit<BenchRow>();
        row->setTag(CELL_CONTENT_NODE_TAG);
        return row;
    }
};

void reload500(benchmark::State& state) {
    engine::setMainThreadToCurrent();
    engine::setLogToStderr(false);
    auto* source = new BenchSource();
    source->initWithTableProxyAndProxyCellSizes(engine::Size(440.f, 320.f), engine::Size(440.f, 30.f));
    for (int i = 0; i < 500; ++i) (void)source->appendCell("row");
    engine::Node* rowProxy = engine::Node::create();
    rowProxy->setContentSize(engine::Size(440.f, 30.f));
    QelTableView* table = QelTableView::create(source, engine::Size(440.f, 320.f), nullptr, rowProxy);
    table->retain();
    engine::AutoreleasePool::shared().drain();
    for (auto _ : state) {
        table->reloadData();
        benchmark::DoNotOptimize(table->getCellsInSight().size());
    }
    table->release();
    engine::AutoreleasePool::shared().drain();
}

}  // namespace

BENCHMARK(reload500)->Name("QelTableView_reload_500_rows")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

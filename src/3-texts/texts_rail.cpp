#include "texts_rail.h"

namespace tarnwick {

QString RailTexts::batchTab() const {
    return pick("BATCH", "批次");
}
QString RailTexts::historyTab() const {
    return pick("HISTORY", "历史");
}
QString RailTexts::clear() const {
    return pick("Clear", "清空");
}

QString RailTexts::removeFromBatch() const {
    return pick("Remove from batch", "从批次移除");
}
QString RailTexts::queued() const {
    return pick("Queued", "排队中");
}
QString RailTexts::scannedOf(int scanned, int total) const {
    return pick("%1 / %2 sites", "%1 / %2 个站点").arg(scanned).arg(total);
}
QString RailTexts::found(int count) const {
    return pick("%1 found", "找到 %1 个").arg(count);
}
QString RailTexts::stoppedFound(int count) const {
    return pick("Stopped · %1 found", "已停止 · 找到 %1 个").arg(count);
}
QString RailTexts::failed() const {
    return pick("Failed", "失败");
}
QString RailTexts::emptyBatch() const {
    return pick("No handles in the batch.", "批次中还没有用户名。");
}
QString RailTexts::emptyBatchHint() const {
    return pick("Add one above.", "在上方添加。");
}

QString RailTexts::stopped() const {
    return pick("Stopped", "已停止");
}
QString RailTexts::historyDatePattern() const {
    return pick("MMM d, yyyy", "yyyy年M月d日");
}
QString RailTexts::historyLine(const QString& status, const QString& date,
                               const QString& time) const {
    return pick("%1 · %2 · %3", "%1 · %2 · %3").arg(status, date, time);
}
QString RailTexts::alreadyInBatch() const {
    return pick("Already in the batch", "已在批次中");
}
QString RailTexts::addToBatch() const {
    return pick("Add to batch", "加入批次");
}
QString RailTexts::removeFromHistory() const {
    return pick("Remove from history", "从历史中移除");
}
QString RailTexts::emptyHistory() const {
    return pick("No checks yet.", "还没有检查记录。");
}
QString RailTexts::emptyHistoryHint() const {
    return pick("Checked handles appear here for a quick re-check.",
                "检查过的用户名会留在这里，方便再次加入批次。");
}

QString RailTexts::scanScope() const {
    return pick("SCAN SCOPE", "扫描范围");
}
QString RailTexts::coreScope(int count) const {
    return pick("Core · %1", "核心 · %1").arg(count);
}
QString RailTexts::allScope(int count) const {
    return pick("All sites · %1", "全部站点 · %1").arg(count);
}
QString RailTexts::scanBatch() const {
    return pick("Scan batch", "扫描批次");
}
QString RailTexts::stop() const {
    return pick("Stop", "停止");
}
QString RailTexts::progress() const {
    return pick("Scan progress", "扫描进度");
}

}  // namespace tarnwick

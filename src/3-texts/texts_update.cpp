#include "texts_update.h"

namespace tarnwick {

QString UpdateTexts::availableTitle() const {
    return pick("A new version of Tarnwick is available", "Tarnwick 有新版本可用");
}

QString UpdateTexts::available(const QString& version, const QString& build,
                               const QString& current) const {
    // One multi-argument call, so that a value holding "%2" is not read as a place holder.
    return pick("Tarnwick %1 (build %2) is available; you have %3.",
                "Tarnwick %1（构建 %2）已发布；当前版本为 %3。")
        .arg(version, build, current);
}

QString UpdateTexts::downloadFrom(const QString& link) const {
    return pick("Download it from %1.", "请从 %1 下载。").arg(link);
}

QString UpdateTexts::upToDateTitle() const {
    return pick("You're up to date", "已是最新版本");
}

QString UpdateTexts::upToDate(const QString& current) const {
    return pick("Tarnwick %1 is the newest version available.", "Tarnwick %1 是目前最新的版本。")
        .arg(current);
}

QString UpdateTexts::failedTitle() const {
    return pick("Update check failed", "检查更新失败");
}

QString UpdateTexts::failed(const QString& reason) const {
    return pick("Tarnwick could not check for updates: %1.", "Tarnwick 无法检查更新：%1。")
        .arg(reason);
}

QString UpdateTexts::ok() const {
    return pick("OK", "确定");
}

}  // namespace tarnwick

#include "texts_pane.h"

namespace tarnwick {

QString PaneTexts::emptyTitle() const {
    return pick("Check details", "检查详情");
}
QString PaneTexts::emptyHint() const {
    return pick(
        "Select a row to see the request result, the profile link and a plain "
        "explanation.",
        "选择一行，查看请求结果、资料链接和直白说明。");
}

QString PaneTexts::handle(const QString& handle) const {
    return QStringLiteral("@") + handle;
}
QString PaneTexts::openProfile() const {
    return pick("Open profile", "打开资料页");
}
QString PaneTexts::copy() const {
    return pick("Copy", "复制");
}
QString PaneTexts::copied() const {
    return pick("Copied to the clipboard.", "已复制到剪贴板。");
}

QString PaneTexts::request() const {
    return pick("REQUEST", "请求");
}
QString PaneTexts::manualCheck() const {
    return pick("MANUAL CHECK", "手动检查");
}
QString PaneTexts::added() const {
    return pick("Added", "加入时间");
}
QString PaneTexts::httpStatus() const {
    return pick("HTTP status", "HTTP 状态");
}
QString PaneTexts::noStatus() const {
    return pick("—", "—");
}
QString PaneTexts::time() const {
    return pick("Time", "耗时");
}
QString PaneTexts::checked() const {
    return pick("Checked", "检查时间");
}
QString PaneTexts::handleLabel() const {
    return pick("Handle", "用户名");
}
QString PaneTexts::detection() const {
    return pick("Detection", "判定依据");
}
QString PaneTexts::profileUrl() const {
    return pick("Profile URL", "资料地址");
}

QString PaneTexts::seconds(qint64 whole, int tenths) const {
    return pick("%1.%2 s", "%1.%2 秒").arg(whole).arg(tenths);
}
QString PaneTexts::milliseconds(qint64 ms) const {
    return pick("%1 ms", "%1 毫秒").arg(ms);
}
QString PaneTexts::checkTimePattern() const {
    return pick("MMM d, yyyy HH:mm:ss", "yyyy年M月d日 HH:mm:ss");
}

}  // namespace tarnwick

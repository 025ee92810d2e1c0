#include "texts_table.h"

namespace tarnwick {

QString TableTexts::columnHandle() const {
    return pick("Handle", "用户名");
}
QString TableTexts::columnStatus() const {
    return pick("Status", "状态");
}
QString TableTexts::columnSite() const {
    return pick("Site", "站点");
}
QString TableTexts::columnCategory() const {
    return pick("Category", "分类");
}
QString TableTexts::columnProfile() const {
    return pick("Profile", "资料地址");
}
QString TableTexts::openProfile() const {
    return pick("Open profile", "打开资料页");
}
QString TableTexts::handle(const QString& handle) const {
    return QStringLiteral("@") + handle;
}
QString TableTexts::tableName() const {
    return pick("Results", "检查结果");
}

}  // namespace tarnwick

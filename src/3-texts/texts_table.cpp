#include "texts_table.h"

namespace tarnwick {

QString TableTexts::columnHandle() const {
    return tr("Handle");
}
QString TableTexts::columnStatus() const {
    return tr("Status");
}
QString TableTexts::columnSite() const {
    return tr("Site");
}
QString TableTexts::columnCategory() const {
    return tr("Category");
}
QString TableTexts::columnProfile() const {
    return tr("Profile");
}
QString TableTexts::openProfile() const {
    return tr("Open profile");
}
QString TableTexts::handle(const QString& handle) const {
    return tr("@%1").arg(handle);
}
QString TableTexts::tableName() const {
    return tr("Results");
}

}  // namespace tarnwick

/*
 * Looks each text up again at every call, so a change of translation shows at the next one.
 */
#include "texts_table.h"

namespace tarnwick {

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

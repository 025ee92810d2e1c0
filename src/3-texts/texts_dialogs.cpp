#include "texts_dialogs.h"

namespace tarnwick {

QString DialogTexts::messageTitle() const {
    return QStringLiteral("Tarnwick");
}

QString DialogTexts::close() const {
    return pick("Close", "关闭");
}

QString DialogTexts::skippedTitle() const {
    return pick("Some entries were skipped", "部分输入已跳过");
}

QString DialogTexts::skippedBody(const QStringList& entries) const {
    return pick("Use letters, numbers, dots, dashes or underscores, up to 64 characters: ",
                "仅支持字母、数字、点、短横线和下划线，最长 64 个字符：") +
           entries.join(QStringLiteral(", "));
}

}  // namespace tarnwick

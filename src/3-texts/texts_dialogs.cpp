#include "texts_dialogs.h"

#include <QLocale>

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

QString DialogTexts::fieldTooLong(int maxCharacters) const {
    return pick(
               "Nothing was added: the handle field takes at most %1 characters, and this text "
               "is longer. Add the list in parts.",
               "未添加任何内容：用户名输入框最多容纳 %1 个字符，这段文本超出了上限。请分批添加。")
        .arg(QLocale(QLocale::English).toString(maxCharacters));
}

}  // namespace tarnwick

/*
 * Rewrites control characters, bidirectional controls and line or paragraph separators as
 * printable escapes and passes every other character through unchanged.
 */
#include "visible_text.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool isBidiControl(char16_t u) {
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

bool isC0(char16_t u) {
    return u < 0x20 || u == 0x7F;
}

bool isOtherControl(char16_t u) {
    return (u >= 0x80 && u <= 0x9F) || isBidiControl(u) || u == 0x2028 || u == 0x2029;
}

}  // namespace

QString visibleControls(const QString& text) {
    // Reports escape every cell: text without controls is shared, not copied.
    if (std::none_of(text.begin(), text.end(),
                     [](QChar c) { return isC0(c.unicode()) || isOtherControl(c.unicode()); })) {
        return text;
    }
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isC0(u)) {
            safe += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else if (isOtherControl(u)) {
            safe += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            safe += c;
        }
    }
    return safe;
}

}  // namespace tarnwick

/*
 * Splits text into pieces and sorts each into valid, repeated or invalid. A piece is trimmed,
 * loses one leading "@" and is compared in lower case with the caller's existing handles and those
 * accepted earlier in the same text; if it is new, it must match the pattern that isHandle() also
 * uses.
 */
#include "handles.h"

#include <QRegularExpression>

#include <unordered_set>

namespace tarnwick {

namespace {

// One to 64 characters, the first a letter or digit. \z matches only at the very end, so a
// trailing line break is refused, which "$" would let through.
const QRegularExpression& allowed() {
    static const QRegularExpression pattern(
        QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9._-]{0,63}\\z"));
    return pattern;
}

const QRegularExpression& separators() {
    static const QRegularExpression pattern(QStringLiteral("[\\t,;\\r\\n]+"));
    return pattern;
}

// Unicode White_Space and the byte-order mark.
bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0xFEFF) || c == QChar(0x85);
}

QString trimBlanks(const QString& piece) {
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && isBlank(piece[start])) {
        ++start;
    }
    while (end > start && isBlank(piece[end - 1])) {
        --end;
    }
    return piece.mid(start, end - start);
}

}  // namespace

bool isHandle(const QString& text) {
    return allowed().match(text).hasMatch();
}

HandleParse parseHandles(const QString& text, const QStringList& existing) {
    std::unordered_set<QString> known;
    for (const QString& handle : existing) {
        known.insert(handle.toLower());
    }
    std::unordered_set<QString> accepted;
    HandleParse parse;
    for (const QString& raw : text.split(separators())) {
        QString piece = trimBlanks(raw);
        if (piece.isEmpty()) {
            continue;
        }
        // Only one "@" goes: "@@bob" becomes "@bob" and is invalid, while a lone "@" is dropped
        // without being reported.
        if (piece.startsWith(QLatin1Char('@'))) {
            piece.remove(0, 1);
            if (piece.isEmpty()) {
                continue;
            }
        }
        const QString key = piece.toLower();
        // Tested before the pattern, so "Bob, @bob, b!b" gives valid "Bob", repeated "bob" and
        // invalid "b!b".
        if (known.count(key) || accepted.count(key)) {
            parse.repeated << piece;
        } else if (allowed().match(piece).hasMatch()) {
            accepted.insert(key);
            parse.valid << piece;
        } else {
            parse.invalid << piece;
        }
    }
    return parse;
}

}  // namespace tarnwick

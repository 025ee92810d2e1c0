#pragma once

// A pseudo-translation made from the program's Linguist file at test time: every text it holds
// comes out as its English wrapped in ⟦ and ⟧. A window shown under it shows every text that
// goes through the translation wrapped, and every text that escapes it bare.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

namespace tarnwick::test {

inline const QString pseudoOpen = QStringLiteral("⟦");
inline const QString pseudoClose = QStringLiteral("⟧");

class PseudoTranslation : public QTranslator {
public:
    // Reads the messages of a Linguist file: their contexts, sources and comments.
    explicit PseudoTranslation(const QString& tsPath) {
        QFile file(tsPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return;
        }
        QXmlStreamReader xml(&file);
        QString context;
        QString source;
        QString comment;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("name")) {
                    context = xml.readElementText();
                } else if (xml.name() == QLatin1String("message")) {
                    source.clear();
                    comment.clear();
                } else if (xml.name() == QLatin1String("source")) {
                    source = xml.readElementText();
                } else if (xml.name() == QLatin1String("comment")) {
                    comment = xml.readElementText();
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                _messages.insert(key(context, source, comment));
            }
        }
        _valid = !xml.hasError();
    }

    bool valid() const { return _valid && !_messages.isEmpty(); }
    qsizetype size() const { return _messages.size(); }

    bool isEmpty() const override { return _messages.isEmpty(); }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int) const override {
        const QString source = QString::fromUtf8(sourceText);
        if (!_messages.contains(
                key(QString::fromUtf8(context), source, QString::fromUtf8(disambiguation)))) {
            return {};
        }
        return pseudoOpen + source + pseudoClose;
    }

private:
    static QString key(const QString& context, const QString& source, const QString& comment) {
        return context + QChar(0) + source + QChar(0) + comment;
    }

    QSet<QString> _messages;
    bool _valid = false;
};

// What of a shown text is outside the wrapped parts (a cut text may lose its closing mark).
inline QString unwrappedPart(const QString& text) {
    static const QRegularExpression wrapped(QStringLiteral("⟦[^⟧]*(⟧|$)"));
    QString rest = text;
    return rest.remove(wrapped);
}

// Whether a shown text escaped the translation: letters outside every wrapped part, other than
// the data given (and the tags of rich text).
inline bool escapes(const QString& text, const QStringList& data = {}) {
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString rest = unwrappedPart(QString(text).remove(tag));
    for (const QString& value : data) {
        if (!value.isEmpty()) {
            rest.remove(value, Qt::CaseInsensitive);
        }
    }
    return rest.contains(letter);
}

}  // namespace tarnwick::test

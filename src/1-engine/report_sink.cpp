/*
 * Turns QString into the sink's UTF-8 bytes and back, and empties the buffer into the drain.
 */
#include "report_sink.h"

#include <QByteArray>
#include <QStringDecoder>

namespace tarnwick {

ReportSink& ReportSink::operator<<(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return *this << std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

QString ReportSink::toQString() const {
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(_text.data(), qsizetype(_text.size())));
}

void ReportSink::flush() {
    if (_drain && !_text.empty()) {
        // The view points into _text, so clearing has to wait until the drain returns.
        _drain(_text);
        _text.clear();
    }
}

}  // namespace tarnwick

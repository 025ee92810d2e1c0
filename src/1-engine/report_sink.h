#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace tarnwick {

// Where a report writer puts its UTF-8 text. Without a drain the whole text stays here; with
// one, the text is passed on in chunks of about `chunk` bytes as it is written, so that a large
// report never exists whole in memory.
class ReportSink {
public:
    using Drain = std::function<void(std::string_view)>;
    static constexpr std::size_t chunk = 1 << 16;

    ReportSink() = default;
    explicit ReportSink(Drain drain) : _drain(std::move(drain)) { _text.reserve(2 * chunk); }

    ReportSink& operator<<(std::string_view bytes) {
        _text += bytes;
        if (_drain && _text.size() >= chunk) {
            flush();
        }
        return *this;
    }
    ReportSink& operator<<(const char* text) { return *this << std::string_view(text); }
    ReportSink& operator<<(const std::string& text) { return *this << std::string_view(text); }
    ReportSink& operator<<(char byte) { return *this << std::string_view(&byte, 1); }
    ReportSink& operator<<(const QString& text);

    // Passes on what is held (with a drain).
    void flush();
    // Everything written, when there is no drain.
    const std::string& text() const { return _text; }
    // The same as a QString; a byte order mark at the start is kept as a character.
    QString toQString() const;

private:
    std::string _text;
    Drain _drain;
};

}  // namespace tarnwick

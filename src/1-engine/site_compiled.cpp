#include "site_compiled.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using json = nlohmann::ordered_json;

// Changes whenever the layout does.
constexpr quint32 kMagic = 0x54574332;  // "TWC2"
// A length that marks an absent optional text or header list.
constexpr quint32 kAbsent = 0xffffffff;
// Every field starts on a four-byte boundary, so that text can be read where it lies.
constexpr qsizetype kAlign = 4;
constexpr bool kLittleEndianHost = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

[[noreturn]] void corrupt() {
    throw CatalogError("the built-in catalogue is damaged");
}

// Little-endian 32-bit numbers and UTF-16 text, each padded to the alignment.
class Writer {
public:
    explicit Writer(QByteArray& out) : _out(out) {}

    void number(quint32 value) {
        const quint32 little = qToLittleEndian(value);
        _out.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    void bytes(const QByteArray& data) {
        number(quint32(data.size()));
        _out.append(data);
        pad();
    }
    void text(const QString& value) {
        number(quint32(value.size()));
        for (QChar unit : value) {
            const quint16 little = qToLittleEndian(unit.unicode());
            _out.append(reinterpret_cast<const char*>(&little), sizeof little);
        }
        pad();
    }
    void optionalText(const std::optional<QString>& value) {
        if (value) {
            text(*value);
        } else {
            number(kAbsent);
        }
    }
    void list(const QStringList& values) {
        number(quint32(values.size()));
        for (const QString& value : values) {
            text(value);
        }
    }

private:
    void pad() {
        while (_out.size() % kAlign != 0) {
            _out.append('\0');
        }
    }

    QByteArray& _out;
};

// Reads what Writer wrote. In place, texts point into the data rather than copying it.
class Reader {
public:
    Reader(const char* begin, qsizetype size, bool inPlace)
        : _at(begin), _end(begin + size), _inPlace(inPlace && kLittleEndianHost) {}

    quint32 number() {
        need(sizeof(quint32));
        const quint32 value = qFromLittleEndian<quint32>(_at);
        _at += sizeof(quint32);
        return value;
    }
    QByteArray bytes() {
        const quint32 size = number();
        const char* data = take(size);
        return QByteArray(data, qsizetype(size));
    }
    QString text() { return textOf(number()); }
    std::optional<QString> optionalText() {
        const quint32 size = number();
        if (size == kAbsent) {
            return std::nullopt;
        }
        return textOf(size);
    }
    QStringList list() {
        const quint32 count = number();
        QStringList values;
        if (count == 0) {
            return values;
        }
        values.reserve(qsizetype(std::min<quint32>(count, quint32(remaining() / kAlign))));
        for (quint32 i = 0; i < count; ++i) {
            values.push_back(text());
        }
        return values;
    }
    bool atEnd() const { return _at == _end; }

private:
    qsizetype remaining() const { return _end - _at; }
    void need(qsizetype size) const {
        if (size < 0 || size > remaining()) {
            corrupt();
        }
    }
    // Takes size bytes and the padding after them.
    const char* take(quint64 size) {
        const quint64 padded = (size + kAlign - 1) / kAlign * kAlign;
        if (padded > quint64(remaining())) {
            corrupt();
        }
        const char* data = _at;
        _at += padded;
        return data;
    }
    QString textOf(quint32 units) {
        const char* data = take(quint64(units) * 2);
        if (units == 0) {
            return QString();
        }
        if (_inPlace) {
            return QString::fromRawData(reinterpret_cast<const QChar*>(data), qsizetype(units));
        }
        QString value(qsizetype(units), Qt::Uninitialized);
        qFromLittleEndian<quint16>(data, qsizetype(units), value.data());
        return value;
    }

    const char* _at;
    const char* _end;
    bool _inPlace;
};

void writeSite(Writer& out, const Site& site) {
    out.text(site.id());
    out.text(site.name());
    out.text(site.category());
    out.number(site.core() ? 1 : 0);
    out.text(site.url());
    out.text(site.errorType());
    out.optionalText(site.probe());
    out.optionalText(site.errorUrl());
    out.list(site.errorMessages());
    out.number(quint32(site.errorCodes().size()));
    for (int code : site.errorCodes()) {
        out.number(quint32(code));
    }
    out.optionalText(site.regexCheckPattern());
    if (site.headers()) {
        out.number(quint32(site.headers()->size()));
        for (const auto& [name, value] : *site.headers()) {
            out.text(name);
            out.text(value);
        }
    } else {
        out.number(kAbsent);
    }
    out.optionalText(site.method());
    out.optionalText(site.claimed());
    out.list(site.presence());
    out.list(site.blockMessages());
    out.list(site.regions());
    out.optionalText(site.source());
}

Site::Init readSite(Reader& in) {
    Site::Init init;
    init.id = in.text();
    init.name = in.text();
    init.category = in.text();
    init.core = in.number() != 0;
    init.url = in.text();
    init.errorType = in.text();
    init.probe = in.optionalText();
    init.errorUrl = in.optionalText();
    init.errorMessages = in.list();
    const quint32 codes = in.number();
    for (quint32 i = 0; i < codes; ++i) {
        init.errorCodes.insert(int(qint32(in.number())));
    }
    init.regexCheck = in.optionalText();
    const quint32 headerCount = in.number();
    if (headerCount != kAbsent) {
        std::vector<std::pair<QString, QString>> headers;
        for (quint32 i = 0; i < headerCount; ++i) {
            QString name = in.text();
            QString value = in.text();
            headers.emplace_back(std::move(name), std::move(value));
        }
        init.headers = std::move(headers);
    }
    init.method = in.optionalText();
    init.claimed = in.optionalText();
    init.presence = in.list();
    init.blockMessages = in.list();
    init.regions = in.list();
    init.source = in.optionalText();
    init.patternChecked = true;
    return init;
}

SiteCatalog load(const char* begin, qsizetype size, bool inPlace) {
    Reader in(begin, size, inPlace);
    if (in.number() != kMagic) {
        corrupt();
    }
    // Categories, upstream lists and the by-hand platforms: a few kilobytes of JSON.
    SiteCatalog catalog = SiteCatalog::decode(in.bytes());
    const quint32 count = in.number();
    catalog.sites.reserve(std::min<quint32>(count, 100000));
    for (quint32 i = 0; i < count; ++i) {
        catalog.sites.push_back(std::make_shared<const Site>(readSite(in)));
    }
    if (!in.atEnd()) {
        corrupt();
    }
    return catalog;
}

}  // namespace

QByteArray compileCatalog(const QByteArray& text) {
    const SiteCatalog catalog = SiteCatalog::decode(text);
    json rest = SiteCatalog::parse(text.cbegin(), text.cend());
    rest.erase("sites");

    QByteArray data;
    Writer out(data);
    out.number(kMagic);
    out.bytes(QByteArray::fromStdString(rest.dump()));
    out.number(quint32(catalog.sites.size()));
    for (const SitePtr& site : catalog.sites) {
        writeSite(out, *site);
    }
    return data;
}

SiteCatalog loadCompiledCatalog(const QByteArray& data) {
    return load(data.constData(), data.size(), false);
}

SiteCatalog loadCompiledCatalogInPlace(const char* data, qsizetype size) {
    const bool aligned = reinterpret_cast<quintptr>(data) % alignof(char16_t) == 0;
    return load(data, size, aligned);
}

}  // namespace tarnwick

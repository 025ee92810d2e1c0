/*
 * Packs a decoded catalogue into a flat binary form and reads it back. compileCatalog writes the
 * magic number, the layout text, the JSON without its sites, the site count and then the fields of
 * each site; load reads them in the same order for both public loaders. Both directions walk
 * siteKeys and choose an overload by the type of the member, so the key table alone fixes the
 * field order. The fields carry no tags, so FieldWriter and FieldReader have to change together.
 * Checks that fail while reading go through corrupt.
 */
#include "site_compiled.h"

#include "site_keys.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using json = nlohmann::ordered_json;

// Changes whenever the layout outside the sites does; theirs is the key table's (layoutText).
constexpr quint32 kMagic = 0x54574333;  // "TWC3"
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
    // The length leaves out the padding: 5 bytes of data take 4 + 5 + 3 = 12.
    void bytes(const QByteArray& data) {
        number(quint32(data.size()));
        _out.append(data);
        pad();
    }
    // The length counts UTF-16 units, not bytes: "abc" is stored as 3, then 6 bytes of text and 2
    // of padding.
    void text(const QString& value) {
        number(quint32(value.size()));
        for (QChar unit : value) {
            const quint16 little = qToLittleEndian(unit.unicode());
            _out.append(reinterpret_cast<const char*>(&little), sizeof little);
        }
        pad();
    }
    // An empty text that is present is written as length 0, so it stays distinct from an absent
    // one.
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
    // Pads by the total size of the output, which keeps fields aligned only because the buffer
    // starts out empty.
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
    // Copies the data even when reading in place; only texts are shared.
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
        // Each text needs at least the four bytes of its length, so the remaining data bounds the
        // count. A damaged count of a million with 40 bytes left reserves 10 entries, and the loop
        // then ends in corrupt.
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
        // Rounds up to the alignment, so 6 becomes 8 and 8 stays 8. The size is 64 bits wide
        // because a 32-bit unit count doubled may not fit in 32. The padding has to be present
        // even after the last field.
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
            // The string does not own these units, so the data has to outlive it and every copy
            // that shares them.
            return QString::fromRawData(reinterpret_cast<const QChar*>(data), qsizetype(units));
        }
        QString value(qsizetype(units), Qt::Uninitialized);
        // Copies the units and swaps their bytes on a big-endian host.
        qFromLittleEndian<quint16>(data, qsizetype(units), value.data());
        return value;
    }

    const char* _at;
    const char* _end;
    bool _inPlace;
};

// Each key in table order, by the type of its field.
class FieldWriter {
public:
    explicit FieldWriter(Writer& out) : _out(out) {}

    void operator()(const QString& value) { _out.text(value); }
    void operator()(const std::optional<QString>& value) { _out.optionalText(value); }
    void operator()(bool value) { _out.number(value ? 1 : 0); }
    void operator()(ErrorType value) { _out.number(quint32(value)); }
    void operator()(const QStringList& values) { _out.list(values); }
    // A negative code goes through quint32 and comes back through qint32: -1 is stored as
    // 0xffffffff and read as -1.
    void operator()(const std::set<int>& codes) {
        _out.number(quint32(codes.size()));
        for (int code : codes) {
            _out.number(quint32(code));
        }
    }
    void operator()(const std::optional<SiteHeaders>& headers) {
        if (!headers) {
            _out.number(kAbsent);
            return;
        }
        _out.number(quint32(headers->size()));
        for (const auto& [name, value] : *headers) {
            _out.text(name);
            _out.text(value);
        }
    }

private:
    Writer& _out;
};

// Fills a freshly made SiteData: codes are inserted into the existing set, and absent headers
// leave the field untouched, so both rely on the defaults being empty.
class FieldReader {
public:
    explicit FieldReader(Reader& in) : _in(in) {}

    void operator()(QString& value) { value = _in.text(); }
    void operator()(std::optional<QString>& value) { value = _in.optionalText(); }
    void operator()(bool& value) { value = _in.number() != 0; }
    void operator()(ErrorType& value) {
        const quint32 type = _in.number();
        // errorTypeName uses the value as a table index, so an unknown number must not become an
        // ErrorType.
        if (type >= errorTypeCount) {
            corrupt();
        }
        value = ErrorType(type);
    }
    void operator()(QStringList& values) { values = _in.list(); }
    void operator()(std::set<int>& codes) {
        const quint32 count = _in.number();
        for (quint32 i = 0; i < count; ++i) {
            codes.insert(int(qint32(_in.number())));
        }
    }
    void operator()(std::optional<SiteHeaders>& headers) {
        const quint32 count = _in.number();
        if (count == kAbsent) {
            return;
        }
        SiteHeaders list;
        for (quint32 i = 0; i < count; ++i) {
            QString name = _in.text();
            QString value = _in.text();
            list.emplace_back(std::move(name), std::move(value));
        }
        headers = std::move(list);
    }

private:
    Reader& _in;
};

// Every key's name and the type it is written as: data written with another table is damaged.
QString layoutText() {
    QStringList keys;
    for (const SiteKey& key : siteKeys) {
        // A key "id" held by alternative 0 would give "id:0". Renaming, reordering or retyping a
        // key changes the text, but changing what an overload writes does not.
        keys << QLatin1String(key.json) + QLatin1Char(':') + QString::number(key.field.index());
    }
    return keys.join(QLatin1Char(','));
}

void writeSite(Writer& out, const SiteData& site) {
    for (const SiteKey& key : siteKeys) {
        // The variant holds a pointer to a member; site.*member has that member's type, which
        // selects the overload.
        std::visit([&](auto member) { FieldWriter{out}(site.*member); }, key.field);
    }
}

SiteData readSite(Reader& in) {
    SiteData site;
    for (const SiteKey& key : siteKeys) {
        std::visit([&](auto member) { FieldReader{in}(site.*member); }, key.field);
    }
    return site;
}

SiteCatalog load(const char* begin, qsizetype size, bool inPlace) {
    Reader in(begin, size, inPlace);
    // The magic number is compared first, so the layout text is read only from data that starts as
    // expected.
    if (in.number() != kMagic || in.text() != layoutText()) {
        corrupt();
    }
    // Categories, upstream lists and the by-hand platforms: a few kilobytes of JSON.
    SiteCatalog catalog = SiteCatalog::decode(in.bytes());
    const quint32 count = in.number();
    // The cap limits only the memory reserved up front; a larger count still loads in full.
    catalog.sites.reserve(std::min<quint32>(count, 100000));
    for (quint32 i = 0; i < count; ++i) {
        catalog.sites.push_back(
            std::make_shared<const Site>(readSite(in), Site::Pattern::compileOnFirstUse));
    }
    // Bytes left over mean that the count or a field was misread.
    if (!in.atEnd()) {
        corrupt();
    }
    return catalog;
}

}  // namespace

QByteArray compileCatalog(const QByteArray& text) {
    const SiteCatalog catalog = SiteCatalog::decode(text);
    // Parsed a second time because decode yields the checked sites, while the rest is kept as the
    // original JSON. load passes that rest to decode, which therefore has to accept a document
    // without sites.
    json rest = SiteCatalog::parse(text.cbegin(), text.cend());
    rest.erase("sites");

    QByteArray data;
    Writer out(data);
    out.number(kMagic);
    out.text(layoutText());
    out.bytes(QByteArray::fromStdString(rest.dump()));
    out.number(quint32(catalog.sites.size()));
    for (const SitePtr& site : catalog.sites) {
        writeSite(out, site->data());
    }
    return data;
}

// Texts are copied, so the data may go once this returns.
SiteCatalog loadCompiledCatalog(const QByteArray& data) {
    return load(data.constData(), data.size(), false);
}

SiteCatalog loadCompiledCatalogInPlace(const char* data, qsizetype size) {
    // Fields lie at multiples of four from the start, so testing the start covers all texts.
    // Misaligned data is still loaded, by copying.
    const bool aligned = reinterpret_cast<quintptr>(data) % alignof(char16_t) == 0;
    return load(data, size, aligned);
}

}  // namespace tarnwick

#include "site_compiled.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using json = nlohmann::ordered_json;

// Changes whenever the stream's layout does.
constexpr quint32 kMagic = 0x54574331;  // "TWC1"
constexpr auto kStreamVersion = QDataStream::Qt_6_0;
// The order of the machines the program runs on, so that text is copied rather than turned.
constexpr auto kByteOrder = QDataStream::LittleEndian;

void put(QDataStream& out, const std::optional<QString>& value) {
    out << value.has_value();
    if (value) {
        out << *value;
    }
}

void take(QDataStream& in, std::optional<QString>& value) {
    bool present = false;
    in >> present;
    if (present) {
        QString text;
        in >> text;
        value = std::move(text);
    } else {
        value.reset();
    }
}

void writeSite(QDataStream& out, const Site& site) {
    out << site.id() << site.name() << site.category() << site.core() << site.url()
        << site.errorType();
    put(out, site.probe());
    put(out, site.errorUrl());
    out << site.errorMessages();
    out << quint32(site.errorCodes().size());
    for (int code : site.errorCodes()) {
        out << qint32(code);
    }
    put(out, site.regexCheckPattern());
    out << site.headers().has_value();
    if (site.headers()) {
        out << quint32(site.headers()->size());
        for (const auto& [name, value] : *site.headers()) {
            out << name << value;
        }
    }
    put(out, site.method());
    put(out, site.claimed());
    out << site.presence() << site.blockMessages() << site.regions();
    put(out, site.source());
}

Site::Init readSite(QDataStream& in) {
    Site::Init init;
    in >> init.id >> init.name >> init.category >> init.core >> init.url >> init.errorType;
    take(in, init.probe);
    take(in, init.errorUrl);
    in >> init.errorMessages;
    quint32 codes = 0;
    in >> codes;
    for (quint32 i = 0; i < codes && in.status() == QDataStream::Ok; ++i) {
        qint32 code = 0;
        in >> code;
        init.errorCodes.insert(code);
    }
    take(in, init.regexCheck);
    bool hasHeaders = false;
    in >> hasHeaders;
    if (hasHeaders) {
        quint32 count = 0;
        in >> count;
        std::vector<std::pair<QString, QString>> headers;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString name;
            QString value;
            in >> name >> value;
            headers.emplace_back(std::move(name), std::move(value));
        }
        init.headers = std::move(headers);
    }
    take(in, init.method);
    take(in, init.claimed);
    in >> init.presence >> init.blockMessages >> init.regions;
    take(in, init.source);
    init.patternChecked = true;
    return init;
}

[[noreturn]] void corrupt() {
    throw CatalogError("the built-in catalogue is damaged");
}

}  // namespace

QByteArray compileCatalog(const QByteArray& text) {
    const SiteCatalog catalog = SiteCatalog::decode(text);
    json rest = SiteCatalog::parse(text.cbegin(), text.cend());
    rest.erase("sites");
    const std::string restText = rest.dump();

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out.setByteOrder(kByteOrder);
    out << kMagic << QByteArray::fromStdString(restText) << quint32(catalog.sites.size());
    for (const SitePtr& site : catalog.sites) {
        writeSite(out, *site);
    }
    return data;
}

SiteCatalog loadCompiledCatalog(const QByteArray& data) {
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    in.setByteOrder(kByteOrder);
    quint32 magic = 0;
    QByteArray restText;
    quint32 count = 0;
    in >> magic;
    if (magic != kMagic) {
        corrupt();
    }
    in >> restText >> count;
    if (in.status() != QDataStream::Ok) {
        corrupt();
    }
    // Categories, upstream lists and the by-hand platforms: a few kilobytes of JSON.
    SiteCatalog catalog = SiteCatalog::decode(restText);
    catalog.sites.reserve(std::min<quint32>(count, 100000));
    for (quint32 i = 0; i < count; ++i) {
        Site::Init init = readSite(in);
        if (in.status() != QDataStream::Ok) {
            corrupt();
        }
        catalog.sites.push_back(std::make_shared<const Site>(std::move(init)));
    }
    return catalog;
}

}  // namespace tarnwick

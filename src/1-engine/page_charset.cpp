#include "page_charset.h"

#include <QStringDecoder>
#include <QSysInfo>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

namespace tarnwick {

namespace {

// Charset names are short; a label is passed to the decoder only when it looks like one (the
// decoder would also take a comma and options after it).
constexpr qsizetype kLabelLimit = 40;

struct Widened {
    QByteArrayView label;
    const char* decoder;
};

// What browsers do with these labels: the older sets are read as the wider set that pages
// labelled so actually use (a Korean page said to be EUC-KR writes syllables that only
// windows-949 has; a page said to be ISO-8859-1 uses windows-1252's quotes and dashes).
constexpr std::array<Widened, 25> kWidened = {{
    {"gb2312", "GB18030"},
    {"gbk", "GB18030"},
    {"x-gbk", "GB18030"},
    {"gb_2312", "GB18030"},
    {"gb_2312-80", "GB18030"},
    {"csgb2312", "GB18030"},
    {"chinese", "GB18030"},
    {"big5", "Big5-HKSCS"},
    {"cn-big5", "Big5-HKSCS"},
    {"x-x-big5", "Big5-HKSCS"},
    {"euc-kr", "windows-949"},
    {"cseuckr", "windows-949"},
    {"ks_c_5601-1987", "windows-949"},
    {"ks_c_5601-1989", "windows-949"},
    {"ksc5601", "windows-949"},
    {"korean", "windows-949"},
    {"iso-8859-1", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"l1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"ascii", "windows-1252"},
    {"iso-8859-9", "windows-1254"},
    {"tis-620", "windows-874"},
}};

QByteArray decoderName(const QByteArray& label) {
    for (const Widened& row : kWidened) {
        if (row.label == QByteArrayView(label)) {
            return row.decoder;
        }
    }
    return label;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

QByteArrayView trimmed(QByteArrayView text) {
    while (!text.isEmpty() && isSpace(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && isSpace(text.back())) {
        text.chop(1);
    }
    return text;
}

QByteArrayView unquoted(QByteArrayView text) {
    text = trimmed(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        text = trimmed(text.sliced(1, text.size() - 2));
    }
    return text;
}

// Lower-cased, or empty when it cannot be a charset name.
QByteArray label(QByteArrayView text) {
    text = unquoted(text);
    if (text.isEmpty() || text.size() > kLabelLimit) {
        return {};
    }
    QByteArray out = text.toByteArray().toLower();
    if (!std::all_of(out.cbegin(), out.cend(), isLabelChar)) {
        return {};
    }
    return out;
}

bool isUtf8(const QByteArray& label) {
    return label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8" ||
           label == "unicode20utf8" || label == "x-unicode20utf8";
}

QByteArrayView mediaType(QByteArrayView contentType) {
    const qsizetype semicolon = contentType.indexOf(';');
    return trimmed(semicolon < 0 ? contentType : contentType.first(semicolon));
}

// One attribute of a tag, read from `at` on; nothing at the tag's end ('>' or the end of the
// text). `at` is left after the attribute, or on the '>'.
struct Attribute {
    QByteArrayView name;
    QByteArrayView value;
};

std::optional<Attribute> nextAttribute(QByteArrayView text, qsizetype& at) {
    const qsizetype size = text.size();
    while (at < size && (isSpace(text[at]) || text[at] == '/')) {
        ++at;
    }
    if (at >= size || text[at] == '>') {
        return std::nullopt;
    }
    const qsizetype nameStart = at;
    while (at < size && text[at] != '=' && text[at] != '>' && text[at] != '/' &&
           !isSpace(text[at])) {
        ++at;
    }
    Attribute attribute{text.sliced(nameStart, at - nameStart), {}};
    while (at < size && isSpace(text[at])) {
        ++at;
    }
    if (at >= size || text[at] != '=') {
        return attribute;
    }
    ++at;
    while (at < size && isSpace(text[at])) {
        ++at;
    }
    if (at < size && (text[at] == '"' || text[at] == '\'')) {
        const char quote = text[at];
        const qsizetype close = text.indexOf(quote, at + 1);
        const qsizetype end = close < 0 ? size : close;
        attribute.value = text.sliced(at + 1, end - at - 1);
        at = close < 0 ? size : close + 1;
        return attribute;
    }
    const qsizetype valueStart = at;
    while (at < size && text[at] != '>' && !isSpace(text[at])) {
        ++at;
    }
    attribute.value = text.sliced(valueStart, at - valueStart);
    return attribute;
}

bool named(const Attribute& attribute, QByteArrayView name) {
    return attribute.name.compare(name, Qt::CaseInsensitive) == 0;
}

// The charset one <meta> tag names; `at` starts after "<meta" and ends after the tag. Nothing
// when the tag names none, or is cut off by the end of `head`.
QByteArray metaCharset(QByteArrayView head, qsizetype& at) {
    QByteArray charset;
    QByteArray fromContent;
    bool contentTypePragma = false;
    while (const auto attribute = nextAttribute(head, at)) {
        if (named(*attribute, "charset") && charset.isEmpty()) {
            charset = label(attribute->value);
        } else if (named(*attribute, "content") && fromContent.isEmpty()) {
            fromContent = charsetOfContentType(attribute->value);
        } else if (named(*attribute, "http-equiv")) {
            contentTypePragma =
                unquoted(attribute->value).compare("content-type", Qt::CaseInsensitive) == 0;
        }
    }
    if (at >= head.size()) {
        return {};
    }
    ++at;
    if (!charset.isEmpty()) {
        return charset;
    }
    return contentTypePragma ? fromContent : QByteArray();
}

bool startsWithCI(QByteArrayView text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// For the charsets the Qt decoder does not know (ISO-8859-16 among them), glibc's.
std::optional<QString> decodeWithIconv(QByteArrayView page, const QByteArray& charset) {
    const char* utf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    iconv_t converter = iconv_open(utf16, charset.constData());
    if (converter == iconv_t(-1)) {
        return std::nullopt;
    }
    QString text(page.size() + 16, Qt::Uninitialized);
    qsizetype written = 0;  // in UTF-16 units
    char* in = const_cast<char*>(page.data());
    size_t inLeft = size_t(page.size());
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(text.data() + written);
        size_t outLeft = size_t(text.size() - written) * sizeof(char16_t);
        const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        written = text.size() - qsizetype(outLeft / sizeof(char16_t));
        if (done != size_t(-1)) {
            break;
        }
        if (errno == E2BIG || (errno == EILSEQ && written == text.size())) {
            text.resize(text.size() * 2);
        } else if (errno == EILSEQ) {
            text[written++] = QChar::ReplacementCharacter;
            ++in;
            --inLeft;
        } else {
            break;  // a sequence cut at the end
        }
    }
    iconv_close(converter);
    text.truncate(written);
    return text;
}

}  // namespace

QByteArray charsetOfContentType(QByteArrayView contentType) {
    qsizetype at = contentType.indexOf(';');
    while (at >= 0) {
        const qsizetype next = contentType.indexOf(';', at + 1);
        const QByteArrayView parameter =
            contentType.sliced(at + 1, (next < 0 ? contentType.size() : next) - at - 1);
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 &&
            trimmed(parameter.first(equals)).compare("charset", Qt::CaseInsensitive) == 0) {
            return label(parameter.sliced(equals + 1));
        }
        at = next;
    }
    return {};
}

QByteArray charsetOfMeta(QByteArrayView page) {
    const QByteArrayView head = page.first(std::min(page.size(), kCharsetScanBytes));
    qsizetype at = 0;
    while ((at = head.indexOf('<', at)) >= 0) {
        const QByteArrayView rest = head.sliced(at);
        if (rest.startsWith("<!--")) {
            const qsizetype end = head.indexOf("-->", at + 4);
            if (end < 0) {
                return {};
            }
            at = end + 3;
            continue;
        }
        if (startsWithCI(rest, "<meta") && rest.size() > 5 &&
            (isSpace(rest[5]) || rest[5] == '/')) {
            at += 5;
            QByteArray charset = metaCharset(head, at);
            if (!charset.isEmpty()) {
                return charset;
            }
            continue;
        }
        // Another tag: its attributes may hold text that looks like a tag.
        const qsizetype name = rest.size() > 1 && rest[1] == '/' ? 2 : 1;
        if (rest.size() > name && isAsciiLetter(rest[name])) {
            at += name;
            while (at < head.size() && !isSpace(head[at]) && head[at] != '>') {
                ++at;
            }
            while (nextAttribute(head, at)) {
            }
            continue;
        }
        ++at;
    }
    return {};
}

QString decodePage(QByteArrayView page, QByteArrayView contentType) {
    if (const auto marked = QStringConverter::encodingForData(page)) {
        return *marked == QStringConverter::Utf8 ? QString::fromUtf8(page)
                                                 : QString(QStringDecoder(*marked).decode(page));
    }
    QByteArray charset = charsetOfContentType(contentType);
    if (charset.isEmpty()) {
        const QByteArray type = mediaType(contentType).toByteArray().toLower();
        if (type.isEmpty() || type.contains("html")) {
            charset = charsetOfMeta(page);
            // The <meta> was read as ASCII, so the page cannot be in UTF-16 as it says.
            if (charset.startsWith("utf-16")) {
                charset.clear();
            }
        }
    }
    if (charset.isEmpty() || isUtf8(charset)) {
        return QString::fromUtf8(page);
    }
    const QByteArray name = decoderName(charset);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid()) {
        return decoder.decode(page);
    }
    if (auto text = decodeWithIconv(page, name)) {
        return *std::move(text);
    }
    return QString::fromUtf8(page);
}

}  // namespace tarnwick

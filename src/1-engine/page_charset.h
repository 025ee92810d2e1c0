#pragma once

// The charset a page is written in, and its text read in that charset.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarnwick {

// How far into a page a <meta> naming its charset is looked for.
inline constexpr qsizetype kCharsetScanBytes = 4096;

// The charset parameter of a Content-Type value, lower-cased, unquoted; empty when none.
QByteArray charsetOfContentType(QByteArrayView contentType);

// The charset a <meta charset> or <meta http-equiv="content-type" content="..."> within the
// first kCharsetScanBytes of `page` names, lower-cased; empty when none does.
QByteArray charsetOfMeta(QByteArrayView page);

// The page's text: a byte order mark decides, else the charset of the Content-Type, else the one
// of a <meta> (for HTML or pages of no stated type), else UTF-8. Qt's decoders read it, else
// glibc's; a charset neither knows is read as UTF-8. Malformed sequences become replacement
// characters; a sequence cut at the end is dropped or replaced, never more.
QString decodePage(QByteArrayView page, QByteArrayView contentType);

}  // namespace tarnwick

// Handle parsing on arbitrary text: every accepted handle is one a site address can take.

#include "handles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const HandleParse parse = parseHandles(text, {QStringLiteral("Known")});
    for (const QString& handle : parse.valid) {
        // A valid handle has 1 to 64 UTF-16 units and never equals the name passed to the parser,
        // in any case. KNOWN in the list would abort, which the fuzzer records as a crash.
        if (handle.isEmpty() || handle.size() > 64 || handle.toLower() == QLatin1String("known")) {
            std::abort();
        }
        for (const QChar c : handle) {
            const char16_t u = c.unicode();
            // Explicit ASCII ranges, unlike QChar::isLetter, also make an accented letter such as
            // é abort.
            const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                            (u >= '0' && u <= '9') || u == '.' || u == '-' || u == '_';
            if (!ok) {
                std::abort();
            }
        }
    }
    return 0;
}

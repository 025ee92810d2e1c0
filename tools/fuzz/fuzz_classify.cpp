// Classification of an arbitrary answer by an arbitrary site: always one verdict and rule.

#include "probe.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnwick;
    FuzzedDataProvider input(data, size);
    auto text = [&input](std::size_t max) {
        return QString::fromStdString(input.ConsumeRandomLengthString(max));
    };
    Site::Init init;
    init.id = QStringLiteral("site");
    init.name = QStringLiteral("Site");
    init.category = QStringLiteral("social");
    init.url = text(200);
    init.errorType = ErrorType(input.ConsumeIntegralInRange<int>(0, int(errorTypeCount) - 1));
    if (input.ConsumeBool()) {
        init.errorUrl = text(200);
    }
    for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        init.errorMessages << text(64);
        init.errorCodes.insert(input.ConsumeIntegralInRange(0, 1000));
    }
    const Site site(std::move(init));
    const QString handle = text(64);
    Response response;
    response.status = input.ConsumeIntegralInRange(0, 1000);
    if (input.ConsumeBool()) {
        response.location = text(300);
    }
    const QUrl uri(text(200));
    response.body = QString::fromStdString(input.ConsumeRemainingBytesAsString());
    try {
        classify(site, handle, uri, response);
    } catch (const CatalogError&) {
        // An error address that the handle does not fill into a URI: the probe reports it.
    }
    return 0;
}

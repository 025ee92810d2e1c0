#include "atomic_file.h"

#include <QSaveFile>

namespace tarnwick {

std::optional<QString> writeFileAtomically(const QString& path,
                                           const std::function<void(const ByteWriter&)>& produce) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    std::optional<QString> error;
    produce([&](std::string_view bytes) {
        // After a failed write the rest is not written; the file is dropped below.
        if (error || bytes.empty()) {
            return;
        }
        if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
            error = file.errorString();
        }
    });
    if (error) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace tarnwick

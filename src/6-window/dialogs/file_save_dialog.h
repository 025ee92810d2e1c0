#pragma once

#include "export.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tarnwick {

// The platform's save-file dialog. Answers the chosen path, or none when the user cancels; it
// may answer later, from the event loop. Throwing from saveFileName is reported as an export
// error.
class SaveDialog {
public:
    using Answer = std::function<void(std::optional<QString>)>;

    virtual ~SaveDialog() = default;
    virtual void saveFileName(const QList<SaveTypeGroup>& groups, const QString& suggestedName,
                              Answer answer) = 0;
};

// The platform's save dialog (QFileDialog), window-modal over `parent`. It opens where the
// platform decides, with the suggested name and one name filter per type group.
class FileSaveDialog : public SaveDialog {
public:
    explicit FileSaveDialog(QWidget* parent = nullptr) : _parent(parent) {}

    void saveFileName(const QList<SaveTypeGroup>& groups, const QString& suggestedName,
                      Answer answer) override;

private:
    QPointer<QWidget> _parent;
};

}  // namespace tarnwick

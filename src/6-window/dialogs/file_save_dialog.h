#pragma once

#include "export.h"

#include <QPointer>
#include <QWidget>

namespace tarnwick {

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

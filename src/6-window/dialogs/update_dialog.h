#pragma once

#include "update_presenter.h"

#include <QPointer>
#include <QString>

class QMessageBox;

namespace tarnwick {

// The texts of the framework's own answer window.
struct UpdateMessage {
    QString title;
    QString text;  // rich text; the download link is the only link in it
};
UpdateMessage updateMessage(const UpdateCheckResult& result);

// Shows each answer in one non-modal window, replacing the previous answer, in the interface
// language at the moment it shows.
class DialogUpdatePresenter : public UpdatePresenter {
public:
    DialogUpdatePresenter() = default;
    ~DialogUpdatePresenter() override;
    void show(const UpdateCheckResult& result) override;

private:
    QPointer<QMessageBox> _box;
};

}  // namespace tarnwick

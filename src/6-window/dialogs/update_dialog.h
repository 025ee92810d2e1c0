#pragma once

#include "update_presenter.h"

#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;

namespace tarnwick {

class L;

// The texts of the framework's own answer window.
struct UpdateMessage {
    QString title;
    QString text;  // rich text; the download link is the only link in it
};
UpdateMessage updateMessage(const UpdateCheckResult& result, const L& l);

// Shows each answer in one non-modal window, replacing the previous answer, in the interface
// language at the moment it shows.
class DialogUpdatePresenter : public UpdatePresenter {
public:
    using Language = std::function<const L&()>;

    // The window is created by the window library before the interface has its state, so by
    // default it follows the language the interface root applied last.
    explicit DialogUpdatePresenter(Language language = {});
    ~DialogUpdatePresenter() override;
    void show(const UpdateCheckResult& result) override;

private:
    Language _language;
    QPointer<QMessageBox> _box;
};

}  // namespace tarnwick

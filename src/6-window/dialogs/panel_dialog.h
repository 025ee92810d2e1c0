#pragma once

#include "controls/button_tone.h"
#include "dialogs/dimmed_dialog.h"

#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace tarnwick {

class PushButton;
class WrapRowLayout;

// Completes a panel dialog: the value of the action that closed it, or none after Escape or a
// click outside the panel.
using PanelDone = std::function<void(std::optional<QVariant>)>;

// An action of a panel dialog: a PushButton that closes the dialog with `value`.
struct PanelAction {
    QString label;
    ButtonTone tone = ButtonTone::primary;
    QVariant value;
};

// The one modal panel of the interface. It covers the calling window, shows that window
// darkened (see DimmedDialog) behind a centred panel 430 wide (less when the window is narrower)
// holding the title, the body and the actions (right-aligned, wrapping). Escape, or a click on the
// darkened area, closes it without a value. The window behind keeps redrawing while it is
// open, but receives no clicks or keys. Assistive technology sees a dialog named by the title.
// The dialog deletes itself once closed.
class PanelDialog : public DimmedDialog {
    Q_OBJECT
public:
    static constexpr int panelWidth = 430;

    PanelDialog(QWidget* context, const QString& title, QWidget* body);

    // A PushButton closing with `value`; added after the earlier actions.
    PushButton* addAction(const PanelAction& action);
    // Any other control; it closes the dialog with finish().
    void addActionWidget(QWidget* widget);
    void setOnDone(PanelDone done) { _done = std::move(done); }

    // Closes the dialog with a value.
    void finish(const QVariant& value);

    QWidget* panel() const { return _panel; }
    QWidget* body() const { return _body; }

    // Opens the dialog (window-modal, not blocking the caller).
    void present();

    void done(int code) override;

protected:
    QRect panelGeometry() const override;
    QSize sizeAlone() const override;

private:
    QWidget* _panel;
    QWidget* _body;
    QLabel* _title;
    QWidget* _actions;
    WrapRowLayout* _actionLayout;
    std::optional<QVariant> _value;
    PanelDone _done;
    bool _completed = false;
};

// Shows a panel dialog over the calling screen's window and returns it (already open). `body`
// becomes the dialog's; `done` is called once, when it closes.
PanelDialog* showPanelDialog(QWidget* context, const QString& title, QWidget* body,
                             const std::vector<PanelAction>& actions, PanelDone done = {});

}  // namespace tarnwick

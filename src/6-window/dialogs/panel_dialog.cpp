/*
 * Assembles the modal panel and carries its result to the caller. The constructor stacks title,
 * body and action row; the actions come next, then present() opens the dialog. A pressed action
 * goes through finish(), and accepting and rejecting both end in done(), which reports once. The
 * panel's height is asked from its layout for a given width, because wrapped text and wrapped
 * buttons make it depend on that width.
 */
#include "dialogs/panel_dialog.h"

#include "controls/push_button.h"
#include "dialogs/wrap_row_layout.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int padding = 22;

}  // namespace

// Members are initialised in the order the class declares them: `_panel` must stay ahead of
// `_title` and `_actions`, and `_actions` ahead of `_actionLayout`, since the later ones take the
// earlier as parent.
PanelDialog::PanelDialog(QWidget* context, const QString& title, QWidget* body)
    : DimmedDialog(context, 10),
      _panel(new QWidget(this)),
      _body(body),
      _title(new QLabel(title, _panel)),
      _actions(new QWidget(_panel)),
      _actionLayout(new WrapRowLayout(_actions)) {
    setWindowTitle(title);
    setPanel(_panel);

    _panel->setObjectName(QStringLiteral("panel"));
    _panel->setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(_panel);
    column->setContentsMargins(padding, padding - 2, padding, padding);
    column->setSpacing(14);
    applyTextStyle(_title, display(18));
    _title->setWordWrap(true);
    _title->setTextFormat(Qt::PlainText);
    column->addWidget(_title);
    if (_body) {
        _body->setParent(_panel);
        column->addWidget(_body);
    }
    column->addSpacing(4);
    column->addWidget(_actions);
    // Comes after the column is filled, because sizeAlone() reads the panel's layout.
    followWindow();
}

PushButton* PanelDialog::addAction(const PanelAction& action) {
    auto* button = new PushButton(action.label, action.tone, _actions);
    const QVariant value = action.value;
    // The callback holds its own copy of the value, so `action` need not outlive this call.
    button->setOnPressed([this, value] { finish(value); });
    _actionLayout->addWidget(button);
    return button;
}

void PanelDialog::addActionWidget(QWidget* widget) {
    widget->setParent(_actions);
    _actionLayout->addWidget(widget);
}

void PanelDialog::finish(const QVariant& value) {
    // Stored before accept(), which leads to done(), where the value is read.
    _value = value;
    accept();
}

void PanelDialog::present() {
    openOver();
    // The last action (the usual "Close") takes the keyboard, so Return or Space closes.
    for (int i = _actionLayout->count() - 1; i >= 0; --i) {
        // Disabled controls are passed over: with Cancel and then a disabled Save, Cancel gets the
        // focus.
        if (QWidget* widget = _actionLayout->itemAt(i)->widget(); widget && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void PanelDialog::done(int code) {
    // The flag is set before anything else runs, so closing again from inside `_done` reaches only
    // the base class and reports nothing twice.
    if (!_completed) {
        _completed = true;
        // Escape and clicks outside reject; only finish() carries a value.
        const std::optional<QVariant> value = code == Accepted ? _value : std::nullopt;
        QDialog::done(code);
        // The keyboard goes back to the window behind, where `_done` may put the focus;
        // not every platform hands the activation back by itself.
        if (QWidget* window = windowBehind(); window && window->isVisible()) {
            window->activateWindow();
        }
        if (_done) {
            _done(value);
        }
        return;
    }
    QDialog::done(code);
}

// The margins are added here because panelGeometry() takes them off again: 430 + 2 * 24 = 478 wide
// leaves the panel its full 430.
QSize PanelDialog::sizeAlone() const {
    // No window behind: the panel alone, centred on the screen.
    return {panelWidth + 2 * windowMargin,
            _panel->layout()->totalHeightForWidth(panelWidth) + 2 * windowMargin};
}

// A window 400 wide gives a panel of 400 - 48 = 352, and one narrower than 48 gives 0. The height
// is asked for at that reduced width and then limited to the room between the margins.
QRect PanelDialog::panelGeometry() const {
    const int width = std::max(0, std::min(panelWidth, this->width() - 2 * windowMargin));
    const int wanted = _panel->layout()->totalHeightForWidth(width);
    const int height = std::min(wanted, std::max(0, this->height() - 2 * windowMargin));
    return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

PanelDialog* showPanelDialog(QWidget* context, const QString& title, QWidget* body,
                             const std::vector<PanelAction>& actions, PanelDone done) {
    auto* dialog = new PanelDialog(context, title, body);
    for (const PanelAction& action : actions) {
        dialog->addAction(action);
    }
    // The callback and the actions must be in place before present(), which looks for an action to
    // focus.
    dialog->setOnDone(std::move(done));
    dialog->present();
    return dialog;
}

}  // namespace tarnwick

#include "dialogs/panel_dialog.h"

#include "controls/tw_button.h"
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

constexpr qreal dimAlpha = 0.6;
constexpr int padding = 22;
// The window behind is copied again at most this often while it changes.
constexpr int regrabMs = 120;

}  // namespace

PanelDialog::PanelDialog(QWidget* context, const QString& title, QWidget* body)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      _window(context ? context->window() : nullptr),
      _panel(new QWidget(this)),
      _body(body),
      _title(new QLabel(title, _panel)),
      _actions(new QWidget(_panel)),
      _actionLayout(new WrapRowLayout(_actions)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);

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

    _regrab.setSingleShot(true);
    _regrab.setInterval(regrabMs);
    connect(&_regrab, &QTimer::timeout, this, [this] {
        _grabBehind();
        update();
    });
    if (_window) {
        _window->installEventFilter(this);
    }
    _followWindow();
}

TWButton* PanelDialog::addAction(const PanelAction& action) {
    auto* button = new TWButton(action.label, action.tone, _actions);
    const QVariant value = action.value;
    button->setOnPressed([this, value] { finish(value); });
    _actionLayout->addWidget(button);
    return button;
}

void PanelDialog::addActionWidget(QWidget* widget) {
    widget->setParent(_actions);
    _actionLayout->addWidget(widget);
}

void PanelDialog::finish(const QVariant& value) {
    _value = value;
    accept();
}

void PanelDialog::present() {
    _grabBehind();
    _placePanel();
    open();
    // The last action (the usual "Close") takes the keyboard, so Return or Space closes.
    for (int i = _actionLayout->count() - 1; i >= 0; --i) {
        if (QWidget* widget = _actionLayout->itemAt(i)->widget(); widget && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    if (_window) {
        if (QWindow* handle = _window->windowHandle()) {
            handle->installEventFilter(this);
        }
    }
}

void PanelDialog::done(int code) {
    if (!_completed) {
        _completed = true;
        if (_window) {
            if (QWindow* handle = _window->windowHandle()) {
                handle->removeEventFilter(this);
            }
        }
        // Escape and clicks outside reject; only finish() carries a value.
        const std::optional<QVariant> value = code == Accepted ? _value : std::nullopt;
        QDialog::done(code);
        // The keyboard goes back to the window behind, where `_done` may put the focus;
        // not every platform hands the activation back by itself.
        if (_window && _window->isVisible()) {
            _window->activateWindow();
        }
        if (_done) {
            _done(value);
        }
        return;
    }
    QDialog::done(code);
}

void PanelDialog::_followWindow() {
    if (_window) {
        setGeometry(QRect(_window->mapToGlobal(QPoint(0, 0)), _window->size()));
        return;
    }
    // No window behind: the panel alone, centred on the screen.
    const int width = panelWidth + 2 * windowMargin;
    const int height = _panel->layout()->totalHeightForWidth(panelWidth) + 2 * windowMargin;
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, width, height);
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(width, height), screen));
}

void PanelDialog::_placePanel() {
    const int width = std::max(0, std::min(panelWidth, this->width() - 2 * windowMargin));
    const int wanted = _panel->layout()->totalHeightForWidth(width);
    const int height = std::min(wanted, std::max(0, this->height() - 2 * windowMargin));
    _panel->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void PanelDialog::_grabBehind() {
    if (_window && _window->isVisible()) {
        _behind = _window->grab();
    }
}

void PanelDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    _placePanel();
}

bool PanelDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            _followWindow();
            _grabBehind();
        }
    } else if (_window && watched == _window->windowHandle()) {
        // Something behind was painted: show it, at a bounded rate.
        if (event->type() == QEvent::UpdateRequest && !_regrab.isActive()) {
            _regrab.start();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PanelDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), paletteColor(PaletteRole::background));
    if (!_behind.isNull()) {
        p.drawPixmap(0, 0, _behind);
    }
    p.fillRect(rect(), QColor(0, 0, 0, int(dimAlpha * 255)));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(paletteColor(PaletteRole::line), 1));
    p.setBrush(paletteColor(PaletteRole::surface));
    p.drawRoundedRect(QRectF(_panel->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void PanelDialog::mousePressEvent(QMouseEvent* event) {
    if (!_panel->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

PanelDialog* showPanelDialog(QWidget* context, const QString& title, QWidget* body,
                             const std::vector<PanelAction>& actions, PanelDone done) {
    auto* dialog = new PanelDialog(context, title, body);
    for (const PanelAction& action : actions) {
        dialog->addAction(action);
    }
    dialog->setOnDone(std::move(done));
    dialog->present();
    return dialog;
}

}  // namespace tarnwick

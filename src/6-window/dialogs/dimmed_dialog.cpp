#include "dialogs/dimmed_dialog.h"

#include "theme/app_style.h"
#include "theme/palette.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace tarnwick {

namespace {

constexpr qreal dimAlpha = 0.6;

}  // namespace

DimmedDialog::DimmedDialog(QWidget* context, int cornerRadius)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      _window(context ? context->window() : nullptr),
      _cornerRadius(cornerRadius) {
    markThemed(this);
    setAttribute(Qt::WA_DeleteOnClose);
    if (_window) {
        // A layer of the window rather than a window: placed by the window's own coordinates.
        setWindowFlags(Qt::Widget);
        setFocusPolicy(Qt::NoFocus);
        hide();
        _window->installEventFilter(this);
    }
}

void DimmedDialog::openOver() {
    followWindow();
    _placePanel();
    if (!_window) {
        open();
        return;
    }
    _focusBefore = _window->focusWidget();
    setResult(0);
    raise();
    show();
}

void DimmedDialog::followWindow() {
    if (_window) {
        setGeometry(_window->rect());
        return;
    }
    const QSize size = sizeAlone();
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(QPoint(0, 0), size);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen));
}

void DimmedDialog::_placePanel() {
    if (_panel) {
        _panel->setGeometry(panelGeometry());
    }
}

void DimmedDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    _placePanel();
}

bool DimmedDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        followWindow();
    }
    return QDialog::eventFilter(watched, event);
}

bool DimmedDialog::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // While the dialog has the keyboard, no shortcut of the window behind fires: the
            // key goes to the dialog's control instead.
            if (!isWindow()) {
                event->accept();
                return true;
            }
            break;
        case QEvent::WindowTitleChange:
            // Inside the window the title is no window's title; assistive technology reads the
            // dialog's name instead.
            setAccessibleName(windowTitle());
            break;
        default:
            break;
    }
    return QDialog::event(event);
}

void DimmedDialog::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
    if (!isWindow()) {
        // Keys the dialog does not take stop here, short of the window behind.
        event->accept();
    }
}

bool DimmedDialog::focusNextPrevChild(bool next) {
    if (isWindow()) {
        return QDialog::focusNextPrevChild(next);
    }
    // Tab and Shift+Tab go round the dialog's own controls; the window's chain passes through
    // them, so the others are skipped.
    QWidget* start = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    QWidget* candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != this && isAncestorOf(candidate) && candidate->isVisible() &&
            candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return true;
}

void DimmedDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous() && _focusBefore && _focusBefore->isVisible()) {
        _focusBefore->setFocus(Qt::OtherFocusReason);
    }
}

void DimmedDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isWindow()) {
        // Alone there is nothing to darken: the dialog's own background shows around the panel.
        p.fillRect(rect(), paletteColor(PaletteRole::background));
    }
    p.fillRect(rect(), QColor(0, 0, 0, int(dimAlpha * 255)));
    if (!_panel) {
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(paletteColor(PaletteRole::line), 1));
    p.setBrush(paletteColor(PaletteRole::surface));
    p.drawRoundedRect(QRectF(_panel->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), _cornerRadius,
                      _cornerRadius);
}

void DimmedDialog::mousePressEvent(QMouseEvent* event) {
    if (_panel && !_panel->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
    // Nothing reaches the window behind.
    event->accept();
}

}  // namespace tarnwick

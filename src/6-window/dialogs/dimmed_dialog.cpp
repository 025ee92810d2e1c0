#include "dialogs/dimmed_dialog.h"

#include "theme/palette.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace tarnwick {

namespace {

constexpr qreal dimAlpha = 0.6;
// The window behind is copied again at most this often while it changes (a running scan).
constexpr int regrabMs = 120;

}  // namespace

DimmedDialog::DimmedDialog(QWidget* context, int cornerRadius)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      _window(context ? context->window() : nullptr),
      _cornerRadius(cornerRadius) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    _regrab.setSingleShot(true);
    _regrab.setInterval(regrabMs);
    connect(&_regrab, &QTimer::timeout, this, [this] {
        _grabBehind();
        update();
    });
    if (_window) {
        _window->installEventFilter(this);
    }
}

void DimmedDialog::openOver() {
    followWindow();
    _grabBehind();
    _placePanel();
    open();
    if (_window) {
        if (QWindow* handle = _window->windowHandle()) {
            handle->installEventFilter(this);
        }
    }
}

void DimmedDialog::stopFollowing() {
    if (_window) {
        if (QWindow* handle = _window->windowHandle()) {
            handle->removeEventFilter(this);
        }
    }
}

void DimmedDialog::followWindow() {
    if (_window) {
        setGeometry(QRect(_window->mapToGlobal(QPoint(0, 0)), _window->size()));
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

void DimmedDialog::_grabBehind() {
    if (_window && _window->isVisible()) {
        _behind = _window->grab();
    }
}

void DimmedDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    _placePanel();
}

bool DimmedDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool behind = watched == _window || (_window && watched == _window->windowHandle());
    if (behind) {
        if (watched == _window &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            followWindow();
            _grabBehind();
        } else if (event->type() == QEvent::UpdateRequest && !_regrab.isActive()) {
            // Something behind was painted (a language change, a running scan): show it, at a
            // bounded rate.
            _regrab.start();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DimmedDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), paletteColor(PaletteRole::background));
    if (!_behind.isNull()) {
        p.drawPixmap(0, 0, _behind);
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
}

}  // namespace tarnwick

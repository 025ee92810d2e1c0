#pragma once

#include <QDialog>
#include <QPointer>

namespace tarnwick {

// The frame shared by the interface's modal dialogs. Over a window it is a layer inside that
// window, not a window of its own: it covers the whole window, darkens it (the window keeps
// drawing underneath), holds a panel, and keeps the pointer and the keyboard to itself until it
// closes; a click on the darkened area rejects the dialog. Being part of the window, it sits on
// it on every platform, also where a program cannot place one window over another (Wayland).
// With no window behind, it is a frameless window centred on the screen. Subclasses build the
// panel and say where it goes.
class DimmedDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int windowMargin = 24;

    // The calling window: `context`'s window, or none.
    QWidget* windowBehind() const { return _window; }

protected:
    DimmedDialog(QWidget* context, int cornerRadius);

    // The panel, a child of this dialog; set once by the subclass before the dialog is shown.
    void setPanel(QWidget* panel) { _panel = panel; }
    QWidget* panelWidget() const { return _panel; }
    // Where the panel goes inside the dialog's current size.
    virtual QRect panelGeometry() const = 0;
    // The dialog's size when there is no window behind; it is then centred on the screen.
    virtual QSize sizeAlone() const = 0;

    // Shows the dialog (not blocking the caller) over the window, which it then keeps covering.
    void openOver();
    // Covers the window again (or centres the dialog alone).
    void followWindow();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _placePanel();

    QPointer<QWidget> _window;
    // Where the keyboard was in the window; it goes back there when the dialog closes.
    QPointer<QWidget> _focusBefore;
    QWidget* _panel = nullptr;
    int _cornerRadius;
};

}  // namespace tarnwick

#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace tarnwick {

// The frame shared by the interface's modal dialogs: a frameless, window-modal dialog that
// covers the calling window and shows it darkened behind a panel. The copy of the window behind
// follows its redraws at a bounded rate (no compositor is needed for the see-through look), and
// a click on the darkened area rejects the dialog. Subclasses build the panel and say where it
// goes.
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

    // Shows the dialog (window-modal, not blocking the caller) and starts following the window.
    void openOver();
    // Stops following the window; called when the dialog closes.
    void stopFollowing();
    // Moves the dialog over the window again (or centres it alone).
    void followWindow();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _grabBehind();
    void _placePanel();

    QPointer<QWidget> _window;
    QWidget* _panel = nullptr;
    int _cornerRadius;
    QPixmap _behind;
    QTimer _regrab;
};

}  // namespace tarnwick

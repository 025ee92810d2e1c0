#pragma once

#include <QPalette>
#include <QProxyStyle>
#include <QString>

class QApplication;
class QWidget;

namespace tarnwick {

// The one style of the program, over Fusion: tooltips after 450 ms; in the program's own widgets
// (see markThemed) thin scroll bars and no focus rectangles (each control draws its own focus
// and hover states).
class TarnwickStyle : public QProxyStyle {
public:
    static constexpr int toolTipDelayMs = 450;
    static constexpr int scrollBarWidth = 6;

    TarnwickStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// The dark palette of the whole program: window and canvas background, text, selection (the
// accent at 22 %), tooltips, disabled texts in the faint colour.
QPalette appPalette();
// Marks `widget` and everything inside it as the program's own: the style sheet's rules and the
// style's tweaks apply there only. Called on each of the program's top-level screens before
// their children are made; Qt's own dialogs (the fallback file dialog) are not marked.
inline constexpr const char* themedProperty = "tarnwickThemed";
void markThemed(QWidget* widget);
// Whether `widget` is inside a widget marked by markThemed.
bool isThemed(const QWidget* widget);

// The one style sheet: raised tooltips with a line border; inside the program's own widgets thin
// scroll bars with the line thumb and borderless text fields.
QString appStyleSheet();
// Applies style, palette, style sheet and the interface font to the application. Once, at
// start-up, before any window is created.
void applyTheme(QApplication& app);

}  // namespace tarnwick

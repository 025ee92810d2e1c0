#pragma once

#include <QPalette>
#include <QProxyStyle>
#include <QString>

class QApplication;

namespace tarnwick {

// The one style of the program, over Fusion: tooltips after 450 ms, no focus rectangles (each
// control draws its own focus and hover states).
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
// The one style sheet: raised tooltips with a line border, thin scroll bars with the line
// thumb, borderless text fields.
QString appStyleSheet();
// Applies style, palette, style sheet and the interface font to the application. Once, at
// start-up, before any window is created.
void applyTheme(QApplication& app);

}  // namespace tarnwick

/*
 * Gives the application its look through three layers that have to agree: a proxy style over
 * Fusion, a palette and a style sheet, all installed by applyTheme(). The colours come from the
 * palette roles. Changes meant for the program's own widgets depend on a dynamic property set by
 * markThemed(): the style looks for it with isThemed(), the sheet with an attribute selector.
 * Tooltip settings and the palette apply to every widget, marked or not.
 */
#include "theme/app_style.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QStyleFactory>
#include <QToolTip>

namespace tarnwick {

namespace {

// Gives "#rrggbb"; the alpha is dropped, so translucent colours go through cssRgba().
QString css(PaletteRole role) {
    return paletteColor(role).name(QColor::HexRgb);
}

QString cssRgba(PaletteRole role, qreal alpha) {
    const QColor c = paletteColor(role);
    // The alpha is written on the 0 to 255 scale and cut to a whole number: the accent at 0.22
    // gives 56.1, so "rgba(201, 244, 94, 56)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(int(alpha * 255));
}

}  // namespace

// The proxy takes ownership of the Fusion style made here.
TarnwickStyle::TarnwickStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TarnwickStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    // These hints do not ask isThemed(), so they hold in Qt's own dialogs as well: full opacity
    // for tooltips and no underlined shortcut letters.
    switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return toolTipDelayMs;
        case SH_ToolTipLabel_Opacity:
            return 255;
        case SH_UnderlineShortcut:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int TarnwickStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    // Callers may pass no widget; isThemed() is then false and Fusion's value is used.
    switch (metric) {
        case PM_ScrollBarExtent:
            return isThemed(widget) ? scrollBarWidth
                                    : QProxyStyle::pixelMetric(metric, option, widget);
        case PM_FocusFrameHMargin:
        case PM_FocusFrameVMargin:
            return isThemed(widget) ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void TarnwickStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameFocusRect && isThemed(widget)) {
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPalette appPalette() {
    QPalette p;
    const QColor background = paletteColor(PaletteRole::background);
    const QColor surface = paletteColor(PaletteRole::surface);
    const QColor raised = paletteColor(PaletteRole::raised);
    const QColor line = paletteColor(PaletteRole::line);
    const QColor text = paletteColor(PaletteRole::text);
    const QColor faint = paletteColor(PaletteRole::faint);
    const QColor accent = paletteColor(PaletteRole::accent);
    // Active and inactive get the same colours, so a window does not change its look when it loses
    // the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, faint);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, text);
        // The same 22 % as the selection colour in appStyleSheet(); change both together, or
        // marked text fields and other widgets will show different selections.
        p.setColor(group, QPalette::Highlight, withAlpha(accent, 0.22));
        p.setColor(group, QPalette::HighlightedText, text);
        p.setColor(group, QPalette::ToolTipBase, raised);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Link, accent);
        p.setColor(group, QPalette::LinkVisited, accent);
        p.setColor(group, QPalette::Light, line);
        p.setColor(group, QPalette::Midlight, line);
        p.setColor(group, QPalette::Mid, line);
        p.setColor(group, QPalette::Dark, background);
        p.setColor(group, QPalette::Shadow, background);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, background);
    p.setColor(QPalette::Disabled, QPalette::Base, background);
    p.setColor(QPalette::Disabled, QPalette::Button, surface);
    // Disabled text and placeholders share the faint colour, set after the loop because that
    // covers only the other two groups.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        p.setColor(QPalette::Disabled, role, faint);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(accent, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, faint);
    p.setColor(QPalette::Disabled, QPalette::ToolTipBase, raised);
    p.setColor(QPalette::Disabled, QPalette::ToolTipText, text);
    return p;
}

QString appStyleSheet() {
    // Every rule but the tooltip's is scoped to the program's own widgets, so that Qt's own
    // dialogs (its file dialog where the desktop offers none) keep their fields' outlines, focus
    // frames and scroll bars.
    const QString own = QStringLiteral("*[%1=\"true\"] ").arg(QLatin1String(themedProperty));
    const QString sheet = QStringLiteral(R"(
QToolTip {
    background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px;
    padding: 4px 7px; font-size: 11px;
}
%6QLineEdit, %6QPlainTextEdit, %6QTextEdit, %6QTextBrowser {
    border: none; background: transparent; padding: 0px; margin: 0px;
    selection-background-color: %4; selection-color: %2;
}
%6QAbstractItemView { selection-background-color: %4; selection-color: %2; outline: 0; }
%6QScrollBar:vertical { background: transparent; width: %5px; margin: 0px; }
%6QScrollBar:horizontal { background: transparent; height: %5px; margin: 0px; }
%6QScrollBar::handle:vertical { background: %3; border-radius: 3px; min-height: 24px; }
%6QScrollBar::handle:horizontal { background: %3; border-radius: 3px; min-width: 24px; }
%6QScrollBar::add-line, %6QScrollBar::sub-line { width: 0px; height: 0px; border: none; }
%6QScrollBar::add-page, %6QScrollBar::sub-page { background: none; }
)");
    // One arg() call fills all six places in a single pass, so inserted text is not searched for
    // markers again. The order of the arguments is the numbering: %1 raised, %2 text, %3 line, %4
    // selection, %5 scroll bar width, %6 the scope prefix.
    return sheet.arg(css(PaletteRole::raised), css(PaletteRole::text), css(PaletteRole::line),
                     cssRgba(PaletteRole::accent, 0.22),
                     QString::number(TarnwickStyle::scrollBarWidth), own);
}

// Qt does not evaluate the sheet again when a property changes, so a mark set after the children
// have been styled would not reach them by itself.
void markThemed(QWidget* widget) {
    widget->setProperty(themedProperty, true);
}

bool isThemed(const QWidget* widget) {
    // The walk does not stop at a window's edge: a dialog whose parent lies inside a marked widget
    // counts as marked too. Nothing is cached, so a new parent takes effect at the next call.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(themedProperty).toBool()) {
            return true;
        }
    }
    return false;
}

void applyTheme(QApplication& app) {
    // The application takes ownership of the style.
    QApplication::setStyle(new TarnwickStyle);
    QApplication::setPalette(appPalette());
    // Tooltips keep a palette of their own, which the application's palette does not replace.
    QToolTip::setPalette(appPalette());
    QApplication::setFont(sans(13).font);
    app.setStyleSheet(appStyleSheet());
    // Tooltips and menus without the platform's fade or slide.
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
}

}  // namespace tarnwick

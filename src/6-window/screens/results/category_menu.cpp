/*
 * Lets the user filter by site category through a combo box with its own painting. The constructor
 * creates the items with their ids but without names; refresh then fills in the names in the
 * current language and moves the current item to match the stored filter. A choice travels the
 * other way, from the activated signal through _chosen into the selection state. The state holds
 * the filter, and the box only mirrors it.
 */
#include "screens/results/category_menu.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/filter_box.h"
#include "controls/glyphs.h"
#include "controls/hover.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QAbstractItemView>
#include <QPainter>

namespace tarnwick {

namespace {

constexpr int menuWidth = 190;

}  // namespace

CategoryMenu::CategoryMenu(AppState& state, QWidget* parent) : QComboBox(parent), _state(state) {
    setObjectName(QStringLiteral("categoryMenu"));
    setFixedHeight(filterBoxHeight);
    setFocusPolicy(Qt::TabFocus);
    _hover = new Hover(this, [this](bool) { update(); });
    _hover->setCursor(Qt::PointingHandCursor);
    applyTextStyle(this, sans(13));
    addItem(QString());
    // The divider takes index 1, so category i sits at i + 2: the first is item 2. The refresh
    // relies on this offset.
    insertSeparator(1);
    for (const SiteCategory& category : _state.catalog().categories) {
        addItem(QString(), category.id);
    }
    // Only a choice changes the filter; closing the list without one changes nothing.
    connect(this, &QComboBox::activated, this, [this](int index) { _chosen(index); });
    refresh();
}

void CategoryMenu::refresh() {
    setItemText(0, ShellTexts().allCategories());
    const auto& categories = _state.catalog().categories;
    // Only names are renewed here. Items are made once, in the constructor, so the catalogue must
    // keep the number and order of its categories.
    for (int i = 0; i < int(categories.size()); ++i) {
        setItemText(i + 2,
                    categoryDisplayName(_state.catalog(), categories[i].id, _state.locale()));
    }
    const std::optional<QString>& chosen = _state.selection().categoryFilter();
    // An id that matches no item gives -1, which leaves the box without a current item and its
    // text empty. Setting the index in code does not emit activated, so a refresh never writes the
    // filter back.
    const int index = chosen ? findData(*chosen) : 0;
    if (index != currentIndex()) {
        setCurrentIndex(index);
    }
    update();
}

// Item 0 clears the filter. The divider carries no id, so its invalid data falls through and the
// filter stays as it is.
void CategoryMenu::_chosen(int index) {
    if (index == 0) {
        _state.selection().setCategoryFilter(std::nullopt);
    } else if (const QVariant id = itemData(index); id.isValid()) {
        _state.selection().setCategoryFilter(id.toString());
    }
}

QSize CategoryMenu::sizeHint() const {
    // A constant instead of a measure of the items, so the width doesn't change with the language
    // or the longest name.
    return {menuWidth, filterBoxHeight};
}

QSize CategoryMenu::minimumSizeHint() const {
    return sizeHint();
}

void CategoryMenu::showPopup() {
    // The base class goes first because it places the popup itself; moving it earlier would be
    // undone. The new place is 4 pixels under the box.
    QComboBox::showPopup();
    // A menu below the button, never over it.
    if (QWidget* popup = view()->window(); popup && popup != window()) {
        popup->move(mapToGlobal(QPoint(0, height() + 4)));
    }
}

void CategoryMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFilterBox(painter, rect());
    if (_hover->hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paletteColor(PaletteRole::line, 0.35));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    // The right inset leaves room for the arrow: its 12 pixel margin, its own width and a gap of
    // 6.
    const QRect text = rect().adjusted(12, 0, -(12 + filterGlyphSide + 6), 0);
    painter.setFont(font());
    painter.setPen(paletteColor(PaletteRole::text));
    const QString shown = currentIndex() >= 0 ? currentText() : QString();
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(shown, Qt::ElideRight, text.width()));
    const QRectF arrow(width() - 12 - filterGlyphSide, (height() - filterGlyphSide) / 2.0,
                       filterGlyphSide, filterGlyphSide);
    paintGlyph(painter, Glyph::chevronDown, arrow, paletteColor(PaletteRole::muted));
}

}  // namespace tarnwick

/*
 * Feeds each edit of a frameless line edit straight into the selection's site query, and paints
 * the box and search glyph behind it.
 */
#include "screens/results/site_search.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/filter_box.h"
#include "controls/glyphs.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace tarnwick {

SiteSearch::SiteSearch(AppState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setFixedHeight(filterBoxHeight);
    auto* layout = new QHBoxLayout(this);
    // The left margin starts the field after the glyph painted in paintEvent: the same 10 of
    // inset, the glyph's side, then a gap of 8. Change the inset in both places, or text and glyph
    // overlap.
    layout->setContentsMargins(10 + filterGlyphSide + 8, 0, 10, 0);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("siteFilter"));
    _field->setFrame(false);
    applyTextStyle(_field, sans(13));
    layout->addWidget(_field);
    // The field keeps its own text; the state never writes it back.
    connect(_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { _state.selection().setSiteQuery(text); });
    refresh();
}

void SiteSearch::refresh() {
    const QString hint = ShellTexts().filterSites();
    _field->setPlaceholderText(hint);
    _field->setAccessibleName(hint);
}

void SiteSearch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFilterBox(painter, rect());
    // Dividing by 2.0 keeps the half pixel when the height left over is odd.
    const QRectF glyph(10, (height() - filterGlyphSide) / 2.0, filterGlyphSide, filterGlyphSide);
    paintGlyph(painter, Glyph::search, glyph, paletteColor(PaletteRole::faint));
}

}  // namespace tarnwick

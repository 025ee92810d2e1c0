#include "screens/results/results_columns.h"

#include "app_localizations.h"
#include "enum_table.h"
#include "screens/results/results_delegate.h"
#include "screens/results/results_model.h"
#include "texts_table.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verdicts.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace tarnwick {

namespace {

namespace m = resultsMetrics;

// Between the status dot and the verdict's label.
constexpr int statusGap = 8;

// The styles are built once: painting asks for them for every visible cell.
struct CellStyles {
    TextStyle handle = mono(12, paletteColor(PaletteRole::muted));
    TextStyle status = sans(12, paletteColor(PaletteRole::text), QFont::DemiBold);
    TextStyle site = sans(13, paletteColor(PaletteRole::text));
    TextStyle category = sans(12, paletteColor(PaletteRole::muted));
    TextStyle profile = mono(12, paletteColor(PaletteRole::faint));
};

const CellStyles& cellStyles() {
    static const CellStyles shared;
    return shared;
}

QString handleText(const ScanResult& result, const SiteCatalog&, const QLocale&) {
    return TableTexts().handle(result.handle);
}

QString statusText(const ScanResult& result, const SiteCatalog&, const QLocale&) {
    return verdictLabel(result.verdict);
}

QString siteText(const ScanResult& result, const SiteCatalog&, const QLocale&) {
    return result.site->name();
}

QString categoryText(const ScanResult& result, const SiteCatalog& catalog, const QLocale& locale) {
    return categoryDisplayName(catalog, result.site->category(), locale);
}

QString profileText(const ScanResult& result, const SiteCatalog&, const QLocale&) {
    try {
        return result.site->profileUri(result.handle).host();
    } catch (const CatalogError&) {
        return {};
    }
}

QString noText(const ScanResult&, const SiteCatalog&, const QLocale&) {
    return {};
}

// The text alone, in the column's style. One plain function per column rather than a template:
// a template's address is not a constant the table's check may compare in every build.
void paintText(QPainter* painter, QRect content, const QString& text, const TextStyle& style) {
    drawElidedLine(painter, content, style, text, style.color);
}
void paintHandle(QPainter* painter, QRect content, const QString& text, const ScanResult&) {
    paintText(painter, content, text, cellStyles().handle);
}
void paintSite(QPainter* painter, QRect content, const QString& text, const ScanResult&) {
    paintText(painter, content, text, cellStyles().site);
}
void paintCategory(QPainter* painter, QRect content, const QString& text, const ScanResult&) {
    paintText(painter, content, text, cellStyles().category);
}
void paintProfile(QPainter* painter, QRect content, const QString& text, const ScanResult&) {
    paintText(painter, content, text, cellStyles().profile);
}

// The verdict's dot (hollow for skipped) and its label, both in the verdict's colour.
void paintStatus(QPainter* painter, QRect content, const QString& text, const ScanResult& result) {
    const QColor verdict = paletteColor(verdictColor(result.verdict));
    const QRectF dot(content.left(), content.center().y() - m::dotSize / 2.0 + 0.5, m::dotSize,
                     m::dotSize);
    painter->setRenderHint(QPainter::Antialiasing);
    if (result.verdict == Verdict::skipped) {
        painter->setPen(QPen(verdict, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(verdict);
        painter->drawEllipse(dot);
    }
    content.setLeft(content.left() + m::dotSize + statusGap);
    drawElidedLine(painter, content, cellStyles().status, text, verdict);
}

// The open button floats here while the pointer is over the line.
void paintNothing(QPainter*, QRect, const QString&, const ScanResult&) {}

// Narrow enough for the minimum window, wide enough for "@" and a short handle, a category
// name of a word, and the open button with a little margin. Site and profile share the rest 4
// to 3 and want at least 120 and 90 pixels.
constexpr std::array<ColumnTraits, allResultColumns.size()> columnTable = {{
    {ResultColumn::handle, QT_TRANSLATE_NOOP("TableTexts", "Handle"), true,
     WidthRule{.full = m::handleWidth, .least = 64}, &handleText, &paintHandle},
    {ResultColumn::status, QT_TRANSLATE_NOOP("TableTexts", "Status"), false,
     WidthRule{.full = m::statusWidth, .measured = true}, &statusText, &paintStatus},
    {ResultColumn::site, QT_TRANSLATE_NOOP("TableTexts", "Site"), false,
     WidthRule{.share = 4, .minimum = 120}, &siteText, &paintSite},
    {ResultColumn::category, QT_TRANSLATE_NOOP("TableTexts", "Category"), false,
     WidthRule{.full = m::categoryWidth, .least = 64}, &categoryText, &paintCategory},
    {ResultColumn::profile, QT_TRANSLATE_NOOP("TableTexts", "Profile"), false,
     WidthRule{.share = 3, .minimum = 90}, &profileText, &paintProfile},
    {ResultColumn::button, nullptr, false,
     WidthRule{.full = m::buttonWidth, .least = m::buttonSlot + 4}, &noText, &paintNothing},
}};

constexpr bool filled(const decltype(columnTable)& rows) {
    for (const ColumnTraits& row : rows) {
        const bool fixed = row.width.share == 0;
        if (!row.text || !row.paint ||
            (fixed ? row.width.least > row.width.full
                   : row.width.full != 0 || row.width.measured)) {
            return false;
        }
    }
    return true;
}
static_assert(rowsFollowEnum(columnTable, &ColumnTraits::column) && filled(columnTable),
              "every column needs its row, in declaration order, with its text and painter");

}  // namespace

const ColumnTraits& columnTraits(ResultColumn column) {
    return columnTable[std::size_t(column)];
}

QString columnTitle(ResultColumn column) {
    const char* title = columnTraits(column).title;
    return title ? QCoreApplication::translate("TableTexts", title) : QString();
}

int statusColumnNeeds() {
    const QFontMetrics metrics(cellStyles().status.font);
    int widest = 0;
    for (const Verdict verdict : allVerdicts) {
        widest = std::max(widest, metrics.horizontalAdvance(verdictLabel(verdict)));
    }
    // As the cell is painted: padding, the dot and its gap, the label, padding; one pixel more,
    // since eliding cuts a text that fits to the pixel.
    return m::cellPad + m::dotSize + statusGap + widest + 1 + m::cellPad;
}

void drawElidedLine(QPainter* painter, const QRect& rect, const TextStyle& style,
                    const QString& text, const QColor& color) {
    painter->setFont(style.font);
    painter->setPen(color);
    const QString shown =
        QFontMetrics(style.font).elidedText(text, Qt::ElideRight, std::max(0, rect.width()));
    painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

namespace {

bool columnShown(const ColumnTraits& row, bool handleShown) {
    return handleShown || !row.severalHandles;
}

// A measured column is as wide as its widest text where that is wider than its usual width
// (a language with longer words).
int fullWidth(const ColumnTraits& row, int measured) {
    return row.width.measured ? std::max(row.width.full, measured) : row.width.full;
}

int leastWidth(const ColumnTraits& row, int measured) {
    return row.width.measured ? std::clamp(measured, row.width.least, fullWidth(row, measured))
                              : row.width.least;
}

}  // namespace

int resultColumnsLeastRoom(bool handleShown, int measured) {
    int room = 0;
    for (const ColumnTraits& row : columnTable) {
        if (columnShown(row, handleShown)) {
            room += row.width.share == 0 ? leastWidth(row, measured) : row.width.minimum;
        }
    }
    return room;
}

ResultColumns resultColumns(int room, bool handleShown, int measured) {
    ResultColumns widths;
    const auto shown = [&](const ColumnTraits& row) { return columnShown(row, handleShown); };
    const auto fullOf = [&](const ColumnTraits& row) { return fullWidth(row, measured); };
    const auto least = [&](const ColumnTraits& row) { return leastWidth(row, measured); };
    int full = 0;
    int spare = 0;
    int wanted = 0;
    int shares = 0;
    for (const ColumnTraits& row : columnTable) {
        if (!shown(row)) {
            continue;
        }
        full += fullOf(row);
        spare += fullOf(row) - (row.width.share == 0 ? least(row) : 0);
        wanted += row.width.minimum;
        shares += row.width.share;
    }
    const int shortfall = std::max(0, wanted - (room - full));
    const int given = std::min(shortfall, spare);
    // Each fixed column gives its share of `given`, rounded so that the shares add up exactly.
    int spareSoFar = 0;
    int givenSoFar = 0;
    int taken = 0;
    for (const ColumnTraits& row : columnTable) {
        if (!shown(row) || row.width.share != 0) {
            continue;
        }
        spareSoFar += fullOf(row) - least(row);
        const int upTo = spare > 0 ? given * spareSoFar / spare : 0;
        widths[row.column] = fullOf(row) - (upTo - givenSoFar);
        givenSoFar = upTo;
        taken += widths[row.column];
    }
    // The sharing columns split the rest by their parts, rounded the same way.
    const int free = std::max(0, room - taken);
    int sharesSoFar = 0;
    int freeSoFar = 0;
    for (const ColumnTraits& row : columnTable) {
        if (!shown(row) || row.width.share == 0) {
            continue;
        }
        sharesSoFar += row.width.share;
        const int upTo = free * sharesSoFar / shares;
        widths[row.column] = upTo - freeSoFar;
        freeSoFar = upTo;
    }
    return widths;
}

}  // namespace tarnwick

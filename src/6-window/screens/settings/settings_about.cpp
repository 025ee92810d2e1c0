/*
 * Lays out the page about the program once, with empty texts, and fills it in refresh. The
 * constructor creates the labels and buttons and one label for each excluded platform; refresh
 * then writes the texts for the given language and must run before the page shows anything useful.
 * Outside addresses leave through the single callback given at construction, whether from a button
 * or from a link in the sources label. The catalogue is held by reference, so it has to outlive
 * the page, and its excluded list has to keep the length it had at construction.
 */
#include "screens/settings/settings_about.h"

#include "controls/h_line.h"
#include "controls/push_button.h"
#include "controls/section_label.h"
#include "screens/settings/about_lines.h"
#include "site.h"
#include "theme/text_styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

constexpr int aboutLabelWidth = 96;

QLabel* wrapped(QWidget* parent, const TextStyle& style) {
    auto* label = new QLabel(parent);
    applyTextStyle(label, style);
    label->setWordWrap(true);
    // Plain text is forced because QLabel otherwise guesses the format, and a text that looks like
    // markup would be rendered as such.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString span(const QString& text, PaletteRole color, int weight) {
    // Passing all three values to one arg() call replaces the markers in a single pass, so a %1 or
    // %2 inside the text stays as it is. The text is escaped because the result goes into a rich
    // text label.
    return QStringLiteral("<span style=\"color:%1; font-weight:%2\">%3</span>")
        .arg(paletteColor(color).name(), QString::number(weight), text.toHtmlEscaped());
}

}  // namespace

SettingsAboutPage::SettingsAboutPage(const SiteCatalog& catalog, Open open, QWidget* parent)
    : QWidget(parent), _catalog(catalog), _open(std::move(open)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(8);

    // Version and build: the label in a fixed column, faint; the value monospaced.
    auto* rows = new QGridLayout();
    rows->setHorizontalSpacing(12);
    rows->setVerticalSpacing(6);
    // A minimum, not a fixed width: a label longer than this in some language widens the column,
    // and the values still line up because they share the grid.
    rows->setColumnMinimumWidth(0, aboutLabelWidth);
    _versionLabel = wrapped(this, sans(12.5, paletteColor(PaletteRole::faint)));
    _buildLabel = wrapped(this, sans(12.5, paletteColor(PaletteRole::faint)));
    _versionValue = wrapped(this, mono(12.5));
    _buildValue = wrapped(this, mono(12.5));
    rows->addWidget(_versionLabel, 0, 0);
    rows->addWidget(_versionValue, 0, 1);
    rows->addWidget(_buildLabel, 1, 0);
    rows->addWidget(_buildValue, 1, 1);
    rows->setColumnStretch(1, 1);
    column->addLayout(rows);
    column->addSpacing(8);

    // Side by side from the left. The panel never gets narrower than the window's minimum
    // allows, which leaves room for both in either language, so they never need to wrap.
    auto* links = new QWidget(this);
    auto* linkRow = new QHBoxLayout(links);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(8);
    _privacy = new PushButton(QString(), ButtonTone::outline, links);
    _privacy->setCompact(true);
    _privacy->setGlyph(Glyph::boxOutwardArrow);
    // The lambda reads the member when the button is pressed, not now, so it opens the address
    // stored by the latest refresh. The same holds for the mail link below.
    _privacy->setOnPressed([this] { _open(_privacyUrl); });
    _feedback = new PushButton(QString(), ButtonTone::outline, links);
    _feedback->setCompact(true);
    _feedback->setGlyph(Glyph::envelope);
    _feedback->setOnPressed([this] { _open(_mailto); });
    linkRow->addWidget(_privacy);
    linkRow->addWidget(_feedback);
    linkRow->addStretch(1);
    column->addWidget(links);

    column->addSpacing(10);
    column->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    column->addSpacing(10);
    _sourcesTitle = new SectionLabel(QString(), this);
    column->addWidget(_sourcesTitle);
    _sources = wrapped(this, sans(12.5, paletteColor(PaletteRole::muted)));
    column->addWidget(_sources);
    _upstream = new QLabel(this);
    applyTextStyle(_upstream, mono(12, paletteColor(PaletteRole::accentDim)));
    _upstream->setTextFormat(Qt::RichText);
    _upstream->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this on, QLabel would open the link itself and not emit linkActivated. Off, the click
    // reaches the same callback as the buttons.
    _upstream->setOpenExternalLinks(false);
    QObject::connect(_upstream, &QLabel::linkActivated, this,
                     [this](const QString& link) { _open(link); });
    column->addWidget(_upstream);
    _generated = wrapped(this, sans(11.5, paletteColor(PaletteRole::faint)));
    column->addWidget(_generated);

    column->addSpacing(10);
    _manualTitle = new SectionLabel(QString(), this);
    column->addWidget(_manualTitle);
    _manualText = wrapped(this, sans(11.5, paletteColor(PaletteRole::faint)));
    column->addWidget(_manualText);
    // The labels are created in catalogue order and not rebuilt later; refresh pairs label i with
    // entry i.
    for (std::size_t i = 0; i < catalog.excluded.size(); ++i) {
        auto* line = new QLabel(this);
        applyTextStyle(line, sans(12, paletteColor(PaletteRole::faint)));
        line->setWordWrap(true);
        line->setTextFormat(Qt::RichText);
        _excluded << line;
        column->addWidget(line);
    }

    column->addSpacing(10);
    column->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    column->addSpacing(10);
    _privacyNote = wrapped(this, sans(12.5, paletteColor(PaletteRole::muted)));
    column->addWidget(_privacyNote);
    _independence = wrapped(this, sans(11, paletteColor(PaletteRole::faint)));
    column->addWidget(_independence);
    // The stretch takes the spare height, so the content stays at the top of a tall page.
    column->addStretch(1);
}

void SettingsAboutPage::refresh(const SettingsTexts& texts, const QLocale& locale,
                                const QString& privacyUrl, const QString& feedbackEmail) {
    _privacyUrl = privacyUrl;
    // Built anew each time because the subject comes from the texts and so follows the interface
    // language.
    _mailto = feedbackMailto(feedbackEmail, texts);

    _versionLabel->setText(texts.version());
    _versionValue->setText(texts.versionValue());
    _buildLabel->setText(texts.build());
    _buildValue->setText(texts.buildValue());
    _privacy->setText(texts.privacyPolicy());
    _feedback->setText(texts.feedback());

    _sourcesTitle->setCaption(texts.dataSources());
    const QString linkColor = paletteColor(PaletteRole::accentDim).name();
    const auto link = [&](const QString& url) {
        // The first marker appears twice, as the target and as the visible text. Both values go
        // into one arg() call on purpose: an address containing %2F would otherwise have its %2
        // replaced by the colour in a second pass.
        return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%1</a>")
            .arg(url.toHtmlEscaped(), linkColor);
    };
    // With two or more lists each gets its own line. With one or none, the catalogue's single
    // upstream fields are used instead, so these have to be filled in that case.
    if (_catalog.upstreams.size() > 1) {
        // Each list with its own licence, so that every notice the catalogue carries is shown.
        _sources->setText(texts.sitesFromLists(int(_catalog.sites.size())));
        QStringList lines;
        QStringList names;
        for (const Upstream& upstream : _catalog.upstreams) {
            lines << QStringLiteral("%1 · %2 · %3")
                         .arg(upstream.name.toHtmlEscaped(), upstream.license.toHtmlEscaped(),
                              link(upstream.url));
            // The spoken version is collected beside the markup and left unescaped: a screen
            // reader should get neither tags nor entities such as &amp;.
            names
                << QStringLiteral("%1, %2, %3").arg(upstream.name, upstream.license, upstream.url);
        }
        _upstream->setText(lines.join(QStringLiteral("<br>")));
        _upstream->setAccessibleName(names.join(QStringLiteral("; ")));
        _upstream->setVisible(true);
    } else {
        _sources->setText(texts.sitesFrom(int(_catalog.sites.size()), _catalog.upstreamName,
                                          _catalog.upstreamLicense));
        _upstream->setText(link(_catalog.upstreamUrl));
        _upstream->setAccessibleName(_catalog.upstreamUrl);
        // Without an address the label would hold an empty link, so it is hidden. The other branch
        // has to show it again explicitly.
        _upstream->setVisible(!_catalog.upstreamUrl.isEmpty());
    }
    _generated->setText(texts.catalogueGenerated(_catalog.generated));

    _manualTitle->setCaption(texts.manualAndNotIncluded());
    _manualText->setText(texts.manualExplanation());
    // Runs over the labels, not over the catalogue, so the index into the excluded list is valid
    // as long as that list has not become shorter since construction.
    for (qsizetype i = 0; i < _excluded.size(); ++i) {
        const ExcludedLine line = excludedLine(_catalog.excluded[std::size_t(i)], texts, locale);
        // The two runs keep their spaces; the reason follows in the label's own faint colour.
        _excluded[i]->setText(QStringLiteral("<p style=\"white-space:pre-wrap\">") +
                              span(line.name, line.nameColor, 700) + line.reason.toHtmlEscaped() +
                              QStringLiteral("</p>"));
        // The same words as the visible line without the markup. Name and reason are joined with
        // nothing between them, so the separating space has to come from the texts themselves.
        _excluded[i]->setAccessibleName(line.name + line.reason);
    }
    _privacyNote->setText(texts.privacy());
    _independence->setText(texts.independence());
}

}  // namespace tarnwick

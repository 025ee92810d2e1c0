/*
 * Lays out a fixed-width column, centred in the gate, with a title, a paragraph, numbered points,
 * two buttons and a version line. The constructor creates labels and buttons without captions and
 * ends with refresh, which fetches the texts and fills them in; a later refresh rewrites them in
 * place and builds no widget anew. The points live in two lists, numbers and texts, that share an
 * index. Neither button changes the gate itself: one ends the event loop, the other writes to the
 * settings held by the state.
 */
#include "screens/consent/consent_gate.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/orrel_mark.h"
#include "controls/push_button.h"
#include "settings.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

constexpr int columnWidth = 460;
constexpr int markSize = 40;

QLabel* label(QWidget* parent, const TextStyle& style, bool wrap) {
    auto* label = new QLabel(parent);
    applyTextStyle(label, style);
    label->setWordWrap(wrap);
    return label;
}

}  // namespace

ConsentGate::ConsentGate(AppState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("consentGate"));
    // A plain child widget paints no background by default; without the fill, whatever lies
    // beneath would show through.
    setAutoFillBackground(true);

    auto* column = new QWidget(this);
    column->setFixedWidth(columnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(new OrrelMark(markSize, paletteColor(PaletteRole::accent), column), 0,
                      Qt::AlignLeft);
    layout->addSpacing(22);
    _title = label(column, display(26), true);
    layout->addWidget(_title);
    layout->addSpacing(12);
    _paragraph =
        label(column, sans(14, paletteColor(PaletteRole::muted), 400, std::nullopt, 1.5), true);
    layout->addWidget(_paragraph);
    layout->addSpacing(22);

    auto* points = new QGridLayout;
    points->setContentsMargins(0, 0, 0, 0);
    points->setHorizontalSpacing(14);
    points->setVerticalSpacing(12);
    points->setColumnStretch(1, 1);
    // Number and text are appended in the same pass, so index i in both lists is row i of the
    // grid; refresh relies on the two having equal length.
    for (int i = 0; i < ConsentTexts::pointCount; ++i) {
        QLabel* number = label(column, mono(12, paletteColor(PaletteRole::accentDim)), false);
        QLabel* point = label(column, sans(13.5, paletteColor(PaletteRole::text)), true);
        points->addWidget(number, i, 0, Qt::AlignTop);
        points->addWidget(point, i, 1);
        _numbers << number;
        _points << point;
    }
    layout->addLayout(points);
    layout->addSpacing(30);

    _quit = new PushButton(QString(), ButtonTone::ghost, column);
    _quit->setObjectName(QStringLiteral("quit"));
    _quit->setOnPressed([] { QCoreApplication::exit(0); });
    _understand = new PushButton(QString(), ButtonTone::primary, column);
    _understand->setObjectName(QStringLiteral("understand"));
    _understand->setOnPressed([this] { _state.settings().setAcceptedUse(true); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(_quit);
    buttons->addWidget(_understand);
    layout->addLayout(buttons);
    layout->addSpacing(26);
    _version = label(column, sans(11, paletteColor(PaletteRole::faint)), false);
    layout->addWidget(_version);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(column, 0, 0, Qt::AlignCenter);
    refresh();
}

void ConsentGate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Set at each showing, not once in the constructor, because focus moves with the user.
    _understand->setFocus(Qt::OtherFocusReason);
}

void ConsentGate::refresh() {
    const ConsentTexts texts;
    _title->setText(texts.title());
    _paragraph->setText(texts.paragraph());
    for (int i = 0; i < _points.size(); ++i) {
        // The texts count from 1 and the lists from 0: the labels at index 0 show point 1.
        _numbers[i]->setText(texts.pointNumber(i + 1));
        _points[i]->setText(texts.point(i + 1));
    }
    _quit->setText(texts.quit());
    _understand->setText(texts.understand());
    _version->setText(texts.version());
}

}  // namespace tarnwick

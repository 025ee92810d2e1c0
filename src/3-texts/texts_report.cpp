/*
 * Supplies the words of the HTML report and the names of the export formats. html() gathers the
 * fixed texts in the current language and adds callables for the sentences that depend on counts.
 * Those callables carry their own translation, so a report written later stays in one language
 * even if the interface has changed meanwhile.
 */
#include "texts_report.h"

#include "app_localizations.h"
#include "enum_table.h"
#include "verdicts.h"

#include <QTranslator>

#include <memory>

namespace tarnwick {

QString ReportTexts::note() const {
    return tr(
        "Public profiles only. A missing result does not prove an account does not exist, and a "
        "blocked check means the site refused an automated request. Use Tarnwick only for "
        "handles you own or are authorised to investigate.");
}

// Placeholders 2 and 3 receive whole phrases such as "5 checkable sites", not bare numbers, so
// that each noun can have its own plural form.
QString ReportTexts::summaryFrame() const {
    return tr("Found on %1 of %2, across %3. %4 blocked, %5 inconclusive.");
}

namespace {

// Each format's name, on its export button and in the save dialog's type list.
struct FormatName {
    // Must equal the row's position in the table, because fileType() uses the enum value as the
    // index.
    ExportFormat format;
    const char* name;
};
constexpr std::array<FormatName, exportFormatCount> formatNames = {{
    {ExportFormat::csv, QT_TRANSLATE_NOOP("ReportTexts", "CSV")},
    {ExportFormat::json, QT_TRANSLATE_NOOP("ReportTexts", "JSON")},
    {ExportFormat::html, QT_TRANSLATE_NOOP("ReportTexts", "HTML report")},
    {ExportFormat::xlsx, QT_TRANSLATE_NOOP("ReportTexts", "Excel workbook")},
    {ExportFormat::markdown, QT_TRANSLATE_NOOP("ReportTexts", "Markdown")},
}};
// Stops the build when a format is added or moved without its row; otherwise fileType() would
// return another format's name.
static_assert(rowsFollowEnum(formatNames, &FormatName::format),
              "a name for every report format, in declaration order");

// The words with a count. A report is written after its texts are taken, when another language
// may be installed: each count's form comes from the translation of the texts' own language.
constexpr const char* sitesText = QT_TRANSLATE_N_NOOP("ReportTexts", "%n site(s)");
constexpr const char* checkableText = QT_TRANSLATE_N_NOOP("ReportTexts", "%n checkable site(s)");
constexpr const char* categoriesText = QT_TRANSLATE_N_NOOP("ReportTexts", "%n category(ies)");
// The leading space lets the sentence directly follow another one, so a translation has to keep
// it.
constexpr const char* manualText =
    QT_TRANSLATE_N_NOOP("ReportTexts", " %n need(s) a manual check.");

// Puts a count into one of the texts above, using the plural form of a fixed language. Copies
// share one translator, which makes the object cheap to capture in a lambda.
class CountWords {
public:
    // If no translation loads for the locale, the pointer stays null and the call operator uses
    // the source texts.
    explicit CountWords(const QLocale& locale) {
        auto translation = std::make_shared<QTranslator>();
        if (loadInterfaceTexts(*translation, locale)) {
            _translation = std::move(translation);
        }
    }
    QString operator()(const char* source, int count) const {
        QString text = _translation ? _translation->translate("ReportTexts", source, nullptr, count)
                                    : QString();
        // Without a translator or an entry for the text, the source serves as it is: 5 sites
        // become "5 site(s)".
        if (text.isEmpty()) {
            text = QString::fromUtf8(source);
        }
        // QTranslator picks the plural form but leaves "%n" in place, unlike tr(), so the number
        // is put in here.
        return text.replace(QLatin1String("%n"), QString::number(count));
    }

private:
    // Shared ownership keeps the translator alive in the captured copies after html() has
    // returned.
    std::shared_ptr<const QTranslator> _translation;
};

}  // namespace

QString ReportTexts::fileType(ExportFormat format) const {
    return tr(formatNames[std::size_t(format)].name);
}

// The language tag is set first, since both the catalogue language and the count words are derived
// from it.
HtmlReportTexts ReportTexts::html() const {
    HtmlReportTexts texts;
    texts.lang = lang();
    texts.language = catalogueLanguage(QLocale(texts.lang));
    texts.title = title();
    texts.generated = generated();
    const CountWords words(QLocale(texts.lang));
    texts.sites = [words](qsizetype count) { return words(sitesText, int(count)); };
    texts.site = site();
    texts.status = status();
    texts.category = category();
    texts.profile = profile();
    texts.note = note();
    // The labels are stored by enum value, so the writer can index them with a verdict.
    for (const Verdict verdict : allVerdicts) {
        texts.verdicts[std::size_t(verdict)] = reportVerdictLabel(verdict);
    }
    // The frame is captured as text, which fixes its language now. With 3, 5, 2, 1 and 0 and an
    // English translation it gives "Found on 3 of 5 checkable sites, across 2 categories. 1
    // blocked, 0 inconclusive."
    texts.summary = [words, frame = summaryFrame()](int found, int checkable, int categories,
                                                    int blocked, int inconclusive) {
        // One count a text: each noun takes the form its own count asks for.
        return frame.arg(QString::number(found), words(checkableText, checkable),
                         words(categoriesText, categories), QString::number(blocked),
                         QString::number(inconclusive));
    };
    texts.manualSummary = [words](int manual) { return words(manualText, manual); };
    return texts;
}

}  // namespace tarnwick

#include "report.h"
#include "report_colors.h"
#include "report_sink.h"

#include <QDateTime>
#include <QSet>
#include <QTemporaryFile>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace tarnwick {

namespace {

// Excel's limits: a sheet name of at most 31 characters, a cell text of at most 32,767 and an
// address of at most 2,079.
constexpr int sheetNameLimit = 31;
constexpr qsizetype cellTextLimit = 32767;
constexpr qsizetype urlLimit = 2079;
constexpr double widestColumn = 60;

void check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR) {
        throw std::runtime_error(std::string("could not write the workbook (") + what +
                                 "): " + lxw_strerror(error));
    }
}

std::string utf8(const QString& text) {
    return text.left(cellTextLimit).toStdString();
}

// A sheet name Excel takes for the handle: the characters it forbids replaced, not starting
// or ending with an apostrophe, at most 31 characters, and unlike every name already used
// (Excel compares them without case; it keeps "History" for itself).
QString sheetName(const QString& handle, QSet<QString>& used) {
    QString base;
    for (const QChar c : handle) {
        const bool forbidden = QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20 ||
                               c.category() == QChar::Other_Format;
        base += forbidden ? QLatin1Char('_') : c;
    }
    while (base.startsWith(QLatin1Char('\''))) {
        base[0] = QLatin1Char('_');
    }
    while (base.endsWith(QLatin1Char('\''))) {
        base[base.size() - 1] = QLatin1Char('_');
    }
    if (base.isEmpty()) {
        base = QStringLiteral("handle");
    }
    // Counted in characters, never cutting a surrogate pair.
    const auto cut = [](const QString& text, int characters) {
        qsizetype end = 0;
        for (int n = 0; n < characters && end < text.size(); ++n) {
            end += text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        }
        return text.left(end);
    };
    QString name = cut(base, sheetNameLimit);
    for (int n = 2; used.contains(name.toLower()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = cut(base, sheetNameLimit - int(suffix.size())) + suffix;
    }
    used.insert(name.toLower());
    return name;
}

// Wide enough for its longest text, counting wide (East Asian) characters twice.
double displayWidth(const QString& text) {
    double width = 0;
    for (const QChar c : text) {
        width += c.unicode() >= 0x1100 ? 2 : 1;
    }
    return width;
}

class Widths {
public:
    explicit Widths(const std::vector<const char*>& headers) {
        for (const char* header : headers) {
            _widths.push_back(double(std::strlen(header)) + 2);
        }
    }
    void fit(std::size_t column, double width) {
        _widths[column] = std::max(_widths[column], std::min(widestColumn, width + 2));
    }
    void fit(std::size_t column, const QString& text) { fit(column, displayWidth(text)); }
    void apply(lxw_worksheet* sheet) const {
        for (std::size_t i = 0; i < _widths.size(); ++i) {
            worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), _widths[i], nullptr);
        }
    }

private:
    std::vector<double> _widths;
};

void writeHeader(lxw_worksheet* sheet, const std::vector<const char*>& headers,
                 lxw_format* format) {
    for (std::size_t i = 0; i < headers.size(); ++i) {
        worksheet_write_string(sheet, 0, lxw_col_t(i), headers[i], format);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // Printed, a sheet fits the page's width and repeats its header on every page.
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, 0, 0);
}

void writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const QString& text,
               lxw_format* format = nullptr) {
    check(worksheet_write_string(sheet, row, column, utf8(text).c_str(), format), "cell");
}

// An internal link's target names the sheet between apostrophes, doubling its own.
std::string sheetLink(const QString& name) {
    return "internal:'" +
           QString(name).replace(QLatin1Char('\''), QStringLiteral("''")).toStdString() + "'!A1";
}

// Data rows: every handle's sheet, with the CSV report's columns.
const std::vector<const char*> resultColumns = {"handle", "site",        "category",  "verdict",
                                                "url",    "http_status", "checked_at"};

std::vector<const char*> summaryColumns() {
    std::vector<const char*> columns = {"handle", "total"};
    for (const Verdict verdict : allVerdicts) {
        columns.push_back(traitsOf(verdict).name);
    }
    columns.push_back("categories");
    return columns;
}

// The library's constant-memory mode streams each sheet's rows to a temporary file of its own
// rather than holding every cell of the workbook until the end (hundreds of megabytes for a
// large batch, and twice the time). It keeps those files open until the workbook is closed, so
// it is used only when the process may open that many, raising its own soft limit towards the
// hard one as programs that need many files do.
bool mayKeepOpen(std::size_t files) {
    constexpr rlim_t spare = 256;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    const rlim_t wanted = rlim_t(files) + spare;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) {
        return true;
    }
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) {
        return false;
    }
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace

void Report::writeXlsx(ReportSink& out, const std::vector<ScanResult>& results,
                       const SiteCatalog& catalog, const QString& generated) {
    // The library writes to a file of its own; its bytes then go on into the sink like every
    // other report's, so the target is still replaced in one piece.
    QTemporaryFile file;
    if (!file.open()) {
        throw std::runtime_error("could not make a temporary file: " +
                                 file.errorString().toStdString());
    }
    const QByteArray path = QFile::encodeName(file.fileName());

    const std::vector<Section> sections = sectionsInOrder(results, catalog);
    // Rows are written in order, as that mode needs.
    lxw_workbook_options options{};
    options.constant_memory = mayKeepOpen(sections.size() + 1) ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (book == nullptr) {
        throw std::runtime_error("could not start the workbook");
    }
    const std::string version = std::string("Tarnwick ") + reportAppVersion;
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>("Tarnwick report");
    properties.author = const_cast<char*>("Tarnwick");
    properties.comments = const_cast<char*>(version.c_str());
    const QDateTime made = QDateTime::fromString(generated, Qt::ISODateWithMs);
    // The report's own time, so that the same results give the same workbook.
    properties.created = made.isValid() ? time_t(made.toSecsSinceEpoch()) : 0;
    workbook_set_properties(book, &properties);
    workbook_set_custom_property_string(book, "Generator", version.c_str());

    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* link = workbook_add_format(book);
    format_set_underline(link, LXW_UNDERLINE_SINGLE);
    format_set_font_color(link, LXW_COLOR_BLUE);
    std::array<lxw_format*, allVerdicts.size()> verdictFormats{};
    for (const Verdict verdict : allVerdicts) {
        lxw_format* format = workbook_add_format(book);
        format_set_bg_color(format, lxw_color_t(reportVerdictColor(verdict)));
        format_set_pattern(format, LXW_PATTERN_SOLID);
        verdictFormats[std::size_t(verdict)] = format;
    }

    QSet<QString> used = {QStringLiteral("summary"), QStringLiteral("history")};
    std::vector<QString> names;
    names.reserve(sections.size());
    for (const Section& section : sections) {
        names.push_back(sheetName(section.handle, used));
    }

    lxw_worksheet* summary = workbook_add_worksheet(book, "Summary");
    const std::vector<const char*> summaryHeaders = summaryColumns();
    writeHeader(summary, summaryHeaders, header);
    Widths summaryWidths(summaryHeaders);
    for (std::size_t h = 0; h < sections.size(); ++h) {
        const HandleSummary s = HandleSummary::of(sections[h].results);
        const auto row = lxw_row_t(h + 1);
        const std::string target = sheetLink(names[h]);
        const std::string handle = utf8(sections[h].handle);
        check(
            worksheet_write_url_opt(summary, row, 0, target.c_str(), link, handle.c_str(), nullptr),
            "link");
        summaryWidths.fit(0, sections[h].handle);
        worksheet_write_number(summary, row, 1, s.total, nullptr);
        lxw_col_t column = 2;
        for (const Verdict verdict : allVerdicts) {
            worksheet_write_number(summary, row, column++, s.count(verdict), nullptr);
        }
        QStringList categories(s.categories.begin(), s.categories.end());
        const QString joined = categories.join(QStringLiteral(", "));
        writeText(summary, row, column, joined);
        summaryWidths.fit(column, joined);
    }
    summaryWidths.apply(summary);
    worksheet_autofilter(summary, 0, 0, lxw_row_t(sections.size()),
                         lxw_col_t(summaryHeaders.size() - 1));

    // The texts that repeat on every sheet, converted and measured once per workbook: the
    // library copies each cell's text anyway, so only the profile address and the time are
    // made row by row.
    struct Cell {
        std::string text;
        double width = 0;
    };
    const auto cell = [](const QString& text) { return Cell{utf8(text), displayWidth(text)}; };
    std::array<Cell, allVerdicts.size()> verdictCells;
    for (const Verdict verdict : allVerdicts) {
        verdictCells[std::size_t(verdict)] = cell(verdictName(verdict));
    }
    std::unordered_map<const Site*, std::pair<Cell, Cell>> siteCells;
    const double timeWidth = displayWidth(QStringLiteral("2025-03-04T09:05:07.120456Z"));

    for (std::size_t h = 0; h < sections.size(); ++h) {
        const Section& section = sections[h];
        const std::string name = names[h].toStdString();
        lxw_worksheet* sheet = workbook_add_worksheet(book, name.c_str());
        if (sheet == nullptr) {
            throw std::runtime_error("could not add the sheet " + name);
        }
        writeHeader(sheet, resultColumns, header);
        Widths widths(resultColumns);
        lxw_row_t row = 1;
        const Cell handle = cell(section.handle);
        for (const ScanResult* result : section.results) {
            auto known = siteCells.find(result->site.get());
            if (known == siteCells.end()) {
                known =
                    siteCells
                        .emplace(result->site.get(), std::make_pair(cell(result->site->name()),
                                                                    cell(result->site->category())))
                        .first;
            }
            const auto& [site, category] = known->second;
            const Cell& verdict = verdictCells[std::size_t(result->verdict)];
            check(worksheet_write_string(sheet, row, 0, handle.text.c_str(), nullptr), "cell");
            check(worksheet_write_string(sheet, row, 1, site.text.c_str(), nullptr), "cell");
            check(worksheet_write_string(sheet, row, 2, category.text.c_str(), nullptr), "cell");
            check(worksheet_write_string(sheet, row, 3, verdict.text.c_str(),
                                         verdictFormats[std::size_t(result->verdict)]),
                  "cell");
            const QString text = profileText(*result);
            const QUrl address(text, QUrl::StrictMode);
            const std::string shown = utf8(text);
            // Only web addresses become links, as in the HTML report.
            bool linked = false;
            if (isWebAddress(address)) {
                const QByteArray url = address.toEncoded();
                if (url.size() <= urlLimit) {
                    check(worksheet_write_url_opt(sheet, row, 4, url.constData(), link,
                                                  shown.c_str(), nullptr),
                          "link");
                    linked = true;
                }
            }
            if (!linked) {
                check(worksheet_write_string(sheet, row, 4, shown.c_str(), nullptr), "cell");
            }
            if (result->code) {
                const std::string status = std::to_string(*result->code);
                check(worksheet_write_string(sheet, row, 5, status.c_str(), nullptr), "cell");
            }
            writeText(sheet, row, 6, timestamp(result->checkedAt));
            widths.fit(1, site.width);
            widths.fit(2, category.width);
            widths.fit(3, verdict.width);
            widths.fit(4, text);
            ++row;
        }
        widths.fit(0, handle.width);
        widths.fit(6, timeWidth);
        widths.apply(sheet);
        worksheet_autofilter(sheet, 0, 0, row - 1, lxw_col_t(resultColumns.size() - 1));
    }

    check(workbook_close(book), "close");
    file.seek(0);
    QByteArray chunk;
    while (!(chunk = file.read(ReportSink::chunk)).isEmpty()) {
        out << std::string_view(chunk.constData(), std::size_t(chunk.size()));
    }
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error("could not read the workbook back: " +
                                 file.errorString().toStdString());
    }
}

}  // namespace tarnwick

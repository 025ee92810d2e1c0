#include "atomic_file.h"
#include "report.h"
#include "report_colors.h"
#include "report_sink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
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

// Characters XML cannot hold, and the controls it holds but a link's text (an attribute) would
// not keep as they are.
bool unwritable(char16_t c) {
    return c < 0x20 || c == 0xFFFE || c == 0xFFFF;
}

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An underscore that starts what reads as Excel's escape "_xHHHH_".
bool startsEscape(const QString& text, qsizetype i) {
    return text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && isHex(text[i + 2]) &&
           isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == u'_';
}

// A cell's or a link's text as the workbook holds it: a character XML cannot hold is written as
// Excel's escape "_xHHHH_", as the library writes it in cells (but not in a link's text), and an
// underscore that would start such an escape is escaped itself, so that every text reads back
// as it was typed. At most Excel's length, never cutting an escape or a surrogate pair.
std::string utf8(const QString& text) {
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](QChar c) { return unwritable(c.unicode()) || c == u'_'; });
    if (plain) {
        return text.left(cellTextLimit).toStdString();
    }
    QString held;
    held.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        QString piece =
            unwritable(c) || startsEscape(text, i)
                ? QStringLiteral("_x%1_").arg(QString::number(c, 16).toUpper(), 4, QLatin1Char('0'))
                : QString(text[i]);
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
            piece += text[++i];
        }
        if (held.size() + piece.size() > cellTextLimit) {
            break;
        }
        held += piece;
    }
    return held.toStdString();
}

// A sheet name Excel takes for the handle: the characters it forbids replaced, not starting
// or ending with an apostrophe, at most 31 characters, and unlike every name already used
// (Excel compares them without case; it keeps "History" for itself).
QString sheetName(const QString& handle, QSet<QString>& used) {
    QString base;
    for (const QChar c : handle) {
        const bool forbidden = QStringLiteral("[]:*?/\\").contains(c) || unwritable(c.unicode()) ||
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

// The library prints its failures on standard error; here they become the report's one error
// (ReportWriteError), so its lines are kept off while it works.
class QuietLibrary {
public:
    QuietLibrary() {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) {
            return;
        }
        std::fflush(stderr);
        _saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (_saved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
            ::close(_saved);
            _saved = -1;
        }
        ::close(null);
    }
    ~QuietLibrary() {
        if (_saved >= 0) {
            std::fflush(stderr);
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
        }
    }
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;

private:
    int _saved = -1;
};

// In the constant-memory mode a sheet is a file of its own from the start: the system's reason
// when it cannot be made.
lxw_worksheet* addSheet(lxw_workbook* book, const char* name) {
    errno = 0;
    lxw_worksheet* sheet = workbook_add_worksheet(book, name);
    if (sheet == nullptr) {
        throw ReportWriteError(errno != 0 ? std::strerror(errno)
                                          : std::string("could not add the sheet ") + name);
    }
    return sheet;
}

}  // namespace

void Report::writeXlsx(ReportSink& out, const std::vector<ScanResult>& results,
                       const SiteCatalog& catalog, const QString& generated,
                       const QString& scratchFolder) {
    // The library writes to a file of its own; its bytes then go on into the sink like every
    // other report's, so the target is still replaced in one piece. That file and the library's
    // own lie beside the target: a full temporary folder does not matter, and a write that is
    // killed leaves nothing there.
    const QString folder = scratchFolder.isEmpty() ? QDir::tempPath() : scratchFolder;
    ScratchFile file;
    if (const std::optional<QString> problem = file.create(folder)) {
        throw ReportWriteError(problem->toStdString());
    }
    QByteArray libraryFolder = QFile::encodeName(folder);
    const QuietLibrary quiet;

    const std::vector<Section> sections = sectionsInOrder(results, catalog);
    // Rows are written in order, as that mode needs.
    lxw_workbook_options options{};
    options.constant_memory = mayKeepOpen(sections.size() + 1) ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = libraryFolder.data();
    lxw_workbook* book = workbook_new_opt(file.path().constData(), &options);
    if (book == nullptr) {
        throw std::runtime_error("could not start the workbook");
    }
    // A workbook given up on is still closed: that is what closes its sheets' files.
    bool closed = false;
    const auto closeOnce = [&] {
        closed = true;
        errno = 0;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR) {
            throw ReportWriteError(errno != 0 ? std::strerror(errno) : lxw_strerror(error));
        }
    };
    const auto freeBook = qScopeGuard([&] {
        if (!closed) {
            workbook_close(book);
        }
    });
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

    lxw_worksheet* summary = addSheet(book, "Summary");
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
        lxw_worksheet* sheet = addSheet(book, name.c_str());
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

    closeOnce();
    std::string chunk(ReportSink::chunk, '\0');
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(file.descriptor(), chunk.data(), chunk.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ReportWriteError(std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        out << std::string_view(chunk.data(), std::size_t(got));
        at += got;
    }
}

}  // namespace tarnwick

// The export as the window runs it: the file asked of a save dialog, then written.

#include "dialogs/export_to_file.h"
#include "4-state/state_fixture.h"
#include "dialogs/file_save_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <chrono>
#include <stdexcept>

namespace tarnwick::test {
namespace {

// Noon UTC on 5 March 2025: the same local date in every time zone of less than 12 hours.
const TimePoint march5 = TimePoint(std::chrono::seconds(1'741'176'000));

// Records what the export asked for and answers as the test says, at once or later.
class ScriptedDialog : public SaveDialog {
public:
    // The request is recorded before anything else, so the counter and the last arguments are
    // right even when the call then throws. Throwing comes first, then holding the answer back,
    // then answering on the spot.
    void saveFileName(const QList<SaveTypeGroup>& groups, const QString& suggestedName,
                      Answer answer) override {
        ++calls;
        lastGroups = groups;
        lastSuggested = suggestedName;
        if (throwText) {
            throw std::runtime_error(throwText);
        }
        if (later) {
            // Nothing is answered now; the test calls the stored answer itself, as often as it
            // likes.
            pending = std::move(answer);
        } else {
            answer(path);
        }
    }

    // None stands for a dialog that was cancelled, which is also the state a new fixture starts
    // with.
    std::optional<QString> path;
    // While set, this wins over both the path and the delayed answer.
    const char* throwText = nullptr;
    bool later = false;
    Answer pending;
    int calls = 0;
    QList<SaveTypeGroup> lastGroups;
    QString lastSuggested;
};

class ExportToFileTest : public StateTest {
protected:
    // The base class is set up first, as the scanner and the state come from it.
    void SetUp() override {
        StateTest::SetUp();
        // The verdict depends on the site alone: alpha finds every handle and all other sites find
        // none, so a scan always yields both kinds of result when several sites are checked.
        scanner.autoplay = [](const QString&, const Site& site) {
            return site.id() == QStringLiteral("alpha") ? Verdict::found : Verdict::notFound;
        };
        state = makeState();
        // Clock and platform language are fixed, so file names, times and texts do not depend on
        // the machine that runs the test.
        state->setClock([] { return march5; });
        state->setPlatformLanguages([] { return QStringList{QStringLiteral("en-US")}; });
        ASSERT_TRUE(out.isValid());
    }

    // Takes several handles in one string, separated by commas, and returns when the scan is over.
    // A failed wait ends only this helper, not the test that called it.
    void scan(const QString& handles) {
        state->queue().addHandles(handles);
        state->queue().scanQueue();
        ASSERT_TRUE(waitIdle(*state));
    }

    // Fits only a dialog that answers at once, since the callback refers to a local variable.
    // Without an answer it fails the test and returns a failure, so the caller's comparison still
    // has something to work on.
    ExportOutcome run(ExportFormat format) {
        std::optional<ExportOutcome> outcome;
        exportToChosenFile(state->exports(), saveDialog, format,
                           [&](ExportOutcome answer) { outcome = std::move(answer); });
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(ExportOutcome::failure("no answer"));
    }

    static QString read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return QString::fromUtf8(file.readAll());
    }

    // Must stay declared above saveDialog, whose initial value is taken from it; members are
    // initialised in the order of declaration.
    std::shared_ptr<ScriptedDialog> dialog = std::make_shared<ScriptedDialog>();
    // What the export asks; none stands for a window without a save dialog.
    SaveDialog* saveDialog = dialog.get();
    std::unique_ptr<AppState> state;
    QTemporaryDir out;
};

TEST_F(ExportToFileTest, SuggestedNamesAndTypeGroups) {
    struct Case {
        QString handles;
        std::optional<QString> selected;
        ExportFormat format;
        QString name;
    };
    // The name takes the selected handle if there is one, otherwise the only handle in the batch,
    // otherwise the word batch. The second case has two handles and no selection, hence
    // tarnwick-batch-20250305.csv.
    const std::vector<Case> cases = {
        {"ravelin", std::nullopt, ExportFormat::json, "tarnwick-ravelin-20250305.json"},
        {"ravelin, moss", std::nullopt, ExportFormat::csv, "tarnwick-batch-20250305.csv"},
        {"ravelin, osterby, moss", QStringLiteral("osterby"), ExportFormat::html,
         "tarnwick-osterby-20250305.html"},
        // A selected handle is used even when it names no entry.
        {"ravelin", QStringLiteral("Other"), ExportFormat::csv, "tarnwick-Other-20250305.csv"},
    };
    for (const Case& c : cases) {
        // Without this, handles of the case before would remain and a single handle would be named
        // as a batch.
        state->queue().clearBatch();
        scan(c.handles);
        state->selection().selectHandle(c.selected);
        dialog->path.reset();
        // The path is empty, so the export is cancelled and writes nothing, yet the dialog has
        // already been given the name.
        EXPECT_EQ(run(c.format), ExportOutcome::cancel());
        EXPECT_EQ(dialog->lastSuggested, c.name) << c.handles;
    }

    struct Group {
        ExportFormat format;
        bool zh;
        SaveTypeGroup group;
    };
    // The batch of the last case is still there, so each run has something to export and reaches
    // the dialog. The HTML label appears in both languages, while CSV stays the same under
    // Chinese.
    for (const Group& g : {Group{ExportFormat::csv, true, {"CSV", {"csv"}}},
                           Group{ExportFormat::json, false, {"JSON", {"json"}}},
                           Group{ExportFormat::html, false, {"HTML report", {"html"}}},
                           Group{ExportFormat::html, true, {"HTML 报告", {"html"}}}}) {
        settings->setLanguage(g.zh ? QStringLiteral("zh") : QStringLiteral("en"));
        run(g.format);
        EXPECT_EQ(dialog->lastGroups, QList<SaveTypeGroup>{g.group}) << g.group.label;
    }
}

TEST_F(ExportToFileTest, NothingToExportAnswersEmptyWithoutADialog) {
    EXPECT_EQ(run(ExportFormat::csv), ExportOutcome::failure("empty"));
    // Queued entries have no results yet.
    state->queue().addHandles(QStringLiteral("a"));
    EXPECT_EQ(run(ExportFormat::json), ExportOutcome::failure("empty"));
    // Counts both attempts: neither the empty batch nor the unscanned one may ask for a file.
    EXPECT_EQ(dialog->calls, 0);
}

TEST_F(ExportToFileTest, WritesEveryHandleWhateverIsSelectedOrFiltered) {
    scan(QStringLiteral("ravelin, osterby, moss"));
    // Three settings that narrow what is seen. An export that followed the view would lose ravelin
    // and moss, which are not selected.
    state->selection().selectHandle(QStringLiteral("osterby"));
    state->selection().setResultFilter(ResultFilter::found);
    state->selection().setSiteQuery(QStringLiteral("bravo"));
    const QString path = out.filePath(QStringLiteral("report.json"));
    dialog->path = path;
    EXPECT_EQ(run(ExportFormat::json), ExportOutcome::written(path));

    const auto report = nlohmann::json::parse(read(path).toStdString());
    // Searched as plain text, so the test does not depend on where in the report a handle stands.
    // The parse before it already fails on invalid JSON.
    const std::string text = report.dump();
    for (const char* handle : {"ravelin", "osterby", "moss"}) {
        EXPECT_NE(text.find(handle), std::string::npos) << handle;
    }
    EXPECT_NE(text.find("2025-03-05T12:00:00"), std::string::npos);
}

TEST_F(ExportToFileTest, ChineseReportOnAChinesePlatform) {
    scan(QStringLiteral("ravelin"));
    settings->setLanguage(QStringLiteral("system"));
    // With the language set to "system", the platform's list decides. Further down the platform
    // stays Chinese, so the English report proves that an explicit setting wins over it.
    state->setPlatformLanguages([] { return QStringList{QStringLiteral("zh-CN")}; });
    const QString zhPath = out.filePath(QStringLiteral("zh.html"));
    dialog->path = zhPath;
    EXPECT_EQ(run(ExportFormat::html), ExportOutcome::written(zhPath));
    EXPECT_EQ(dialog->lastGroups.front().label, QStringLiteral("HTML 报告"));

    settings->setLanguage(QStringLiteral("en"));
    const QString enPath = out.filePath(QStringLiteral("en.html"));
    dialog->path = enPath;
    EXPECT_EQ(run(ExportFormat::html), ExportOutcome::written(enPath));

    const QString zh = read(zhPath);
    const QString en = read(enPath);
    EXPECT_NE(zh, en);
    // The closing quote is left out on purpose, so a longer tag that starts with zh, such as one
    // with a region, matches too.
    EXPECT_TRUE(zh.contains(QStringLiteral("lang=\"zh")));
    EXPECT_TRUE(en.contains(QStringLiteral("lang=\"en")));
}

TEST_F(ExportToFileTest, ARelativePathIsWrittenUnderTheCurrentDirectory) {
    scan(QStringLiteral("ravelin"));
    // The current directory belongs to the whole process. It is put back right after the run and
    // before any assertion that could leave the test early.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(out.path()));
    dialog->path = QStringLiteral("sub/../report.csv");
    // The path goes through "sub/..", which the system may resolve only if the folder exists.
    QDir(out.path()).mkdir(QStringLiteral("sub"));
    const ExportOutcome outcome = run(ExportFormat::csv);
    QDir::setCurrent(previous);

    ASSERT_TRUE(outcome.path.has_value()) << outcome.error.value_or("");
    EXPECT_TRUE(QFileInfo(*outcome.path).isAbsolute());
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link and the answer may still contain "sub/..". A missing file would give an empty path on
    // both sides; the read below catches that.
    EXPECT_EQ(QFileInfo(*outcome.path).canonicalFilePath(),
              QFileInfo(out.filePath("report.csv")).canonicalFilePath());
    EXPECT_TRUE(read(out.filePath("report.csv")).contains(QStringLiteral("ravelin")));
}

TEST_F(ExportToFileTest, AnExistingFileIsReplacedWhole) {
    scan(QStringLiteral("ravelin"));
    const QString path = out.filePath(QStringLiteral("report.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than the report, so writing over the start without shortening the file would
        // leave a tail of z. This works only while nothing in the exported report contains that
        // letter. The enclosing block closes the file before the export.
        old.write(QByteArray(100000, 'z'));
    }
    dialog->path = path;
    EXPECT_EQ(run(ExportFormat::csv), ExportOutcome::written(path));
    const QString text = read(path);
    EXPECT_FALSE(text.contains(QLatin1Char('z')));
    EXPECT_TRUE(text.contains(QStringLiteral("ravelin")));
}

TEST_F(ExportToFileTest, FailuresBecomeOutcomes) {
    scan(QStringLiteral("ravelin"));

    dialog->path = out.filePath(QStringLiteral("missing/dir/report.csv"));
    const ExportOutcome unwritable = run(ExportFormat::csv);
    EXPECT_FALSE(unwritable.path.has_value());
    EXPECT_FALSE(unwritable.cancelled);
    ASSERT_TRUE(unwritable.error.has_value());
    EXPECT_FALSE(unwritable.error->isEmpty());
    // The export must not create missing folders on its way to a failure.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("missing"))));

    dialog->throwText = "the panel could not open";
    // The exception must not escape the export; its text becomes the error of the outcome.
    EXPECT_EQ(run(ExportFormat::csv), ExportOutcome::failure("the panel could not open"));

    saveDialog = nullptr;
    const ExportOutcome noDialog = run(ExportFormat::csv);
    EXPECT_TRUE(noDialog.error.has_value());
}

TEST_F(ExportToFileTest, ResultsThatArriveWhileTheDialogIsOpenAreLeftOut) {
    scan(QStringLiteral("ravelin"));
    dialog->later = true;
    std::optional<ExportOutcome> outcome;
    // Called directly and not through run, which expects its answer at once.
    exportToChosenFile(state->exports(), saveDialog, ExportFormat::csv,
                       [&](ExportOutcome answer) { outcome = answer; });
    EXPECT_FALSE(outcome.has_value());

    // A new handle is scanned while the dialog waits.
    scan(QStringLiteral("latecomer"));
    const QString path = out.filePath(QStringLiteral("report.csv"));
    // The person chooses the file only now, but the content was settled when the dialog was asked
    // for, so the second scan must not show up in it.
    dialog->pending(path);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, ExportOutcome::written(path));
    const QString text = read(path);
    EXPECT_TRUE(text.contains(QStringLiteral("ravelin")));
    EXPECT_FALSE(text.contains(QStringLiteral("latecomer")));
    // A second answer from the dialog is ignored.
    outcome.reset();
    // An empty answer would normally count as cancelled, so a callback that ran again would fill
    // the outcome and be noticed.
    dialog->pending(std::nullopt);
    EXPECT_FALSE(outcome.has_value());
}

}  // namespace
}  // namespace tarnwick::test

/*
 * Checks what the detail pane shows for a selected result by driving a real pane through the
 * application state. The first two tests check the formatting of durations and times on their own;
 * the rest share a fixture in which a state listener refreshes the pane. A test calls build(),
 * then scan(), then select(), and reads back the labels, text fields and buttons found among the
 * pane's children. Answers come from the catalog, so another catalog has to be set before build()
 * and before answer() is called. Most of these tests also save screenshots, in English, Chinese or
 * both.
 */
#include "results_fixture.h"
#include "screenshot.h"
#include "support/texts_in.h"

#include "app_localizations.h"
#include "controls/push_button.h"
#include "controls/status_dot.h"
#include "controls/transient_line.h"
#include "screens/detail/detail_pane.h"
#include "screens/detail/detail_parts.h"
#include "verdicts.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QTextEdit>
#include <QTextLayout>
#include <QUrl>

namespace tarnwick::test {
namespace {

using std::chrono::microseconds;

// Milliseconds are cut, not rounded, so a value just under a second never reads as 1000 ms. Tenths
// of seconds are rounded, and long times stay in seconds instead of turning into minutes.
TEST(Elapsed, MillisecondsBelowASecondThenTenthsOfSeconds) {
    struct Case {
        std::int64_t micros;
        const char* en;
        const char* zh;
    };
    // 999'900 µs is 999.9 ms and gives 999 ms. The pair 1'049'999 and 1'050'000 lies on both sides
    // of a rounding step: 1.0 s below it, 1.1 s on it.
    const std::vector<Case> cases = {
        {999'900, "999 ms", "999 毫秒"},   {1'000'000, "1.0 s", "1.0 秒"},
        {12'345'000, "12.3 s", "12.3 秒"}, {0, "0 ms", "0 毫秒"},
        {999, "0 ms", "0 毫秒"},           {1'050'000, "1.1 s", "1.1 秒"},
        {1'049'999, "1.0 s", "1.0 秒"},    {125'000'000, "125.0 s", "125.0 秒"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.micros);
        EXPECT_EQ(test::inLanguage("en", [&] { return _elapsed(microseconds(item.micros)); }),
                  QString::fromUtf8(item.en));
        EXPECT_EQ(test::inLanguage("zh", [&] { return _elapsed(microseconds(item.micros)); }),
                  QString::fromUtf8(item.zh));
    }
}

TEST(CheckTime, TheLocalesDateWithAbbreviatedMonthAndA24HourTime) {
    // A QDateTime made without a zone is in local time, so the expected text holds in whatever
    // zone the test runs. The 5 and the 9 check the padding to two digits, and the added 123 µs
    // must leave no trace in the text.
    const QDateTime local(QDate(2025, 12, 14), QTime(13, 5, 9));
    const TimePoint at{microseconds(local.toMSecsSinceEpoch() * 1000 + 123)};
    EXPECT_EQ(test::inLanguage("en", [&] { return _checkTime(at); }),
              QStringLiteral("Dec 14, 2025 13:05:09"));
    EXPECT_EQ(test::inLanguage("zh", [&] { return _checkTime(at); }),
              QStringLiteral("2025年12月14日 13:05:09"));
}

class DetailPaneTest : public WindowStateTest {
protected:
    // The first list holds the sites that scans answer for, the second the manual ones. The
    // category "dev" has a Chinese name and "social" has none, which the language checks rely on.
    void SetUp() override {
        WindowStateTest::SetUp();
        catalog = catalogOf({{"zeta", "Zeta Code", "dev"}, {"kilo", "kilo", "social"}},
                            {{"mast", "Mastodon", "social"}});
    }

    // The pane was built on a reference to the state, so it has to go first.
    void TearDown() override {
        pane.reset();
        state.reset();
    }

    void build() {
        state = makeState();
        pane = std::make_unique<DetailPane>(*state);
        // The opener only records the address and reports success, so a click on the profile
        // button starts no browser and the test can compare what was asked for.
        pane->setOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        // This links the two halves of the fixture: a change that the state reports to its
        // listeners reaches the pane here. The listener uses the pane, so it is added once the
        // pane exists.
        state->addListener([this](const StateChange&) { pane->refresh(); });
        pane->resize(DetailPane::paneWidth, 720);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }

    // A finished scan of "ravelin": a result for each of the given answers, then the manual rows.
    void scan(const std::vector<ScanResult>& answers) {
        // The handle has to be in the queue before the scan starts, and the answers have to arrive
        // before the scan is finished.
        state->queue().addHandles(QStringLiteral("ravelin"));
        const auto stream = startScan(*state);
        ASSERT_NE(stream, nullptr);
        // An empty list is fine: the loop does nothing and the batch is left with its manual row.
        for (const ScanResult& answer : answers) {
            stream->onResult(answer);
        }
        ASSERT_TRUE(finish(*state, *stream));
    }

    ScanResult answer(const QString& id, Verdict verdict) const {
        for (const SitePtr& site : catalog.sites) {
            if (site->id() == id) {
                ScanResult result = resultOn(QStringLiteral("ravelin"), site, verdict);
                // 240'600 µs is shown as 240 ms, since the part below a millisecond is cut. The
                // result is returned by value, so a test can change its code, rule or time before
                // passing it to scan().
                result.elapsed = microseconds(240'600);
                return result;
            }
        }
        // ASSERT macros need a function that returns void, so a helper with a result reports the
        // failure this way and returns an empty value.
        ADD_FAILURE() << "no site " << id.toStdString();
        return {};
    }

    // Selects the kept result on this site.
    void select(const QString& id) {
        // scan() queues a single handle, so the front of the batch is the one that was scanned.
        for (const ScanResult& result : state->queue().batch().front().results) {
            if (result.site->id() == id) {
                state->selection().selectResult(result);
                return;
            }
        }
        ADD_FAILURE() << "no result on " << id.toStdString();
    }

    // The value lines shown now, as "label: value".
    QStringList metaLines() const {
        QStringList lines;
        for (QLabel* value : pane->findChildren<QLabel*>()) {
            // A value label carries its caption as its accessible description, which sets it apart
            // from the other labels. Lines that the current result doesn't use are hidden and are
            // left out here.
            if (!value->accessibleDescription().isEmpty() && value->isVisibleTo(pane.get())) {
                lines << value->accessibleDescription() + QStringLiteral(": ") + value->text();
            }
        }
        return lines;
    }

    // Label texts come first and text fields after them, so the order is not that of the screen.
    // Tests should ask whether a text is contained, not where it stands.
    QStringList visibleTexts() const {
        QStringList texts;
        for (QLabel* label : pane->findChildren<QLabel*>()) {
            if (label->isVisibleTo(pane.get()) && !label->text().isEmpty()) {
                texts << label->text();
            }
        }
        for (QTextEdit* text : pane->findChildren<QTextEdit*>()) {
            if (text->isVisibleTo(pane.get())) {
                texts << text->toPlainText();
            }
        }
        return texts;
    }

    // Lets the pane settle its layout first, as the event loop does before it paints.
    void shot(const QString& name) {
        QApplication::processEvents();
        test::saveScreenshot(*pane, name);
    }

    // The verdict's dot (StatusDot has no meta-object of its own to find it by).
    StatusDot* dot() const {
        for (QWidget* widget : pane->findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<StatusDot*>(widget)) {
                return found;
            }
        }
        ADD_FAILURE() << "no status dot";
        return nullptr;
    }

    // Finds a button by its caption in the current language, so a lookup after a language change
    // needs the translated caption. A missing button gives null without a failure, and the caller
    // has to check for it.
    PushButton* button(const QString& label) const {
        for (PushButton* candidate : pane->findChildren<PushButton*>()) {
            if (candidate->label() == label) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Declared before the pane, so that it is also destroyed after it.
    std::unique_ptr<AppState> state;
    std::unique_ptr<DetailPane> pane;
    // The addresses passed to the opener, in the order of the clicks.
    QStringList opened;
};

TEST_F(DetailPaneTest, WithoutASelectionItInvitesToSelectARow) {
    build();
    EXPECT_FALSE(pane->showsDetails());
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("Check details")));
    shot(QStringLiteral("pane-empty-en"));
    // The pane is not built again, so the checks below also show that an open pane takes on a new
    // language.
    language("zh");
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("检查详情")));
    EXPECT_TRUE(
        visibleTexts().contains(QStringLiteral("选择一行，查看请求结果、资料链接和直白说明。")));
    shot(QStringLiteral("pane-empty-zh"));
}

TEST_F(DetailPaneTest, AFoundResultShowsTheRequestAndTheRule) {
    build();
    scan({answer("zeta", Verdict::found)});
    select(QStringLiteral("zeta"));
    ASSERT_TRUE(pane->showsDetails());
    const ScanResult& result = *state->selection().selectedResult();
    // The expected time goes through the same formatter as the pane, because the format itself has
    // its own test above.
    const QString checked = _checkTime(result.checkedAt);
    EXPECT_EQ(metaLines(), (QStringList{"HTTP status: 200", "Time: 240 ms", "Checked: " + checked,
                                        "Handle: @ravelin"}));
    const QStringList texts = visibleTexts();
    for (const char* expected : {"FOUND", "DEVELOPER", "Zeta Code", "@ravelin", "REQUEST",
                                 "DETECTION", "PROFILE URL", "https://zeta.example/ravelin"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_TRUE(texts.contains(ruleLabel(DetectionRule::claimedStatus)));
    EXPECT_TRUE(texts.contains(verdictNote(Verdict::found)));
    EXPECT_FALSE(dot()->hollow());
    shot(QStringLiteral("pane-found-en"));

    ASSERT_NE(button(QStringLiteral("Open profile")), nullptr);
    button(QStringLiteral("Open profile"))->click();
    // Comparing the whole list also proves that one click opens the address once.
    EXPECT_EQ(opened, QStringList{"https://zeta.example/ravelin"});

    language("zh");
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("开发者")));
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("请求")));
    EXPECT_EQ(metaLines().first(), QStringLiteral("HTTP 状态: 200"));
    shot(QStringLiteral("pane-found-zh"));
}

TEST_F(DetailPaneTest, AManualRowShowsOnlyWhenItWasAddedAndTheHandle) {
    build();
    scan({});
    select(QStringLiteral("mast"));
    ASSERT_TRUE(pane->showsDetails());
    // A manual row keeps the time it was added in the same field that holds the check time of a
    // scanned result; only the caption differs.
    const QString added = _checkTime(state->selection().selectedResult()->checkedAt);
    EXPECT_EQ(metaLines(), (QStringList{"Added: " + added, "Handle: @ravelin"}));
    const QStringList texts = visibleTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("MANUAL CHECK")));
    EXPECT_FALSE(texts.contains(QStringLiteral("REQUEST")));
    EXPECT_TRUE(texts.contains(QStringLiteral("https://mast.example/ravelin")));
    shot(QStringLiteral("pane-manual-en"));
    language("zh");
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("手动检查")));
    // A category without a Chinese name shows its English name, in upper case.
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("SOCIAL")));
    shot(QStringLiteral("pane-manual-zh"));
}

TEST_F(DetailPaneTest, SkippedAndFailedResultsHaveNoStatusCode) {
    ScanResult skipped = answer("kilo", Verdict::skipped);
    // Without a code the status line stays and shows a dash, so the pane still has four lines.
    skipped.code.reset();
    skipped.rule = DetectionRule::invalidUsername;
    // Exactly one second is the smallest time shown in seconds, hence "1.0 s" below.
    skipped.elapsed = microseconds(1'000'000);
    ScanResult failed = answer("zeta", Verdict::failed);
    failed.code.reset();
    failed.rule = DetectionRule::networkProblem;
    failed.detail = QStringLiteral("Could not resolve host: zeta.example");
    build();
    scan({skipped, failed});

    select(QStringLiteral("kilo"));
    EXPECT_TRUE(dot()->hollow());
    QStringList lines = metaLines();
    // Stops the test here on a wrong count, since the next lines index into the list.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("HTTP status: —"));
    EXPECT_EQ(lines[1], QStringLiteral("Time: 1.0 s"));
    // The error text belongs to the result on zeta: it must be absent while kilo is selected and
    // appear once zeta is.
    EXPECT_FALSE(visibleTexts().contains(*failed.detail));
    shot(QStringLiteral("pane-skipped-en"));

    select(QStringLiteral("zeta"));
    EXPECT_FALSE(dot()->hollow());
    EXPECT_EQ(metaLines().first(), QStringLiteral("HTTP status: —"));
    EXPECT_TRUE(visibleTexts().contains(*failed.detail));
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("NO ANSWER")));
    shot(QStringLiteral("pane-failed-en"));
}

// Where a label's first line has its baseline, in the pane: Qt draws that line at the top of
// the label's contents, as high as the tallest font it uses (the fallback font of a Chinese
// character stands taller than the Latin one).
int baseline(const QLabel* label, const QWidget* pane) {
    // Uses the label's own text, font, wrapping and width, so the first line breaks where the
    // label breaks it and contains the same characters, which decide its ascent.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(label->contentsRect().width());
    layout.endLayout();
    // Both labels are mapped into the pane, so their heights can be compared although they have
    // different parents or tops. With contents starting at 100 and an ascent of 11.6, the baseline
    // is 112.
    return label->mapTo(pane, label->contentsRect().topLeft()).y() + qRound(line.ascent());
}

TEST_F(DetailPaneTest, EachValueSitsOnTheBaselineOfItsCaption) {
    build();
    scan({answer("zeta", Verdict::found)});
    struct Case {
        const char* site;
        const char* language;
        int lines;
    };
    const Case cases[] = {
        {"zeta", "en", 4}, {"zeta", "zh", 4}, {"mast", "en", 2}, {"mast", "zh", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " " + c.language);
        language(c.language);
        select(QString::fromUtf8(c.site));
        // Lets the layout place the lines for the new selection before any position is read.
        QApplication::processEvents();
        int lines = 0;
        for (DetailLine* meta : pane->findChildren<DetailLine*>()) {
            if (!meta->isVisibleTo(pane.get())) {
                continue;
            }
            QLabel* caption = nullptr;
            QLabel* value = nullptr;
            // In a line, the label without an accessible description is the caption and the one
            // with it is the value.
            for (QLabel* label : meta->findChildren<QLabel*>()) {
                (label->accessibleDescription().isEmpty() ? caption : value) = label;
            }
            ASSERT_NE(caption, nullptr);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(baseline(caption, pane.get()), baseline(value, pane.get()))
                << caption->text().toStdString() << " / " << value->text().toStdString();
            ++lines;
        }
        // Without this count the test would pass on a pane that shows no lines at all. A scanned
        // result has four, a manual row two.
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(DetailPaneTest, ALongOneWordSiteNameIsCutAndTheButtonsKeepTheirPlace) {
    // A single word offers no place to wrap, so the pane can't make room by breaking the name.
    const QString longName = QStringLiteral("Supercalifragilisticexpialidoc");
    ASSERT_EQ(longName.size(), 30);
    catalog = catalogOf({{"zeta", "Zeta", "dev"}, {"long", longName, "dev"}});
    build();
    scan({answer("zeta", Verdict::found), answer("long", Verdict::found)});
    for (const bool zh : {false, true}) {
        SCOPED_TRACE(zh ? "zh" : "en");
        language(zh ? "zh" : "en");
        const PaneTexts texts;
        // Where the two buttons are in the pane, and whether their captions fit.
        const auto buttonsFor = [&](const QString& id) {
            select(id);
            QApplication::processEvents();
            QList<QRect> places;
            for (PushButton* b : {button(texts.openProfile()), button(texts.copy())}) {
                if (b == nullptr) {
                    ADD_FAILURE() << "no button";
                    return places;
                }
                // A button narrower than its size hint would cut its caption.
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->label().toStdString();
                places << QRect(b->mapTo(pane.get(), QPoint(0, 0)), b->size());
            }
            return places;
        };
        const QList<QRect> plain = buttonsFor(QStringLiteral("zeta"));
        const QList<QRect> cut = buttonsFor(QStringLiteral("long"));
        EXPECT_EQ(cut, plain);
        // Two lists that were both cut short by a missing button could still be equal, and the
        // next line needs the second entry, the copy button.
        ASSERT_EQ(cut.size(), 2);
        EXPECT_TRUE(pane->rect().contains(cut[1])) << cut[1].right();
        QLabel* name = nullptr;
        for (QLabel* candidate : pane->findChildren<QLabel*>()) {
            // The label keeps the whole name as its text even when there is too little room to
            // show it, so it can be found by the full name.
            if (candidate->text() == longName) {
                name = candidate;
            }
        }
        ASSERT_NE(name, nullptr);
        // QRect::right() is the last column inside the rectangle, so one is added to get the edge.
        // A button at 200 with a width of 60 has right() 259, and a name ending at 260 is flush
        // with it.
        EXPECT_LE(name->mapTo(pane.get(), QPoint(name->width(), 0)).x(), cut[1].right() + 1);
        shot(QStringLiteral("pane-long-name-") + (zh ? "zh" : "en"));
    }
}

TEST_F(DetailPaneTest, ASelectedResultStaysWhileAFilterHidesIt) {
    build();
    scan({answer("zeta", Verdict::found), answer("kilo", Verdict::notFound)});
    select(QStringLiteral("kilo"));
    // The selected result is notFound, so this filter takes its row out of the list while the pane
    // must go on showing it.
    state->selection().setResultFilter(ResultFilter::found);
    EXPECT_TRUE(pane->showsDetails());
    EXPECT_TRUE(visibleTexts().contains(QStringLiteral("kilo")));
    // A new handle selection clears it.
    state->selection().selectHandle(QStringLiteral("ravelin"));
    EXPECT_FALSE(pane->showsDetails());
}

TEST_F(DetailPaneTest, CopyPutsTheAddressOnTheClipboardAndSaysSoEveryTime) {
    build();
    scan({answer("zeta", Verdict::found)});
    select(QStringLiteral("zeta"));
    PushButton* copy = button(QStringLiteral("Copy"));
    ASSERT_NE(copy, nullptr);
    // A known text on the clipboard makes sure that the check after the click can't pass on
    // something left there earlier.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // Looks the message up again on each call and gives null when there is none, so no pointer is
    // kept across the presses and waits.
    const auto message = [this]() -> TransientLine* {
        for (QLabel* label :
             pane->window()->findChildren<QLabel*>(QStringLiteral("transientLine"))) {
            if (auto* line = dynamic_cast<TransientLine*>(label)) {
                return line;
            }
        }
        return nullptr;
    };
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://zeta.example/ravelin"));
    ASSERT_NE(message(), nullptr);
    EXPECT_TRUE(message()->isVisible());
    EXPECT_EQ(message()->text(), QStringLiteral("Copied to the clipboard."));
    shot(QStringLiteral("pane-copied-en"));

    // Pressed again before it went: it shows for the full time again from the second press.
    QTest::qWait(DetailPane::copiedMs * 3 / 4);
    copy->click();
    // This ends 5/4 of the time after the first press but only half after the second. If copiedMs
    // were 2000, the presses would be at 0 and 1500 and the check at 2500: past the first end at
    // 2000, before the second at 3500.
    QTest::qWait(DetailPane::copiedMs / 2);
    EXPECT_TRUE(message()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !message()->isVisible(); }, DetailPane::copiedMs));

    // And after it went, once more.
    copy->click();
    EXPECT_TRUE(message()->isVisible());
}

TEST_F(DetailPaneTest, AssistiveTechnologyReadsTheValueLinesAndTheButtons) {
    build();
    scan({answer("zeta", Verdict::found)});
    select(QStringLiteral("zeta"));
    QLabel* status = nullptr;
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        if (label->accessibleDescription() == QStringLiteral("HTTP status")) {
            status = label;
        }
    }
    ASSERT_NE(status, nullptr);
    QAccessibleInterface* value = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->role(), QAccessible::StaticText);
    // The value is the name and the caption the description, so a screen reader can give both for
    // one label.
    EXPECT_EQ(value->text(QAccessible::Name), QStringLiteral("200"));
    EXPECT_EQ(value->text(QAccessible::Description), QStringLiteral("HTTP status"));

    // The address field is named by its caption; its text is the address itself.
    QTextEdit* address = nullptr;
    for (QTextEdit* field : pane->findChildren<QTextEdit*>()) {
        if (field->isVisible() && field->accessibleName() == QStringLiteral("Profile URL")) {
            address = field;
        }
    }
    ASSERT_NE(address, nullptr);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(address);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->textInterface(), nullptr);
    // The name is taken by the caption, so the address has to be readable through the text
    // interface, from the first character to the last.
    EXPECT_EQ(field->textInterface()->text(0, field->textInterface()->characterCount()),
              address->toPlainText());
    EXPECT_TRUE(address->toPlainText().contains(QStringLiteral("zeta")));

    for (const QString& name : {QStringLiteral("Open profile"), QStringLiteral("Copy")}) {
        QAccessibleInterface* press = QAccessible::queryAccessibleInterface(button(name));
        ASSERT_NE(press, nullptr);
        EXPECT_EQ(press->role(), QAccessible::Button);
        EXPECT_EQ(press->text(QAccessible::Name), name);
    }
}

}  // namespace
}  // namespace tarnwick::test

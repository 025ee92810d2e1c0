/*
 * Walks the main window, its dialogs and the export labels through one long scenario under a
 * translator that wraps known texts in marks, and fails at the end with a list of those that came
 * out bare. At each stop the scenario brings up a state, and a check gathers the visible texts,
 * leaves out what counts as data and adds the remainder to a list the fixture keeps. The steps
 * share one application state, so a step has to undo what the next must not see.
 */
#include "pseudo_translation.h"
#include "shell_fixture.h"

#include "dialogs/panel_dialog.h"
#include "dialogs/update_dialog.h"
#include "export.h"
#include "screens/rail/batch_rail.h"
#include "screens/results/results_model.h"
#include "screens/settings/choice_row.h"
#include "screens/settings/settings_dialog.h"
#include "screens/settings/settings_network.h"
#include "screens/shell/top_bar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTextEdit>

namespace tarnwick::test {
namespace {

// Every text a person can see or hear in a window: labels, buttons, tool tips, place holders,
// list items, titles, what the accessibility tree names, and the table's cells and headers.
QStringList shownTexts(QWidget* root) {
    QStringList texts = namesOf(visibleNodes(root));
    texts << root->windowTitle();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets << root;
    // Visibility is judged relative to root, so a widget on a hidden page is left out, while root
    // itself passes whatever its own state.
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(root) && widget != root) {
            continue;
        }
        texts << widget->toolTip() << widget->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            texts << field->placeholderText();
        } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
            texts << edit->toPlainText();
        } else if (auto* menu = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < menu->count(); ++i) {
                texts << menu->itemText(i);
            }
        } else if (auto* table = qobject_cast<QTableView*>(widget)) {
            // Cells are read through the model's display role, so rows scrolled out of view are
            // checked too.
            const QAbstractItemModel* model = table->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                texts << model->headerData(column, Qt::Horizontal).toString();
                for (int row = 0; row < model->rowCount(); ++row) {
                    texts << model->index(row, column).data().toString();
                }
            }
        }
    }
    // An empty QString compares equal to a null one, so both kinds go.
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// Holds the translator, the known data and the escaped texts for the whole scenario. openPseudo
// has to run before the first check, since it installs the translator and builds the window.
class PseudoTranslationTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Data, not words of the program: what the catalogue, the handles and the settings hold
        // (a category no entry declares shows as its id), and the languages' own names.
        for (const SitePtr& site : catalog.sites) {
            data << site->name() << site->id() << site->category();
        }
        for (const SiteCategory& category : catalog.categories) {
            data << category.name;
            for (const auto& [language, name] : category.names) {
                data << name;
            }
        }
        for (const ExcludedSite& site : catalog.excluded) {
            data << site.name << site.category;
            for (const auto& [language, reason] : site.reason) {
                data << reason;
            }
            if (site.url) {
                data << QUrl(QString(*site.url).replace(QStringLiteral("{}"), QStringLiteral("x")))
                            .host();
            }
        }
        for (const InterfaceLanguageRow& language : interfaceLanguages) {
            data << QString::fromUtf8(language.nativeName);
        }
        // The handles the scenario scans. Another handle shown on its own would be reported as
        // escaped unless it is added here.
        data << QStringLiteral("ravelin") << QStringLiteral("osterby")
             << settings->privacyPolicyUrl() << settings->feedbackEmail();
    }

    void TearDown() override {
        // The translator acts on the whole application, so it must not outlive the test. Removing
        // one that was never installed does nothing, which covers a test that stopped early.
        QCoreApplication::removeTranslator(&pseudo);
        ShellTest::TearDown();
    }

    // The main window over a state whose scans the test plays, under the pseudo-translation.
    void openPseudo(bool accepted) {
        settings->setAcceptedUse(accepted);
        settings->setLanguage(QStringLiteral("en"));
        appState = std::make_unique<AppState>(catalog, *settings, nullptr, scanner.function());
        // After the state's own translation, so that it is asked first.
        ASSERT_TRUE(pseudo.valid());
        // Qt takes the first translator's answer that is not null, so a message missing from the
        // Linguist file falls through to the next translator and shows without marks. The window
        // is built afterwards, so texts fetched once in a constructor are wrapped as well.
        QCoreApplication::installTranslator(&pseudo);
        window = std::make_unique<MainWindow>();
        window->resize(1300, 820);
        shell = new Shell(*appState, window.get());
        window->setCentralWidget(shell);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        redrawn();
    }

    // Catches what escapes() cannot, because that one removes the values one after another. With
    // the values "alpha" and "alphabet" in that order, "Alphabet" is cut to "bet", whose letters
    // look like an escaped text; comparing the whole trimmed text recognises it.
    bool isData(const QString& text) const {
        const QString trimmed = text.trimmed();
        for (const QString& value : data) {
            if (!value.isEmpty() && trimmed.compare(value, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        // Addresses and places are the sites' and the system's.
        return trimmed.contains(QStringLiteral("://")) || trimmed.startsWith(QLatin1Char('/')) ||
               trimmed.contains(QStringLiteral("localhost")) ||
               trimmed.contains(QStringLiteral("127.0.0.1"));
    }

    // Checks every text of the window (or of a dialog) and keeps what escaped, by screen.
    void check(const QString& screen, QWidget* root) {
        QCoreApplication::processEvents();
        saveScreenshot(*root, QStringLiteral("pseudo-") + screen);
        const QStringList texts = shownTexts(root);
        EXPECT_FALSE(texts.isEmpty()) << screen.toStdString();
        int wrapped = 0;
        for (const QString& text : texts) {
            // "⟦Found⟧ 3" has only a digit outside the marks and counts as wrapped, while "⟦Found⟧
            // sites" is kept as escaped. A bare number falls in neither group.
            if (escapes(text, data) && !isData(text)) {
                escaped << screen + QStringLiteral(": ") + text;
            } else if (text.contains(pseudoOpen)) {
                ++wrapped;
            }
        }
        // The screen was drawn under the pseudo-translation at all.
        EXPECT_GT(wrapped, 0) << screen.toStdString();
    }

    // Finds a visible widget of the type anywhere in the application, or null, so callers can wait
    // for a dialog to open as well as to close. With several visible ones the choice is arbitrary,
    // so one at a time should be up.
    template <class T>
    T* shown() {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }

    // Only contexts, sources and comments are taken from the file, so its Chinese translations
    // play no part.
    PseudoTranslation pseudo{QStringLiteral(TARNWICK_SOURCE_DIR "/translations/tarnwick_zh_CN.ts")};
    QStringList data;
    // Lines of the form "screen: text", judged once at the end so that a single run reports them
    // all.
    QStringList escaped;
};

TEST_F(PseudoTranslationTest, EveryTextOfEveryScreenGoesThroughTheTranslation) {
    openPseudo(/*accepted=*/false);
    ASSERT_TRUE(shell->showsConsentGate());
    check(QStringLiteral("consent"), window.get());
    settings->setAcceptedUse(true);
    redrawn();
    ASSERT_FALSE(shell->showsConsentGate());
    check(QStringLiteral("empty"), window.get());

    // The history tab without records.
    auto* rail = shell->findChild<BatchRail*>();
    ASSERT_NE(rail, nullptr);
    rail->selectTab(RailTab::history);
    redrawn();
    check(QStringLiteral("history-empty"), window.get());
    rail->selectTab(RailTab::batch);

    // A scan under way: the running line, the progress, Stop.
    appState->queue().addHandles(QStringLiteral("ravelin, osterby"));
    redrawn();
    check(QStringLiteral("queued"), window.get());
    // No autoplay is set yet, so the scan stays open for the check until stop() ends it.
    appState->queue().scanQueue();
    redrawn();
    check(QStringLiteral("scanning"), window.get());
    ASSERT_NE(scanner.last(), nullptr);
    appState->queue().stop();
    ASSERT_TRUE(waitIdle(*appState));

    // Results of every verdict, a selected result in the pane, the issues in the bottom bar.
    const Verdict verdicts[] = {Verdict::found, Verdict::blocked, Verdict::unclear, Verdict::failed,
                                Verdict::notFound};
    // Verdicts go round by the site's place in the catalogue: sites 0 and 5 are found, 1 and 6
    // blocked. The function refers to locals of this test, so no scan may ask it after the test
    // returns.
    scanner.autoplay = [&](const QString&, const Site& site) {
        for (std::size_t i = 0; i < catalog.sites.size(); ++i) {
            if (catalog.sites[i].get() == &site) {
                return verdicts[i % std::size(verdicts)];
            }
        }
        return Verdict::notFound;
    };
    appState->queue().clearBatch();
    appState->queue().addHandles(QStringLiteral("ravelin, osterby"));
    appState->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*appState));
    redrawn();
    check(QStringLiteral("results-all"), window.get());
    appState->selection().selectHandle(QStringLiteral("ravelin"));
    redrawn();
    // The loop refers to the batch's own results, so nothing inside it may change the batch; the
    // queue is idle by now.
    for (const ScanResult& result : appState->queue().batch().front().results) {
        appState->selection().selectResult(result);
        redrawn();
        check(QStringLiteral("detail-") + verdictName(result.verdict), window.get());
    }
    appState->selection().setSiteQuery(QStringLiteral("nothing matches this"));
    redrawn();
    check(QStringLiteral("no-matches"), window.get());
    appState->selection().setSiteQuery(QString());
    rail->selectTab(RailTab::history);
    redrawn();
    check(QStringLiteral("history"), window.get());
    rail->selectTab(RailTab::batch);
    redrawn();

    // The notice about skipped entries.
    auto* field = shell->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("bad/name"));
    shell->findChild<TopBar*>()->submit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown<PanelDialog>() != nullptr; }, 2000));
    check(QStringLiteral("skipped-entries"), window.get());
    shown<PanelDialog>()->finish(QVariant());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown<PanelDialog>() == nullptr; }, 2000));

    // Every settings page.
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown<SettingsDialog>() != nullptr; }, 2000));
    SettingsDialog* dialog = shown<SettingsDialog>();
    for (const SettingsTab tab :
         {SettingsTab::general, SettingsTab::network, SettingsTab::sites, SettingsTab::about}) {
        dialog->showTab(tab);
        check(QStringLiteral("settings-") + QString::number(int(tab)), dialog);
    }
    // The manual proxy's fields, the address's problem and where the password is kept.
    dialog->showTab(SettingsTab::network);
    // Hidden widgets are skipped by the check, so the choice has to be pressed before its fields
    // can be read. Pressing the system choice afterwards puts the setting back.
    dialog->networkPage()->choiceRow(ProxyChoice::manual)->press();
    check(QStringLiteral("settings-network-manual"), dialog);
    dialog->networkPage()->choiceRow(ProxyChoice::system)->press();
    dialog->reject();

    // The save dialog's name for each format.
    for (const ExportFormat format : allExportFormats) {
        // The label is tested directly, without a widget and without the data list, so even a bare
        // format name in it counts as escaped.
        const QString label = exportTypeGroup(format).label;
        if (escapes(label)) {
            escaped << QStringLiteral("export: ") + label;
        }
    }

    // The update framework's answers.
    DialogUpdatePresenter updates;
    using Kind = UpdateCheckResult::Kind;
    for (const UpdateCheckResult& result :
         {UpdateCheckResult{Kind::updateAvailable, "1.2.0", 3, "https://example.org/get", {}},
          UpdateCheckResult{Kind::upToDate, "1.1.0", 2, {}, {}},
          UpdateCheckResult{Kind::failed, {}, 0, {}, "no route"}}) {
        updates.show(result);
        // The box is read while it is still open, so show() must return without waiting for an
        // answer.
        auto* box = shown<QMessageBox>();
        ASSERT_NE(box, nullptr);
        check(QStringLiteral("update-") + QString::number(int(result.kind)), box);
    }

    EXPECT_TRUE(escaped.isEmpty()) << "texts that escape the translation:\n"
                                   << escaped.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace tarnwick::test

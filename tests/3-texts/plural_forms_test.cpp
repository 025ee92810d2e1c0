/*
 * Checks that plural texts take the right form for a count, in two ways. The first test parses the
 * Russian Linguist source file and compares each of its plural forms with what the loaded
 * translation returns, so the file and the compiled catalogue cannot drift apart. The second
 * compares finished sentences in English, Chinese and Russian with fixed strings, going through
 * ShellTexts as a caller would.
 */
#include "app_localizations.h"

#include "support/qt_print.h"
#include "support/texts_in.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <functional>

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick {
namespace {

// A plural message of a Linguist file: where it is, and its forms as the file writes them.
struct PluralMessage {
    // Kept as UTF-8 bytes because QCoreApplication::translate looks a message up by char pointers.
    QByteArray context;
    QByteArray source;
    QByteArray comment;
    QStringList forms;
};

// Reads the file as a stream in one pass. A message is filled in as its child elements go by and
// is kept at its end tag if it is marked as plural.
std::vector<PluralMessage> pluralMessages(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    std::vector<PluralMessage> found;
    // Set by a name element and then applied to each message that follows, until the next name
    // replaces it.
    QByteArray context;
    PluralMessage message;
    bool plural = false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement() && name == QLatin1String("name")) {
            context = xml.readElementText().toUtf8();
        } else if (xml.isStartElement() && name == QLatin1String("message")) {
            plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            // Starts from blank fields, so a message without a comment does not inherit the one
            // before it, and forms do not pile up.
            message = {context, {}, {}, {}};
        } else if (xml.isStartElement() && name == QLatin1String("source")) {
            message.source = xml.readElementText().toUtf8();
        } else if (xml.isStartElement() && name == QLatin1String("comment")) {
            message.comment = xml.readElementText().toUtf8();
        } else if (xml.isStartElement() && name == QLatin1String("numerusform")) {
            message.forms << xml.readElementText();
        } else if (xml.isEndElement() && name == QLatin1String("message") && plural) {
            found.push_back(message);
        }
    }
    // The loop also ends on malformed XML, so without this check a file cut short would pass with
    // fewer messages.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return found;
}

// Russian has three forms: one (1, 21, 101, ...), few (2-4, 22-24, ...; not 12-14) and many
// (5-20, 25-30, 111, ...). Every plural message gives all three, each its own, and the
// compiled translation picks them by the count.
TEST(PluralForms, RussianTakesTheFormOfEachCount) {
    const std::vector<PluralMessage> messages =
        pluralMessages(QStringLiteral(TARNWICK_SOURCE_DIR "/translations/tarnwick_ru.ts"));
    ASSERT_FALSE(messages.empty());
    const test::TextsIn russian("ru");
    ASSERT_TRUE(russian.loaded());
    // Pairs a count with an index into forms: 0 is one, 1 is few, 2 is many. 11 and 111 end in 1
    // and 12 ends in 2, yet all three take many.
    const std::vector<std::pair<int, int>> countForm = {{1, 0},  {2, 1},  {5, 2},  {11, 2}, {12, 2},
                                                        {21, 0}, {22, 1}, {25, 2}, {111, 2}};
    for (const PluralMessage& message : messages) {
        SCOPED_TRACE(message.source.toStdString());
        ASSERT_EQ(message.forms.size(), 3);
        // The set drops repeats, so its size is 3 only if no two forms are alike.
        EXPECT_EQ(QSet<QString>(message.forms.begin(), message.forms.end()).size(), 3);
        for (const auto& [count, form] : countForm) {
            // A message without a comment is looked up with a null pointer, the default that
            // translate has for it.
            const char* comment = message.comment.isEmpty() ? nullptr : message.comment.constData();
            // For count 22 the index is 1, so the few form with its %n replaced by 22 must equal
            // the translated text.
            EXPECT_EQ(
                QCoreApplication::translate(message.context.constData(), message.source.constData(),
                                            comment, count),
                QString(message.forms[form]).replace(QStringLiteral("%n"), QString::number(count)))
                << count;
        }
    }
}

TEST(PluralForms, CountsInEveryLanguage) {
    // ShellTexts is created inside the lambda, so it is built while test::inLanguage has the
    // case's language in force.
    const auto manual = [](int count) { return ShellTexts().manualNote(count); };
    // The second number stays at 45, so only the site count chooses the form: 2345 ends in 45 and
    // takes the Russian many form.
    const auto sites = [](int count) { return ShellTexts().siteCounts(count, 45); };
    struct Case {
        const char* language;
        std::function<QString(int)> text;
        int count;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"en", manual, 1, "1 platform needs a manual check."},
        {"en", manual, 5, "5 platforms need a manual check."},
        {"zh", manual, 2, "2 个平台需手动检查。"},
        {"ru", manual, 1, "1 платформу нужно проверить вручную."},
        {"ru", manual, 2, "2 платформы нужно проверить вручную."},
        {"ru", manual, 5, "5 платформ нужно проверить вручную."},
        {"ru", manual, 21, "21 платформу нужно проверить вручную."},
        {"ru", manual, 22, "22 платформы нужно проверить вручную."},
        {"ru", manual, 25, "25 платформ нужно проверить вручную."},
        {"ru", manual, 111, "111 платформ нужно проверить вручную."},
        {"en", sites, 1, "1 site · 45 core"},
        {"en", sites, 2345, "2345 sites · 45 core"},
        {"zh", sites, 1, "1 个站点 · 核心 45 个"},
        {"ru", sites, 1, "1 сайт · основных: 45"},
        {"ru", sites, 3, "3 сайта · основных: 45"},
        {"ru", sites, 2345, "2345 сайтов · основных: 45"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::inLanguage(c.language, [&] { return c.text(c.count); }),
                  QString::fromUtf8(c.expected))
            << c.language << " " << c.count;
    }
}

}  // namespace
}  // namespace tarnwick

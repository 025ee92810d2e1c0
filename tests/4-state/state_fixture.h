#pragma once

// Shared pieces of the application-state tests: a fresh HOME with loaded settings, a small
// catalogue, and scan streams that the test drives by hand.

#include "app_state.h"
#include "history.h"
#include "scanner.h"
#include "settings.h"
#include "site.h"

#include "support/qt_print.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarnwick {

inline void PrintTo(const HistoryEntry& entry, std::ostream* os) {
    *os << entry.encode().toStdString();
}

}  // namespace tarnwick

namespace tarnwick::test {

// Five checkable sites in three categories (two core), and three manual platforms, one of
// them listed twice. `base` is put in front of every profile path; with `hostPerSite`, a base
// "http://127.0.0.1:<port>/" becomes a host of each site's own ("http://alpha.localhost:<port>/",
// loopback all the same), so that the sites are not one host to the scanner.
inline SiteCatalog smallCatalog(const QString& base = QStringLiteral("http://127.0.0.1:9/"),
                                bool hostPerSite = false) {
    const QString text = QStringLiteral(R"({
  "generated": "2025-03-01",
  "categories": [
    {"id": "developer", "name": "Developer", "nameZh": "开发者", "names": {"ru": "Разработка"}},
    {"id": "social", "name": "Social", "nameZh": "社交", "names": {"ru": "Соцсети"}},
    {"id": "media", "name": "Media", "nameZh": "媒体", "names": {"ru": "Медиа"}}
  ],
  "sites": [
    {"id": "alpha", "name": "Alpha Code", "category": "developer", "core": true,
     "url": "BASEalpha/{}", "errorType": "status_code"},
    {"id": "bravo", "name": "Bravo", "category": "developer",
     "url": "BASEbravo/{}", "errorType": "status_code"},
    {"id": "chat", "name": "Charlie Hub", "category": "social", "core": true,
     "url": "BASEchat/{}", "errorType": "status_code"},
    {"id": "delta", "name": "Delta", "category": "social",
     "url": "BASEdelta/{}", "errorType": "status_code"},
    {"id": "echo", "name": "Echo Tube", "category": "media",
     "url": "BASEecho/{}", "errorType": "status_code"}
  ],
  "excluded": [
    {"id": "fb", "name": "Facebook", "url": "https://www.facebook.com/{}", "category": "social"},
    {"id": "vk", "name": "VK", "url": "https://vk.com/{}"},
    {"id": "fb", "name": "Facebook again", "url": "https://m.facebook.com/{}"},
    {"id": "xx", "name": "Signed in only", "url": "https://x.example/"}
  ]
})");
    QString filled = text;
    if (hostPerSite) {
        const QString port =
            QUrl(base).port() < 0 ? QString() : ":" + QString::number(QUrl(base).port());
        filled.replace(QRegularExpression(QStringLiteral("BASE(\\w+)/")),
                       QStringLiteral("http://\\1.localhost") + port + QStringLiteral("/\\1/"));
    }
    return SiteCatalog::decode(filled.replace(QStringLiteral("BASE"), base).toUtf8());
}

inline ScanResult resultOn(const QString& handle, SitePtr site, Verdict verdict) {
    ScanResult result;
    result.handle = handle;
    result.site = std::move(site);
    result.verdict = verdict;
    result.rule = DetectionRule::claimedStatus;
    result.checkedAt = nowMicros();
    result.code = 200;
    return result;
}

// A stream whose results and end the test delivers itself.
class FakeStream : public ScanStream {
public:
    FakeStream(QString handle, SiteList sites)
        : handle(std::move(handle)), sites(std::move(sites)) {}

    void listen(ResultCallback result, DoneCallback done) override {
        if (listened) {
            return;
        }
        listened = true;
        onResult = std::move(result);
        onDone = std::move(done);
    }
    void cancel() override { cancelled = true; }

    void deliver(std::size_t siteIndex, Verdict verdict) {
        if (!cancelled && onResult) {
            onResult(resultOn(handle, sites.at(siteIndex), verdict));
        }
    }
    void close() {
        if (!cancelled && onDone) {
            onDone();
        }
    }

    QString handle;
    SiteList sites;
    ResultCallback onResult;
    DoneCallback onDone;
    bool listened = false;
    bool cancelled = false;
};

// Hands out FakeStreams. With `autoplay` set, every stream answers each of its sites with the
// verdict autoplay gives and then closes, one result per turn of the event loop.
class FakeScanner {
public:
    using Autoplay = std::function<Verdict(const QString& handle, const Site& site)>;

    BatchRun::ScanFunction function() {
        return [this](const QString& handle, SiteList sites) -> std::shared_ptr<ScanStream> {
            auto stream = std::make_shared<FakeStream>(handle, std::move(sites));
            streams.push_back(stream);
            if (autoplay) {
                play(stream, 0);
            }
            return stream;
        };
    }

    std::shared_ptr<FakeStream> last() const { return streams.empty() ? nullptr : streams.back(); }

    Autoplay autoplay;
    std::vector<std::shared_ptr<FakeStream>> streams;

private:
    void play(const std::shared_ptr<FakeStream>& stream, std::size_t index) {
        QTimer::singleShot(0, [this, weak = std::weak_ptr<FakeStream>(stream), index] {
            const auto stream = weak.lock();
            if (!stream || stream->cancelled) {
                return;
            }
            if (index == stream->sites.size()) {
                stream->close();
                return;
            }
            stream->deliver(index, autoplay(stream->handle, *stream->sites[index]));
            play(stream, index + 1);
        });
    }
};

// A fresh HOME for each test, so the settings and their history start empty.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        settings = Settings::load();
    }

    // A state over the small catalogue and the fake scanner, with a listener counting calls.
    std::unique_ptr<AppState> makeState() {
        auto state = std::make_unique<AppState>(catalog, *settings, nullptr, scanner.function());
        state->addListener([this](const StateChange&) { ++notifications; });
        return state;
    }

    // Spins the loop until the queue is idle; false when it did not get there in time.
    static bool waitIdle(const AppState& state, int ms = 5000) {
        return QTest::qWaitFor([&] { return !state.queue().scanning(); }, ms);
    }

    test::TempHome home;
    std::unique_ptr<Settings> settings;
    SiteCatalog catalog = smallCatalog();
    FakeScanner scanner;
    int notifications = 0;
};

inline QStringList handlesOf(const AppState& state) {
    QStringList handles;
    for (const BatchEntry& entry : state.queue().batch()) {
        handles << entry.handle;
    }
    return handles;
}

inline std::vector<EntryStatus> statusesOf(const AppState& state) {
    std::vector<EntryStatus> statuses;
    for (const BatchEntry& entry : state.queue().batch()) {
        statuses.push_back(entry.status);
    }
    return statuses;
}

}  // namespace tarnwick::test

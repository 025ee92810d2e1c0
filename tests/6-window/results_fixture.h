#pragma once

// The results table and the detail pane over the real application state, with scan streams the
// test drives by hand, on the offscreen platform.

#include "4-state/state_fixture.h"

#include "app_state.h"
#include "screenshot.h"

#include <QtTest/QTest>
#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace tarnwick::test {

struct SiteEntry {
    QString id;
    QString name;
    QString category;
    bool core = false;
};

// A catalogue of the given sites in three categories: "dev" (with a Chinese and a Russian name),
// "social" (without either) and "media", and of the given platforms that are checked by hand.
// Profile addresses are https://<id>.example/<handle>.
inline SiteCatalog catalogOf(const std::vector<SiteEntry>& sites,
                             const std::vector<SiteEntry>& manual = {}) {
    nlohmann::ordered_json doc;
    doc["generated"] = "2025-03-01";
    doc["categories"] = nlohmann::ordered_json::array(
        {{{"id", "dev"},
          {"name", "Developer"},
          {"nameZh", "开发者"},
          {"names", {{"ru", "Разработка"}}}},
         {{"id", "social"}, {"name", "Social"}},
         {{"id", "media"}, {"name", "Media"}, {"nameZh", "媒体"}, {"names", {{"ru", "Медиа"}}}}});
    doc["sites"] = nlohmann::ordered_json::array();
    for (const SiteEntry& site : sites) {
        doc["sites"].push_back({{"id", site.id.toStdString()},
                                {"name", site.name.toStdString()},
                                {"category", site.category.toStdString()},
                                {"core", site.core},
                                {"url", "https://" + site.id.toStdString() + ".example/{}"},
                                {"errorType", "status_code"}});
    }
    doc["excluded"] = nlohmann::ordered_json::array();
    for (const SiteEntry& site : manual) {
        doc["excluded"].push_back({{"id", site.id.toStdString()},
                                   {"name", site.name.toStdString()},
                                   {"category", site.category.toStdString()},
                                   {"url", "https://" + site.id.toStdString() + ".example/{}"}});
    }
    return SiteCatalog::decode(doc.dump());
}

// Seven sites whose names differ in case, so that the order shows it ignores case.
inline SiteCatalog mixedCaseCatalog() {
    return catalogOf({{"zeta", "zeta", "dev"},
                      {"alpha", "Alpha", "dev", true},
                      {"beta", "beta", "dev"},
                      {"gamma", "Gamma", "dev"},
                      {"ringo", "Ringo", "social", true},
                      {"kilo", "kilo", "social"},
                      {"mu", "Mu", "media"}});
}

class WindowStateTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        languages = std::make_unique<ScreenshotLanguages>(settings);
    }

    std::unique_ptr<ScreenshotLanguages> languages;

    void language(const char* code) { settings->setLanguage(QString::fromLatin1(code)); }

    // Starts the queue and waits for the stream of the next entry.
    std::shared_ptr<FakeStream> startScan(AppState& state) {
        const std::size_t before = scanner.streams.size();
        state.queue().scanQueue();
        if (!QTest::qWaitFor([&] { return scanner.streams.size() > before; }, 5000)) {
            return nullptr;
        }
        return scanner.streams.back();
    }

    // Delivers a result for the site with this identifier.
    static void deliver(FakeStream& stream, const QString& id, Verdict verdict) {
        for (std::size_t i = 0; i < stream.sites.size(); ++i) {
            if (stream.sites[i]->id() == id) {
                stream.deliver(i, verdict);
                return;
            }
        }
        ADD_FAILURE() << "no site " << id.toStdString() << " in the stream";
    }

    // Ends the stream and waits until the queue has finished the entry.
    static bool finish(AppState& state, FakeStream& stream) {
        stream.close();
        return QTest::qWaitFor(
            [&] {
                const BatchEntry* running = state.queue().runningEntry();
                return !running || running->handle != stream.handle;
            },
            5000);
    }
};

}  // namespace tarnwick::test

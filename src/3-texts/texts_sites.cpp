#include "texts_sites.h"

#include "app_localizations.h"
#include "enum_table.h"

#include <array>

namespace tarnwick {

namespace {

struct HealthRow {
    SiteHealth health;
    const char* en;
    const char* zh;
    quint32 color;  // ARGB, the verdict colours the same findings have in the results
};

// One row per health, in declaration order.
constexpr std::array<HealthRow, allSiteHealths.size()> healthRows = {{
    {SiteHealth::healthy, "Healthy", "正常", 0xFFC9F45E},
    {SiteHealth::ruleBroken, "Rule broken", "规则失效", 0xFFD47A7A},
    {SiteHealth::falsePositive, "False positive", "误报", 0xFFD47A7A},
    {SiteHealth::blocked, "Blocked", "被拦截", 0xFFE0A45C},
    {SiteHealth::failed, "Check failed", "检查失败", 0xFF9DB7D6},
    {SiteHealth::unchecked, "Unchecked", "未检查", 0xFF5F6B64},
}};
static_assert(rowsFollowEnum(healthRows, &HealthRow::health),
              "every site health needs its row, in declaration order");

}  // namespace

QString siteHealthLabel(const L& l, SiteHealth health) {
    const HealthRow& row = healthRows[std::size_t(health)];
    return QString::fromUtf8(l.isZh() ? row.zh : row.en);
}

quint32 siteHealthColor(SiteHealth health) {
    return healthRows[std::size_t(health)].color;
}

QString SitesTexts::page() const {
    return pick("Sites", "站点");
}
QString SitesTexts::siteChecks() const {
    return pick("SITE CHECKS", "站点自检");
}
QString SitesTexts::explanation() const {
    return pick(
        "A check asks each site for a handle known to have a profile there and for a "
        "made-up one, straight from this computer. Where a site's rule gets either "
        "wrong, its answers of that kind show as Unclear in scans for the next 30 days.",
        "自检从本机向每个站点请求一个已知存在资料页的用户名和一个虚构的用户名。若某站点的"
        "规则判断有误，此后 30 天内扫描中该站点的这类结果会显示为“无法判断”。");
}
QString SitesTexts::neverChecked() const {
    return pick("The sites have not been checked on this computer yet.",
                "本机尚未检查过这些站点。");
}
QString SitesTexts::lastChecked(const QString& when) const {
    return pick("Last checked %1", "上次检查：%1").arg(when);
}
QString SitesTexts::checkAll() const {
    return pick("Check all sites", "检查所有站点");
}
QString SitesTexts::stop() const {
    return pick("Stop", "停止");
}
QString SitesTexts::progress(int done, int total) const {
    return pick("%1 of %2 requests", "已完成 %1 / %2 个请求").arg(done).arg(total);
}
QString SitesTexts::scanRunning() const {
    return pick("A scan is running. The check can start when it ends.",
                "正在扫描，扫描结束后才能开始检查。");
}
QString SitesTexts::needsAttention() const {
    return pick("NEEDS ATTENTION", "需要留意");
}
QString SitesTexts::allHealthy() const {
    return pick("Every site that could be checked passed.", "所有能检查的站点均已通过。");
}
QString SitesTexts::notSaved(const QString& reason) const {
    return pick("The check's outcome could not be saved: %1", "无法保存检查结果：%1").arg(reason);
}
QString SitesTexts::claimedSeen(const QString& handle, const QString& outcome) const {
    return pick("Known profile @%1: %2", "已知资料页 @%1：%2").arg(handle, outcome);
}
QString SitesTexts::absentSeen(const QString& handle, const QString& outcome) const {
    return pick("Made-up handle @%1: %2", "虚构用户名 @%1：%2").arg(handle, outcome);
}
QString SitesTexts::noClaimed() const {
    return pick("No known profile to check with.", "没有可用于检查的已知资料页。");
}
QString SitesTexts::noAbsent() const {
    return pick("No made-up handle fits this site's username rule.",
                "没有符合该站点命名规则的虚构用户名。");
}
QString SitesTexts::noAnswer() const {
    return pick("no result", "无结果");
}
QString SitesTexts::siteCheck() const {
    return pick("Site check", "站点自检");
}
QString SitesTexts::checkDatePattern() const {
    return pick("MMM d, yyyy", "yyyy年M月d日");
}
QString SitesTexts::falsePositiveNote(const QString& date) const {
    return pick(
               "This site's rule failed its self-check on %1: it reported a profile for a "
               "handle that does not exist.",
               "该站点的规则在 %1 的自检中未通过：它把一个并不存在的用户名报告为存在资料页。")
        .arg(date);
}
QString SitesTexts::ruleBrokenNote(const QString& date) const {
    return pick(
               "This site's rule failed its self-check on %1: it did not find a profile that "
               "is known to exist.",
               "该站点的规则在 %1 的自检中未通过：它没有找到一个已知存在的资料页。")
        .arg(date);
}
QString SitesTexts::staleNote() const {
    return pick("That check is more than 30 days old, so it no longer changes results.",
                "该自检已超过 30 天，不再影响结果。");
}

}  // namespace tarnwick

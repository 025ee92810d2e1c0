#include "verdicts.h"

#include "enum_table.h"

#include <array>
#include <cstddef>

namespace tarnwick {

namespace {

struct Both {
    const char* en;
    const char* zh;
};

QString pick(const L& l, const Both& both) {
    return QString::fromUtf8(l.isZh() ? both.zh : both.en);
}

struct VerdictRow {
    Verdict verdict;
    Both label;
    Both note;
    Both reportLabel;
    quint32 color;  // ARGB
};

// One row per verdict, in declaration order.
constexpr std::array<VerdictRow, allVerdicts.size()> verdictRows = {{
    {Verdict::found,
     {"Found", "已找到"},
     {"A public profile with this handle exists.", "存在使用该用户名的公开资料。"},
     {"Found", "已找到"},
     0xFFC9F45E},
    {Verdict::notFound,
     {"Not found", "未找到"},
     {"No public profile with this handle was found.", "未找到使用该用户名的公开资料。"},
     {"Not found", "未找到"},
     0xFF93A097},
    {Verdict::blocked,
     {"Blocked", "被拦截"},
     {"The site refused the automated check. The handle may still exist.",
      "站点拒绝了自动检查，账号仍可能存在。"},
     {"Blocked", "被拦截"},
     0xFFE0A45C},
    {Verdict::unclear,
     {"Unclear", "无法判断"},
     {"The response did not say whether the profile exists.", "响应无法判断资料是否存在。"},
     {"Unclear", "无法判断"},
     0xFF9DB7D6},
    {Verdict::skipped,
     {"Skipped", "已跳过"},
     {"This handle cannot exist on this site.", "该用户名不可能存在于这个站点。"},
     {"Skipped", "已跳过"},
     0xFF5F6B64},
    {Verdict::failed,
     {"No answer", "无响应"},
     {"The check could not reach the site.", "检查未能到达站点。"},
     {"No answer", "无响应"},
     0xFFD47A7A},
    {Verdict::manual,
     {"Manual", "手动"},
     {"This platform cannot be checked automatically. Open the profile and look for the handle "
      "yourself.",
      "此平台无法自动检查。请打开资料页，自行确认用户名是否存在。"},
     {"Manual check", "需手动检查"},
     0xFFB4A7D6},
}};

struct RuleRow {
    DetectionRule rule;
    Both label;
};

// One row per rule, in declaration order.
constexpr std::array<RuleRow, detectionRuleCount> ruleRows = {{
    {DetectionRule::claimedStatus,
     {"The site answered with a live profile.", "站点返回了有效的资料页。"}},
    {DetectionRule::missingStatus,
     {"The site returned a missing-page status.", "站点返回了页面不存在的状态。"}},
    {DetectionRule::missingCode,
     {"The site returned its configured \"no such user\" status.",
      "站点返回了它设定的“用户不存在”状态码。"}},
    {DetectionRule::missingMessage,
     {"The page contained the site's \"no such user\" message.",
      "页面包含站点设定的“用户不存在”提示。"}},
    {DetectionRule::claimedRedirect,
     {"The site redirected to a profile instead of its error page.",
      "站点跳转到了资料页，而不是错误页。"}},
    {DetectionRule::missingRedirect,
     {"The site redirected to its error page.", "站点跳转到了错误页。"}},
    {DetectionRule::browserCheck,
     {"The site served a rate limit or browser challenge.", "站点返回了限流或浏览器验证。"}},
    {DetectionRule::serverError, {"The site returned a server error.", "站点返回了服务器错误。"}},
    {DetectionRule::networkProblem,
     {"The request could not reach the site.", "请求未能到达站点。"}},
    {DetectionRule::timeout, {"The site did not answer in time.", "站点未在时限内响应。"}},
    {DetectionRule::invalidUsername,
     {"The handle does not match this site's username rule.", "用户名不符合该站点的命名规则。"}},
    {DetectionRule::unexpected,
     {"The response did not identify the profile either way.", "响应无法判断资料是否存在。"}},
    {DetectionRule::manualCheck,
     {"No automated request was sent; this row links to the profile page.",
      "未发送自动请求；此行仅提供资料页链接。"}},
    {DetectionRule::unreliableSite,
     {"This site's rule failed its latest self-check, so its answer cannot be trusted.",
      "该站点的规则未通过最近一次自检，其回答不可信。"}},
}};

constexpr bool filled(const Both& both) {
    return both.en != nullptr && both.zh != nullptr;
}

// Every row has its texts in both languages and its colour.
constexpr bool filled(const decltype(verdictRows)& rows) {
    for (const VerdictRow& row : rows) {
        if (!filled(row.label) || !filled(row.note) || !filled(row.reportLabel) || row.color == 0) {
            return false;
        }
    }
    return true;
}

constexpr bool filled(const decltype(ruleRows)& rows) {
    for (const RuleRow& row : rows) {
        if (!filled(row.label)) {
            return false;
        }
    }
    return true;
}

static_assert(rowsFollowEnum(verdictRows, &VerdictRow::verdict) && filled(verdictRows),
              "every verdict needs its row, in declaration order");
static_assert(rowsFollowEnum(ruleRows, &RuleRow::rule) && filled(ruleRows),
              "every detection rule needs its row, in declaration order");

const VerdictRow& row(Verdict verdict) {
    return verdictRows[std::size_t(verdict)];
}

}  // namespace

QString verdictLabel(const L& l, Verdict verdict) {
    return pick(l, row(verdict).label);
}

QString verdictNote(const L& l, Verdict verdict) {
    return pick(l, row(verdict).note);
}

QString ruleLabel(const L& l, DetectionRule rule) {
    return pick(l, ruleRows[std::size_t(rule)].label);
}

QString reportVerdictLabel(const L& l, Verdict verdict) {
    return pick(l, row(verdict).reportLabel);
}

quint32 verdictColor(Verdict verdict) {
    return row(verdict).color;
}

}  // namespace tarnwick

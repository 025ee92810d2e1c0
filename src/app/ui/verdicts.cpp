/*
 * Gives verdicts and detection rules their English or Chinese wording, and verdicts their colour.
 * Each public function uses the enum's numeric value as an index into a constant table, and pick
 * then chooses the language. The order of the rows is therefore tied to the order of the
 * enumerators: reordering one without the other gives wrong texts with no compile error.
 */
#include "ui/verdicts.h"

#include <array>

namespace tarnwick {

namespace {

struct Pair {
    const char* en;
    const char* zh;
};

// The tables hold plain UTF-8 literals so that they can be constexpr; the QString is made on each
// call.
QString pick(const L& l, const Pair& pair) {
    return QString::fromUtf8(l.isZh() ? pair.zh : pair.en);
}

// Indexed by Verdict: value 0 reads "Found" and value 2 reads "Blocked".
constexpr std::array<Pair, 7> labels = {{
    {"Found", "已找到"},
    {"Not found", "未找到"},
    {"Blocked", "被拦截"},
    {"Unclear", "无法判断"},
    {"Skipped", "已跳过"},
    {"No answer", "无响应"},
    {"Manual", "手动"},
}};

// Differs from labels only in the last row, whose wording is longer here.
constexpr std::array<Pair, 7> reportLabels = {{
    {"Found", "已找到"},
    {"Not found", "未找到"},
    {"Blocked", "被拦截"},
    {"Unclear", "无法判断"},
    {"Skipped", "已跳过"},
    {"No answer", "无响应"},
    {"Manual check", "需手动检查"},
}};

constexpr std::array<Pair, 7> notes = {{
    {"A public profile with this handle exists.", "存在使用该用户名的公开资料。"},
    {"No public profile with this handle was found.", "未找到使用该用户名的公开资料。"},
    {"The site refused the automated check. The handle may still exist.",
     "站点拒绝了自动检查，账号仍可能存在。"},
    {"The response did not say whether the profile exists.", "响应无法判断资料是否存在。"},
    {"This handle cannot exist on this site.", "该用户名不可能存在于这个站点。"},
    {"The check could not reach the site.", "检查未能到达站点。"},
    {"This platform cannot be checked automatically. Open the profile and look for the handle "
     "yourself.",
     "此平台无法自动检查。请打开资料页，自行确认用户名是否存在。"},
}};

// Indexed by DetectionRule and sized by detectionRuleCount. If the count grows without a new row,
// the last entry is filled with null pointers, which still compiles and shows as empty text.
constexpr std::array<Pair, detectionRuleCount> ruleLabels = {{
    {"The site answered with a live profile.", "站点返回了有效的资料页。"},
    {"The site returned a missing-page status.", "站点返回了页面不存在的状态。"},
    {"The site returned its configured \"no such user\" status.",
     "站点返回了它设定的“用户不存在”状态码。"},
    {"The page contained the site's \"no such user\" message.",
     "页面包含站点设定的“用户不存在”提示。"},
    {"The site redirected to a profile instead of its error page.",
     "站点跳转到了资料页，而不是错误页。"},
    {"The site redirected to its error page.", "站点跳转到了错误页。"},
    {"The site served a rate limit or browser challenge.", "站点返回了限流或浏览器验证。"},
    {"The site returned a server error.", "站点返回了服务器错误。"},
    {"The request could not reach the site.", "请求未能到达站点。"},
    {"The site did not answer in time.", "站点未在时限内响应。"},
    {"The handle does not match this site's username rule.", "用户名不符合该站点的命名规则。"},
    {"The response did not identify the profile either way.", "响应无法判断资料是否存在。"},
    {"No automated request was sent; this row links to the profile page.",
     "未发送自动请求；此行仅提供资料页链接。"},
}};

// The leading FF is full opacity, followed by red, green and blue: the first entry, for value 0,
// is C9, F4, 5E.
constexpr std::array<QRgb, 7> colors = {0xFFC9F45E, 0xFF93A097, 0xFFE0A45C, 0xFF9DB7D6,
                                        0xFF5F6B64, 0xFFD47A7A, 0xFFB4A7D6};

}  // namespace

// The index is not checked here or in the functions below, so the value has to be one that its
// table covers.
QString verdictLabel(const L& l, Verdict verdict) {
    return pick(l, labels[std::size_t(verdict)]);
}

QString verdictNote(const L& l, Verdict verdict) {
    return pick(l, notes[std::size_t(verdict)]);
}

QString ruleLabel(const L& l, DetectionRule rule) {
    return pick(l, ruleLabels[std::size_t(rule)]);
}

QString reportVerdictLabel(const L& l, Verdict verdict) {
    return pick(l, reportLabels[std::size_t(verdict)]);
}

QRgb verdictColor(Verdict verdict) {
    return colors[std::size_t(verdict)];
}

}  // namespace tarnwick

#include "texts_report.h"

#include "verdicts.h"

namespace tarnwick {

QString ReportTexts::note() const {
    return pick(
        "Public profiles only. A missing result does not prove an account does not exist, and a "
        "blocked check means the site refused an automated request. Use Tarnwick only for "
        "handles you own or are authorised to investigate.",
        "仅包含公开资料。未命中不代表账号一定不存在；“被拦截”表示站点拒绝了自动请求。"
        "请仅查询你本人拥有或有权调查的用户名。");
}

QString ReportTexts::summary() const {
    return pick(
        "Found on %1 of %2 checkable sites, across %3 categories. %4 blocked, %5 inconclusive.",
        "在 %1 / %2 个可检查站点找到公开资料，覆盖 %3 个分类。%4 个被拦截，%5 个无法判断。");
}

QString ReportTexts::manualSummary() const {
    return pick(" %1 need a manual check.", " 另有 %1 个平台需手动检查。");
}

HtmlReportTexts ReportTexts::html() const {
    HtmlReportTexts texts;
    texts.zh = zh();
    texts.lang = lang();
    texts.title = title();
    texts.generated = generated();
    texts.sites = sites();
    texts.site = site();
    texts.status = status();
    texts.category = category();
    texts.profile = profile();
    texts.note = note();
    for (const Verdict verdict : allVerdicts) {
        texts.verdicts[std::size_t(verdict)] =
            reportVerdictLabel(zh() ? L::zh() : L::en(), verdict);
    }
    texts.summary = summary();
    texts.manualSummary = manualSummary();
    return texts;
}

}  // namespace tarnwick

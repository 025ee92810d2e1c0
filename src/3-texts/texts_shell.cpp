#include "texts_shell.h"

#include "visible_text.h"

namespace tarnwick {

QString ShellTexts::wordmark() const {
    return pick("TARNWICK", "TARNWICK");
}
QString ShellTexts::tagline() const {
    return pick("PUBLIC HANDLE INDEX", "公开用户名索引");
}
QString ShellTexts::handlePrefix() const {
    return pick("@", "@");
}
QString ShellTexts::handleHint() const {
    return pick("Add a handle, or paste a list separated by commas",
                "输入用户名，或用逗号分隔粘贴一批");
}
QString ShellTexts::add() const {
    return pick("Add", "添加");
}
QString ShellTexts::settings() const {
    return pick("Settings", "设置");
}
QString ShellTexts::siteCounts(int all, int core) const {
    return pick("%1 sites · %2 core", "%1 个站点 · 核心 %2 个").arg(all).arg(core);
}

QString ShellTexts::handleTitle(const QString& handle) const {
    return handlePrefix() + handle;
}
QString ShellTexts::allHandles() const {
    return pick("All handles", "全部用户名");
}
QString ShellTexts::foundCount(int found) const {
    return pick("%1 found", "找到 %1 个").arg(found);
}
QString ShellTexts::summary(int checkable, int found, int categories) const {
    if (checkable == 0) {
        return pick("Nothing checked yet.", "还没有开始检查。");
    }
    if (found > 0) {
        return pick("Found on %2 of %1 checkable sites · %3 categories",
                    "在 %1 个可检查站点中找到 %2 个 · 覆盖 %3 个分类")
            .arg(checkable)
            .arg(found)
            .arg(categories);
    }
    return pick("No profile found on %1 checkable sites.", "在 %1 个可检查站点中未找到公开资料。")
        .arg(checkable);
}
QString ShellTexts::manualNote(int manual) const {
    if (manual == 1 && !zh()) {
        return pick("1 platform needs a manual check.", "");
    }
    return pick("%1 platforms need a manual check.", "%1 个平台需手动检查。").arg(manual);
}
QString ShellTexts::segAll() const {
    return pick("All", "全部");
}
QString ShellTexts::segFound() const {
    return pick("Found", "已找到");
}
QString ShellTexts::segNotFound() const {
    return pick("Not found", "未找到");
}
QString ShellTexts::segIssues() const {
    return pick("Issues", "异常");
}
QString ShellTexts::segCore() const {
    return pick("Core", "核心");
}
QString ShellTexts::segName(const QString& label, int count) const {
    return label + QLatin1Char(' ') + QString::number(count);
}
QString ShellTexts::filterSites() const {
    return pick("Filter sites", "筛选站点");
}
QString ShellTexts::allCategories() const {
    return pick("All categories", "全部分类");
}

QString ShellTexts::runningLine(const QString& handle, int scanned, int total) const {
    return handle + QStringLiteral(" · ") + scannedOf(scanned, total);
}
QString ShellTexts::issues() const {
    return pick("Issues", "异常");
}
QString ShellTexts::issueCount(int count) const {
    return QString::number(count) + QLatin1Char(' ') + issues();
}
QString ShellTexts::exportLabel() const {
    return pick("Export", "导出");
}
QString ShellTexts::csv() const {
    return pick("CSV", "CSV");
}
QString ShellTexts::json() const {
    return pick("JSON", "JSON");
}
QString ShellTexts::htmlReport() const {
    return pick("HTML report", "HTML 报告");
}
QString ShellTexts::savedTo(const QString& path) const {
    // A file name may hold a line feed or a control; the one line shows them as escapes.
    return pick("Saved to ", "已保存到 ") + visibleControls(path);
}
QString ShellTexts::couldNotSave(const QString& error) const {
    return pick("Could not save the file: ", "无法保存文件：") + error;
}
QString ShellTexts::storeProblem(const QString& path, const QString& reason) const {
    return pick(
               "The history and settings cannot be saved to %1 (%2). Tarnwick keeps working; "
               "what changes now is kept only until it closes.",
               "无法将历史记录和设置保存到 %1（%2）。Tarnwick 仍可继续使用，"
               "此后的更改只保留到程序关闭。")
        .arg(path, reason);
}
QString ShellTexts::nothingKept() const {
    return pick(
        "The history and settings are not kept: this account has no home folder. "
        "Tarnwick keeps working; what changes now is kept only until it closes.",
        "不会保留历史记录和设置：此账户没有主文件夹。Tarnwick 仍可继续使用，"
        "此后的更改只保留到程序关闭。");
}

QString ShellTexts::introHeading() const {
    return pick("Where does this handle appear?", "这个用户名出现在哪里？");
}
QString ShellTexts::introBody() const {
    return pick(
        "Paste a handle above and start a scan. Tarnwick asks public profile pages, a few at a "
        "time, without signing in.",
        "在上方粘贴用户名并开始扫描。Tarnwick 会并发访问公开资料页，不需要登录。");
}
QString ShellTexts::scannedOf(int scanned, int total) const {
    return pick("%1 / %2 sites", "%1 / %2 个站点").arg(scanned).arg(total);
}
QString ShellTexts::noMatches() const {
    return pick("No rows match these filters.", "没有符合当前筛选条件的行。");
}

}  // namespace tarnwick

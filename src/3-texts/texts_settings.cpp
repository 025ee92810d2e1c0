#include "texts_settings.h"

#include "app_version.h"

namespace tarnwick {

QString SettingsTexts::title() const {
    return pick("Settings", "设置");
}
QString SettingsTexts::general() const {
    return pick("General", "通用");
}
QString SettingsTexts::about() const {
    return pick("About", "关于");
}
QString SettingsTexts::versionTag() const {
    return QStringLiteral("v") + QLatin1String(appVersion);
}
QString SettingsTexts::close() const {
    return pick("Close", "关闭");
}

QString SettingsTexts::language() const {
    return pick("LANGUAGE", "语言");
}
QString SettingsTexts::followSystem() const {
    return pick("Follow the system", "跟随系统");
}
QString SettingsTexts::english() const {
    return pick("English", "English");
}
QString SettingsTexts::chinese() const {
    return pick("简体中文", "简体中文");
}
QString SettingsTexts::updates() const {
    return pick("UPDATES", "更新");
}
QString SettingsTexts::checkAutomatically() const {
    return pick("Check for updates automatically", "自动检查更新");
}
QString SettingsTexts::updaterSentence() const {
    return pick(
        "Tarnwick's built-in updater checks its update feed quietly in the background, "
        "at most once a day.",
        "Tarnwick 内置的更新程序会在后台静默检查更新源，每天最多一次。");
}
QString SettingsTexts::checkNow() const {
    return pick("Check now", "立即检查");
}
QString SettingsTexts::updateStarted() const {
    return pick("The update window opened.", "已打开更新窗口。");
}
QString SettingsTexts::updateUnavailable() const {
    return pick("This build has no updater.", "此构建没有更新组件。");
}
QString SettingsTexts::updateFailed() const {
    return pick("The update check could not start.", "无法启动更新检查。");
}

QString SettingsTexts::version() const {
    return pick("Version", "版本");
}
QString SettingsTexts::versionValue() const {
    return QLatin1String(appVersion);
}
QString SettingsTexts::build() const {
    return pick("Build", "构建");
}
QString SettingsTexts::buildValue() const {
    return QString::number(appBuild);
}
QString SettingsTexts::privacyPolicy() const {
    return pick("Privacy policy", "隐私政策");
}
QString SettingsTexts::feedback() const {
    return pick("Feedback", "反馈");
}
QString SettingsTexts::feedbackSubject() const {
    return pick("Tarnwick", "Tarnwick");
}
QString SettingsTexts::dataSources() const {
    return pick("DATA SOURCES", "数据来源");
}
QString SettingsTexts::sitesFrom(int count, const QString& upstream, const QString& license) const {
    // One multi-argument arg(), so a "%1" inside a catalogue value is not substituted again.
    return pick("%1 public sites from the %2 catalogue, licensed %3.",
                "%1 个公开站点，来自 %2 目录，许可证：%3。")
        .arg(QString::number(count), upstream, license);
}
QString SettingsTexts::catalogueGenerated(const QString& generated) const {
    return pick("Catalogue generated %1.", "目录生成于 %1。").arg(generated);
}
QString SettingsTexts::manualAndNotIncluded() const {
    return pick("Manual and not included", "手动检查与未收录");
}
QString SettingsTexts::manualExplanation() const {
    return pick(
        "Some platforms cannot be checked automatically. When a public profile page "
        "exists, it appears in every result as a manual row with a link; platforms with "
        "no public profile page are left out.",
        "部分平台无法自动检查：有公开资料页的，会作为“需手动检查”的行出现在每次结果中并附上"
        "链接；没有公开资料页的平台则不收录。");
}
QString SettingsTexts::excludedName(const QString& name, bool manual) const {
    if (manual) {
        return pick("%1  [Manual]  ", "%1  [手动]  ").arg(name);
    }
    return pick("%1  ", "%1  ").arg(name);
}
QString SettingsTexts::privacy() const {
    return pick(
        "Profile checks go directly from your computer to each site. Nothing about your "
        "searches is uploaded.",
        "资料检查由你的电脑直接发往各站点，搜索内容不会上传。");
}
QString SettingsTexts::independence() const {
    return pick(
        "Tarnwick is an independent tool. It is not affiliated with, endorsed by, or "
        "sponsored by any of the sites it checks.",
        "Tarnwick 是独立工具，与所检查的任何站点均无隶属、背书或赞助关系。");
}

}  // namespace tarnwick

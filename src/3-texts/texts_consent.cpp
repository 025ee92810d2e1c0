#include "texts_consent.h"

#include "app_version.h"

namespace tarnwick {

QString ConsentTexts::title() const {
    return pick("Before you start", "开始之前");
}

QString ConsentTexts::paragraph() const {
    return pick(
        "Tarnwick checks public profile pages for the handles you enter. It does not sign in, "
        "bypass a block, or collect private data.",
        "Tarnwick "
        "只检查你输入的用户名在公开资料页上的存在情况，不会登录、绕过拦截或收集私密数据。");
}

QString ConsentTexts::point(int position) const {
    switch (position) {
        case 1:
            return pick("Search only handles you own or have permission to investigate.",
                        "仅查询你本人拥有、或已获授权调查的用户名。");
        case 2:
            return pick("A missing match is a signal, not proof that an account does not exist.",
                        "未命中只是信号，不代表账号一定不存在。");
        case 3:
            return pick("Sites that refuse automated checks are marked Blocked, never Not found.",
                        "拒绝自动检查的站点会标为“被拦截”，绝不会显示为“未找到”。");
        case 4:
            return pick("You are responsible for following the law where you are.",
                        "请自行遵守你所在地区的法律。");
        default:
            return {};
    }
}

QString ConsentTexts::pointNumber(int position) const {
    return QStringLiteral("0") + QString::number(position);
}

QString ConsentTexts::quit() const {
    return pick("Quit", "退出");
}

QString ConsentTexts::understand() const {
    return pick("I understand", "我明白");
}

QString ConsentTexts::version() const {
    return QStringLiteral("Tarnwick ") + QLatin1String(appVersion);
}

}  // namespace tarnwick

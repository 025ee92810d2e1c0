/*
 * Supplies the wording of the consent gate, looked up through tr() at each call, so a text fetched
 * after a translator is installed comes out in its language. Points are fetched by position,
 * counting from 1 up to pointCount, which has to stay in step with the cases of point().
 */
#include "texts_consent.h"

#include "app_version.h"

namespace tarnwick {

QString ConsentTexts::title() const {
    return tr("Before you start");
}

QString ConsentTexts::paragraph() const {
    return tr(
        "Tarnwick checks public profile pages for the handles you enter. It does not sign in, "
        "bypass a block, or collect private data.");
}

QString ConsentTexts::point(int position) const {
    switch (position) {
        case 1:
            return tr("Search only handles you own or have permission to investigate.");
        case 2:
            return tr("A missing match is a signal, not proof that an account does not exist.");
        case 3:
            return tr("Sites that refuse automated checks are marked Blocked, never Not found.");
        case 4:
            return tr("You are responsible for following the law where you are.");
        default:
            return {};
    }
}

QString ConsentTexts::pointNumber(int position) const {
    // The zero is literal text, not padding: 3 gives "03", but 10 would give "010". The position
    // is not checked here, so 7 gives "07" although point(7) is empty. The second argument is a
    // hint for translators and part of the lookup key.
    return tr("0%1", "a numbered point").arg(position);
}

QString ConsentTexts::quit() const {
    return tr("Quit");
}

QString ConsentTexts::understand() const {
    return tr("I understand");
}

QString ConsentTexts::version() const {
    return tr("Tarnwick %1").arg(QLatin1String(appVersion));
}

}  // namespace tarnwick

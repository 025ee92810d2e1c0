/*
 * Passes the queue a callback that shows the proxy's failure, holding the window weakly because
 * the outcome may arrive after it has closed.
 */
#include "screens/shell/scan_start.h"

#include "app_localizations.h"
#include "app_state.h"
#include "dialogs/message_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace tarnwick {

void startScan(QWidget* context, AppState& state) {
    state.queue().scanQueue(
        {}, [context = QPointer<QWidget>(context)](const ProxyCheckOutcome& outcome) {
            if (context) {
                showMessage(context, NetworkTexts().failed(outcome));
            }
        });
}

}  // namespace tarnwick

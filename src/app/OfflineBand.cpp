/*
 * Builds a small, bold, centred, word-wrapped plain-text label at a fixed place, coloured through
 * platform::SetColors and hidden at first. Show picks its wording by whether sending is stopped
 * and puts the waiting count in it.
 */
#include "OfflineBand.h"

#include "platform/Controls.h"

namespace app {

OfflineBand::OfflineBand(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("LbOffline"));
    setGeometry(632, 40, 244, 32);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    QFont small = font();
    small.setPointSize(8);
    small.setBold(true);
    setFont(small);
    setAutoFillBackground(true);
    platform::SetColors(this, QColor(255, 200, 60), QColor(60, 30, 0));
    hide();
}

void OfflineBand::Show(int waiting, bool stopped) {
    const QString text =
        stopped ? QStringLiteral("Envoi arrêté : le serveur refuse un enregistrement, %1 en attente").arg(waiting)
                : QStringLiteral("Serveur injoignable : %1 enregistrement(s) en attente, envoi automatique au retour")
                      .arg(waiting);
    setText(text);
    setToolTip(text);
    // A count of 0 hides it, though the text is still set; once shown, it is raised over the
    // widgets that share its place.
    setVisible(waiting > 0);
    if (waiting > 0) raise();
}

} // namespace app

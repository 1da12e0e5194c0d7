// The warning line, the trace, the debug strip and the button hints.
#include "AxGarvex.h"
#include "app/FormTable.h"
#include "platform/Controls.h"

#include <QLabel>
#include <QPushButton>

namespace app {

// ShowDiagnostics lays LbStatus on LbDebugInfo0's place, so a non-empty warning clears the status;
// an empty text hides the warning panel and leaves the status as it is.
void TAxGarvex::SetWarningLine(const QString& text) {
    if (!text.isEmpty()) LbStatus->clear();
    m_warningLine = text;
    showWarningLine();
    PanelWarning->setVisible(!text.isEmpty());
}

QString TAxGarvex::WarningLine() const {
    return m_warningLine;
}

// The cut depends on the label's current width, which is why ShowDiagnostics calls this again
// after moving the label.
void TAxGarvex::showWarningLine() {
    // One line, cut with "…" where the line ends; the whole text is the tooltip.
    QString line = m_warningLine;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    LbDebugInfo0->setText(
        LbDebugInfo0->fontMetrics().elidedText(line, Qt::ElideRight, LbDebugInfo0->contentsRect().width()));
    LbDebugInfo0->setToolTip(m_warningLine);
}

void TAxGarvex::WriteTrace(const QString& message) {
    if (!State.Trace.WriteTrace(message))
        SetWarningLine(QStringLiteral("Impossible d'écrire le journal de trace ") + State.Trace.FileName());
}

void TAxGarvex::startupDebugLines() {
    const FormState& s = State;
    LbDebugInfo3->setText(QStringLiteral("Démarrage de AxGarvex... [") + QString::number(s.ParamCount) +
                          u']' + s.HttpRoot + QStringLiteral(" - ") + s.BaseHRef + QStringLiteral(" - ") +
                          s.idTVO);
    LbDebugInfo1->setText(QStringLiteral("Démarrage de AxGarvex..."));
}

// Swaps one word in the hints of six buttons: with customerMode true, "véhicule" becomes "client",
// otherwise the reverse. A hint without the word in that exact case is skipped, so a second call
// in the same mode changes nothing.
void TAxGarvex::UpdateHints(bool customerMode) {
    const QString vehicle = QStringLiteral("véhicule"), customer = QStringLiteral("client");
    const QString& word = customerMode ? vehicle : customer;
    const QString& replacement = customerMode ? customer : vehicle;
    for (QPushButton* button :
         {JvXPBtnActualize, JvXPBtnNewVO, JvXPBtnPrint, JvXPBtnSuppr, JvXPNext, JvXPPrev}) {
        QString hint = platform::Hint(button);
        if (!hint.contains(word, Qt::CaseSensitive)) continue;
        platform::SetHint(button, hint.replace(word, replacement, Qt::CaseInsensitive));
    }
}

void TAxGarvex::GestionHints(const QString& longHint) {
    LbDebugInfo3->setText(longHint);
}

// Super-administrators get a taller window, the bottom of the button row plus 75 (buttons ending
// at 530 give 605), with LbDebugInfo0 below the buttons at LbDebugInfo1's width. Others keep
// FormHeight, and the line sits in the button row, ending 12 pixels before JvXPPrev.
void TAxGarvex::ShowDiagnostics(bool superAdmin) {
    const int buttonsBottom = JvXPNext->y() + JvXPNext->height();
    if (superAdmin) {
        setFixedSize(width(), buttonsBottom + 75);
        LbDebugInfo0->setGeometry(LbDebugInfo1->x(), buttonsBottom + 8, LbDebugInfo1->width(), 18);
    } else {
        setFixedSize(width(), FormHeight);
        LbDebugInfo0->setGeometry(LbDebugInfo0->x(), JvXPNext->y(), JvXPPrev->x() - 12 - LbDebugInfo0->x(),
                                  JvXPNext->height());
    }
    // For everyone else, only LbDebugInfo0 stays visible.
    for (QLabel* label : {LbDebugInfo0, LbDebugInfo1, LbDebugInfo2, LbDebugInfo3, LbHttpRoot, LbBaseHRef})
        label->setVisible(superAdmin || label == LbDebugInfo0);
    LbStatus->setGeometry(LbDebugInfo0->geometry());
    showWarningLine(); // on its new width
}

void TAxGarvex::ShowStatus(const QString& text) {
    LbStatus->setText(text);
}

} // namespace app

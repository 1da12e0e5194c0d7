#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace platform {

MsgAnswer QtDialogs::MessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon,
                                std::optional<MsgAnswer> defaultAnswer) {
    const QMessageBox::Icon qtIcon = icon == MsgIcon::Error         ? QMessageBox::Critical
                                     : icon == MsgIcon::Information ? QMessageBox::Information
                                                                    : QMessageBox::Warning;
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    if (buttons == MsgButtons::YesNo) shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == MsgButtons::YesNoCancel) shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(qtIcon, caption, text, shown, m_owner);
    if (buttons != MsgButtons::Ok) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
        // A Yes/No question defaults to the answer that changes nothing; with Cancel, Cancel does.
        box.setDefaultButton(QMessageBox::No);
    }
    if (buttons == MsgButtons::YesNoCancel) {
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
        box.setDefaultButton(QMessageBox::Cancel);
    }
    if (defaultAnswer && buttons != MsgButtons::Ok)
        box.setDefaultButton(*defaultAnswer == MsgAnswer::Yes  ? QMessageBox::Yes
                             : *defaultAnswer == MsgAnswer::No ? QMessageBox::No
                                                               : QMessageBox::Cancel);
    // A busy cursor must not hide that the box waits for an answer.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    switch (answer) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
}

void QtDialogs::SetCursor(Cursor cursor) {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (cursor == Cursor::Hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
}

Cursor QtDialogs::CurrentCursor() const {
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor ? Cursor::Hourglass : Cursor::Default;
}

bool QtDialogs::CtrlHeld() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// The desktop's own handler of web pages, given the address as it is (QUrl would re-encode it).
// xdg-open's exit status tells whether a browser took the page; some handlers keep it running as
// long as the browser, so the answer comes when it ends and the window never waits for it.
// The process has no parent: closing the window neither kills the browser nor waits for it; the
// answer goes only to a window still open.
void QtDialogs::OpenBrowser(const QString& address, std::function<void(bool opened)> done) {
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject* receiver = m_owner ? static_cast<QObject*>(m_owner) : process;
    // Only a failure to start ends without finished().
    QObject::connect(process, &QProcess::errorOccurred, receiver, [done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) done(false);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, receiver, [done](int code, QProcess::ExitStatus status) {
        done(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(QStringLiteral("xdg-open"), {address});
}

QString QtDialogs::PickFolder(const QString& caption, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(m_owner, caption, startFolder);
}

} // namespace platform

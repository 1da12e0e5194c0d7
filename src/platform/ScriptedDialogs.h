#pragma once
// Dialogs for tests: message boxes are recorded and answered from a queue, the Ctrl key and the
// folder picker return what the test set, browser addresses are recorded.
#include "platform/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace platform {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
        std::optional<MsgAnswer> defaultAnswer;
    };

    // Answers for the Yes/No and Yes/No/Cancel boxes, in order. A box with nothing left in the queue
    // answers its default, as Enter would, and counts as unexpected.
    std::deque<MsgAnswer> answers;
    // What happens while a box waits for its answer (a message from another process, a tick).
    std::function<void(const Shown&)> whileShown;
    std::vector<Shown> shown;
    int unexpected = 0;
    bool ctrl = false;
    QString folder;
    QStringList opened;
    bool browserFound = true;

    MsgAnswer MessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon,
                         std::optional<MsgAnswer> defaultAnswer) override;
    void SetCursor(Cursor cursor) override { m_cursor = cursor; }
    Cursor CurrentCursor() const override { return m_cursor; }
    bool CtrlHeld() const override { return ctrl; }
    void OpenBrowser(const QString& address, std::function<void(bool opened)> done) override;
    QString PickFolder(const QString&, const QString&) override { return folder; }

private:
    Cursor m_cursor = Cursor::Default;
};

} // namespace platform

/*
 * Records each message box and answers it from the test's queue, while whileShown stands in for
 * events that arrive as a real box waits. Browser addresses are recorded, and done runs before
 * OpenBrowser returns with browserFound.
 */
#include "ScriptedDialogs.h"

namespace platform {

MsgAnswer ScriptedDialogs::MessageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                      MsgIcon icon, std::optional<MsgAnswer> defaultAnswer) {
    shown.push_back({text, caption, buttons, icon, defaultAnswer});
    // A copy: what runs meanwhile may show boxes of its own.
    if (whileShown) whileShown(Shown(shown.back()));
    // An Ok box takes nothing from the queue and never counts as unexpected.
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (answers.empty()) {
        ++unexpected;
        if (defaultAnswer) return *defaultAnswer;
        return buttons == MsgButtons::YesNoCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedDialogs::OpenBrowser(const QString& address, std::function<void(bool opened)> done) {
    opened << address;
    done(browserFound);
}

} // namespace platform

// The program's message boxes: Enter gives the question's default answer, the one that changes
// nothing unless the caller names another.
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using platform::MsgAnswer;
using platform::MsgButtons;

// The answer of a box to which the user says only Enter.
MsgAnswer answerToEnter(MsgButtons buttons, std::optional<MsgAnswer> preferred) {
    platform::QtDialogs dialogs;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&press] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            press.stop();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    press.start(10);
    return dialogs.MessageBox("Question ?", "Titre", buttons, platform::MsgIcon::Warning, preferred);
}

TEST(MessageBox, EnterGivesTheDefaultAnswer) {
    const struct {
        MsgButtons buttons;
        std::optional<MsgAnswer> preferred;
        MsgAnswer answer;
    } cases[] = {
        {MsgButtons::YesNo, std::nullopt, MsgAnswer::No},
        {MsgButtons::YesNoCancel, std::nullopt, MsgAnswer::Cancel},
        {MsgButtons::YesNo, MsgAnswer::Yes, MsgAnswer::Yes},
        {MsgButtons::YesNoCancel, MsgAnswer::Yes, MsgAnswer::Yes},
        {MsgButtons::Ok, std::nullopt, MsgAnswer::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        EXPECT_EQ(answerToEnter(c.buttons, c.preferred), c.answer);
    }
}

} // namespace

#pragma once
// Typing as a user does: into the field with the mouse, what it held selected and deleted, then
// every key of the text ("€" or a no-break blank come as keys of their own, with their text).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QWidget>

inline void TypeKeys(QWidget* edit, const QString& text) {
    edit->setFocus(Qt::MouseFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        line->home(false);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) {
        memo->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    for (QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(edit, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A user typing into the date field of the real widget, shown in an active window: where a click
// puts the cursor, typing over a selection, Backspace and Delete in the middle, the separators
// typed, what a paste gives.
#include "platform/Widgets.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::TDatePicker;

namespace {

// How the user comes into the field: the Tab key from the field before it, or the mouse on a
// place of the text (-1: past its end, where a click on the field's empty right part falls).
enum class Into { Tab, Click, DoubleClick };
constexpr int kPastTheText = -1;

// Keys: a character is typed as it is, except these.
constexpr char16_t kBackspace = u'\b', kDelete = u'\x7f', kSelectAll = u'\x01', kPaste = u'\x16';

class DatePickerTest : public ::testing::Test {
protected:
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    TDatePicker* date = new TDatePicker(&window);

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(date);
        date->setMinimumWidth(160); // room past the text, as the form gives its date fields
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The middle of the stretch of the field where a click puts Qt's cursor before character
    // `place`.
    QPoint pointOf(int place) {
        const int y = date->height() / 2;
        if (place == kPastTheText) return {date->width() - date->height() - 6, y};
        int first = -1, last = -1;
        for (int x = 0; x < date->width(); ++x)
            if (date->cursorPositionAt({x, y}) == place) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_GE(first, 0);
        return {(first + last) / 2, y};
    }

    void comeInto(Into into, int place) {
        before->setFocus(Qt::OtherFocusReason);
        if (into == Into::Tab) {
            QTest::keyClick(before, Qt::Key_Tab);
        } else {
            const QPoint at = pointOf(place);
            QTest::mouseClick(date, Qt::LeftButton, {}, at);
            if (into == Into::DoubleClick) {
                QTest::mouseDClick(date, Qt::LeftButton, {}, at);
                // Until a triple click can no longer follow it, as between two cases of a user.
                QTest::qWait(QApplication::doubleClickInterval() + 50);
            }
        }
        ASSERT_TRUE(date->hasFocus());
    }

    void type(const QString& keys) {
        for (QChar c : keys) {
            switch (c.unicode()) {
            case kBackspace:
                QTest::keyClick(date, Qt::Key_Backspace);
                break;
            case kDelete:
                QTest::keyClick(date, Qt::Key_Delete);
                break;
            case kSelectAll:
                QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
                break;
            case kPaste:
                QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
                break;
            default:
                QTest::keyClick(date, char(c.unicode()));
            }
        }
    }
};

} // namespace

TEST_F(DatePickerTest, TypedKeysFillTheMaskFromWhereTheUserCameIn) {
    const struct {
        const char* what;
        QString start; // the field's text before, as loaded
        Into into;
        int place;
        QString keys;
        QString clipboard;
        QString shown;
        int cursor;
    } cases[] = {
        {"empty, clicked past the text", "", Into::Click, kPastTheText, "13032024", "", "13/03/2024", 10},
        {"empty, clicked past the text, nothing typed", "", Into::Click, kPastTheText, "", "", "__/__/____", 0},
        {"empty, clicked on the year", "", Into::Click, 7, "1303", "", "13/03/____", 6},
        {"empty, double-clicked on the year", "", Into::DoubleClick, 8, "13032024", "", "13/03/2024", 10},
        {"empty, come in with Tab", "", Into::Tab, 0, "13032024", "", "13/03/2024", 10},
        {"a two-digit year", "", Into::Click, kPastTheText, "130324", "", "13/03/24__", 8},
        {"filled, clicked on the month: Qt's place", "13/03/2024", Into::Click, 3, "04", "", "13/04/2024", 6},
        {"half typed, clicked after the day: Qt's place", "13/__/____", Into::Click, 3, "03", "", "13/03/____", 6},
        {"half typed, clicked past the text: Qt's place", "13/__/____", Into::Click, kPastTheText, "03", "",
         "13/__/____", 10},
        {"the whole date selected, typed over", "13/03/2024", Into::Click, 4, QString(kSelectAll) + "14032024", "",
         "14/03/2024", 10},
        {"the month double-clicked, typed over", "13/03/2024", Into::DoubleClick, 4, "04", "", "13/04/2024", 6},
        {"Backspace in the middle clears the digit before", "13/03/2024", Into::Click, 5, QString(kBackspace), "",
         "13/0_/2024", 4},
        {"Backspace over the separator, then the day typed again", "13/03/2024", Into::Click, 5,
         QString(3, kBackspace) + "404", "", "14/04/2024", 6},
        {"Backspace after the day clears its last digit", "13/03/2024", Into::Click, 2, QString(kBackspace), "",
         "1_/03/2024", 1},
        {"Delete in the middle clears the digit after", "13/03/2024", Into::Click, 3, QString(kDelete), "",
         "13/_3/2024", 3},
        {"selected and deleted", "13/03/2024", Into::Click, 4, QString(kSelectAll) + kDelete, "", "__/__/____", 0},
        {"slashes typed", "", Into::Click, kPastTheText, "1/3/2024", "", "1_/3_/2024", 10},
        {"points typed, as on the numeric pad", "", Into::Click, kPastTheText, "1.3.24", "", "1_/3_/24__", 8},
        {"points typed after two digits", "", Into::Click, kPastTheText, "13.03.2024", "", "13/03/2024", 10},
        {"hyphens and commas typed", "", Into::Click, kPastTheText, "1-3,2024", "", "1_/3_/2024", 10},
        {"letters are no date", "", Into::Click, kPastTheText, "a1b", "", "1_/__/____", 1},
        {"pasted with slashes", "", Into::Click, kPastTheText, QString(kPaste), "13/03/2024", "13/03/2024", 10},
        {"pasted with points", "", Into::Click, kPastTheText, QString(kPaste), "13.03.2024", "13/03/2024", 10},
        {"pasted year first", "", Into::Click, kPastTheText, QString(kPaste), "2024-03-13", "13/03/2024", 10},
        {"pasted short, from a spreadsheet cell", "", Into::Click, kPastTheText, QString(kPaste), " 1/3/24\n",
         "01/03/24__", 8},
        {"pasted over a date, the cursor in its middle", "01/01/2020", Into::Click, 5, QString(kPaste),
         "2024-03-13", "13/03/2024", 10},
        {"an impossible day pasted is left to the check on leaving", "", Into::Click, kPastTheText,
         QString(kPaste), "31.02.2024", "31/02/2024", 10},
        {"digits pasted go where the cursor is", "13/__/____", Into::Click, 3, QString(kPaste), "03", "13/03/____",
         6},
        {"text pasted that is no date changes nothing", "13/03/2024", Into::Click, 0, QString(kPaste), "demain",
         "13/03/2024", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        date->SetText(c.start);
        QGuiApplication::clipboard()->setText(c.clipboard);
        comeInto(c.into, c.place);
        type(c.keys);
        EXPECT_EQ(date->Text(), c.shown);
        EXPECT_EQ(date->cursorPosition(), c.cursor);
    }
}

// The context menu's Paste reads a whole date as Ctrl+V does; a read-only date takes no paste.
TEST_F(DatePickerTest, TheContextMenuPastesADateAsTheKeyboardDoesAndAReadOnlyDateTakesNone) {
    QGuiApplication::clipboard()->setText("2024-03-13");
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        date->SetText("01/01/2020");
        date->setReadOnly(readOnly);
        comeInto(Into::Click, 5);
        if (readOnly) {
            QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(date->Text(), "01/01/2020");
        }
        const QPoint at = pointOf(5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, date->mapToGlobal(at));
        QApplication::sendEvent(date, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = TDatePicker::PasteAction(*menu);
        EXPECT_EQ(paste != nullptr, !readOnly);
        if (paste) paste->trigger();
        menu->close();
        EXPECT_EQ(date->Text(), readOnly ? "01/01/2020" : "13/03/2024");
    }
}

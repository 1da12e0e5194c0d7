// The demo dealership's records in the real window: every value shown in a one-line control fits
// that control, and the caption of each of the form's own controls ends before it, so that nothing
// the user reads is cut off ("K300 1.6 CRDI 136 PREMIU").
#include "platform/ScriptedDialogs.h"
#include "platform/Widgets.h"
#include "support/DemoFolder.h"
#include "support/DemoWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <gtest/gtest.h>

namespace {

// The width a control has for its text, inside its frame, margins and buttons.
int textRoom(const QWidget* control) {
    const QStyle* style = control->style();
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        const int field =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
        return field - 4; // the edit's or the item's own margins
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QMargins margins = edit->textMargins();
        return style->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left() -
               margins.right() - 4; // the edit's horizontal margins
    }
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->viewport()->width() - 2 * qCeil(memo->document()->documentMargin());
    return -1;
}

QString shownText(const QWidget* control) {
    if (const auto* box = qobject_cast<const QComboBox*>(control)) return box->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->displayText();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return memo->toPlainText();
    return {};
}

} // namespace

TEST(DemoFit, EveryDemoRecordOpensWithNothingToSaveAndEveryValueFitsItsControl) {
    const DemoFolder demo(false);
    const struct {
        const char *kind, *idTVO, *idClient, *idTypeVO, *idUser;
    } records[] = {
        {"VO", "1001", "", "1", "1000005"},
        {"VD", "1009", "", "3", "1000001"},
        {"VN", "1017", "", "2", "1000002"},
        {"CL", "", "80", "1", "1000003"},
    };
    platform::ScriptedDialogs dialogs;
    for (const auto& r : records) {
        SCOPED_TRACE(r.kind);
        ASSERT_TRUE(demo.WriteIni(r.idTVO, r.idClient, r.idTypeVO, r.idUser));
        DemoWindow opened(dialogs);
        const app::TAxGarvex& window = opened.window;
        ASSERT_EQ(window.WarningLine(), "");
        // A record just opened has nothing to save: its stored figures are those the form computes.
        EXPECT_FALSE(window.JvXPBtnSave->isEnabled()) << window.LbDebugInfo2->text().toStdString();

        std::vector<std::pair<QString, QWidget*>> shown;
        for (QLineEdit* header : {window.xcInfoNVO, window.xcInfoTitre, window.xcIdentity,
                                  window.xcInfoField1, window.xcInfoField2, window.xcInfoField3})
            if (header->isVisibleTo(&window)) shown.emplace_back(header->objectName(), header);
        int checked = 0;
        for (const record::TsPage& page : window.State.Pages) {
            if (!page.LaidOut) continue;
            for (const record::TsDesc& desc : page.Descs) {
                QWidget* control = desc.ValueControl ? desc.ValueControl : desc.Combo;
                if (!control || !control->parentWidget() || !control->isVisibleTo(control->parentWidget()))
                    continue;
                // A memo that wraps shows its text on several lines: only one-line memos must fit.
                if (const auto* memo = qobject_cast<const platform::TMemo*>(control);
                    memo && memo->lineWrapMode() != QPlainTextEdit::NoWrap)
                    continue;
                shown.emplace_back(desc.FieldName, control);
                // The form's own controls (named) leave room for the caption left of them.
                const QLabel* caption = desc.CaptionLabel;
                if (caption && !control->objectName().isEmpty() &&
                    caption->isVisibleTo(caption->parentWidget()) && caption->y() < control->y() + 4 &&
                    caption->x() < control->x())
                    EXPECT_LE(caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()),
                              control->x())
                        << desc.FieldName.toStdString() << ": \"" << caption->text().toStdString() << "\"";
            }
        }
        for (const auto& [name, control] : shown) {
            const int room = textRoom(control);
            if (room < 0) continue;
            const QString text = shownText(control);
            ++checked;
            EXPECT_LE(control->fontMetrics().horizontalAdvance(text), room)
                << name.toStdString() << ": \"" << text.toStdString() << "\" in " << control->width()
                << " px";
        }
        EXPECT_GT(checked, 10);
    }
}

// Binding one descriptor to its control: found by name or made, by kind; its caption label.
#include "Layout.h"
#include "app/AxGarvex.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "record/ChangeTracker.h"
#include "record/EntryCheck.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace record {
namespace {

// Packs red into the low byte, then green, then blue: (255, 128, 0) gives 0x0080FF.
Colour colourValue(const QColor& c) {
    return c.red() | c.green() << 8 | c.blue() << 16;
}

// The first direct child of the container with exactly that name, in the container's order.
QWidget* directChild(QWidget* container, const QString& name) {
    // Only direct children are searched, so a control with that name nested one level deeper is
    // not found, and a new one is made when the place has a width.
    for (QObject* o : container->children())
        if (o->isWidgetType() && o->objectName() == name) return static_cast<QWidget*>(o);
    return nullptr;
}

// A mandatory field loaded empty has its caption underlined.
bool looksEmpty(const QString& value) {
    // The comparison is on the text: "0.0" or "0,00" do not count as empty.
    return value.isEmpty() || value == u"0" || value == u"0.00";
}

} // namespace

// Ids from 1000 up go on the accounting panel whatever the page. Otherwise page 2 goes on
// F.Sheets[1], and page 0 gets no container.
QWidget* TLayout::containerOf(int page, int idNum) {
    if (idNum >= 1000) return m_panelCompta;
    return page >= 1 ? F.Sheets[page - 1] : nullptr;
}

void TLayout::bindOrCreate(int page, int index, const DescriptorKeys& keys, bool visible) {
    TsDesc& desc = state().Pages[page].Descs[index];
    const int idNum = IntegerKey(keys.idNum);
    const Place place{GeometryOf(keys), IntegerKey(keys.length), containerOf(page, idNum)};
    if (!place.Container) {
        // A page-0 field outside the accounting panel has nowhere to go: it stays a field
        // without control.
        trace(QStringLiteral("Champ sans onglet : ") + desc.FieldName);
        return;
    }
    // The Bind methods read the container, length and geometry through m_place while this call
    // lasts. It points at a local, so it is reset to null before returning.
    m_place = &place;
    const bool onPanelCompta = place.Container == m_panelCompta;
    const int tControl = desc.tControl;
    const bool combo = tControl == 111 || tControl == 112;
    // The control's name is the page's prefix followed by the field name.
    QWidget* found = directChild(place.Container, state().Pages[page].ControlPrefix + desc.FieldName);
    if (found) {
        // Only a control whose tag is still 0 gets a caption label made below.
        const bool firstBinding = platform::Tag(found) == 0;
        found->setVisible(visible);
        // A found control whose class does not match its kind is left unbound. Kind 109 binds
        // whatever widget was found.
        if (tControl == 110 && qobject_cast<QListWidget*>(found))
            BindListBox(qobject_cast<QListWidget*>(found), page, index);
        else if (combo && qobject_cast<QComboBox*>(found))
            comboEvents(qobject_cast<QComboBox*>(found), page, index);
        else if (tControl == 104 && qobject_cast<QAbstractButton*>(found))
            BindButton(qobject_cast<QAbstractButton*>(found), page, index);
        else if (tControl == 109)
            BindEdit(found, page, index);
        // Button kinds get no caption label; a created button shows txtInfo as its own text.
        if (firstBinding && !desc.txtInfo.isEmpty() && tControl != 104 && visible) {
            // Above: 20 pixels higher, at the control's left. Otherwise on the control's row, from
            // the place's left.
            if (CaptionAbove(tControl))
                CreateCaptionLabel(page, index, found->x(), found->y() - 20, place.Geometry.Height,
                                   onPanelCompta);
            else
                CreateCaptionLabel(page, index, place.Geometry.Left, found->y(), place.Geometry.Height,
                                   onPanelCompta);
        }
    } else if (place.Geometry.Width != 0) {
        // A width of 0 with no control found makes nothing.
        if (!desc.txtInfo.isEmpty() && tControl != 104)
            CreateCaptionLabel(page, index, place.Geometry.Left, place.Geometry.Top, place.Geometry.Height,
                               onPanelCompta);
        // Any kind other than 110, 104, 111 or 112 gets a number edit.
        if (tControl == 110)
            BindListBox(nullptr, page, index);
        else if (tControl == 104)
            BindButton(nullptr, page, index);
        else if (combo)
            comboEvents(nullptr, page, index);
        else
            BindEdit(nullptr, page, index);
        TsDesc& placed = state().Pages[page].Descs[index];
        // Of the value control, button and caption label, those made here take the visibility.
        // Those still null are skipped.
        for (QWidget* w : {placed.ValueControl, static_cast<QWidget*>(placed.Button),
                           static_cast<QWidget*>(placed.CaptionLabel)})
            if (w) w->setVisible(visible);
    }
    m_place = nullptr;
}

void TLayout::comboEvents(QComboBox* box, int page, int index) {
    if (Lists.CBoxEvents) Lists.CBoxEvents(box, page, index, m_keys);
}

void TLayout::enable(QWidget* control, const TsDesc& desc, bool right) {
    // A width of 0 disables the control even with the right.
    control->setEnabled(right && desc.Width != 0);
}

void TLayout::applyColors(QWidget* control, const TsDesc& desc, bool right) {
    platform::SetFieldColors(control, right, desc.BackColor, desc.FontColor);
}

void TLayout::BindEdit(QWidget* control, int page, int index) {
    TsDesc& desc = state().Pages[page].Descs[index];
    const bool created = !control;
    if (control) {
        // A background of 0 counts as unset and takes the found control's base colour. applyColors
        // then keeps the control's look.
        if (desc.BackColor == 0) desc.BackColor = colourValue(control->palette().color(QPalette::Base));
    } else {
        control = new platform::TNumberEdit(m_place->Container);
    }
    desc.ValueControl = control;
    const bool right = FieldRight(page, desc);
    platform::SetTag(control, DescriptorTag(page, index));
    enable(control, desc, right);
    // A length of 0 sets no limit, and only line edits take one.
    if (m_place && m_place->Length != 0)
        if (auto* edit = qobject_cast<QLineEdit*>(control)) platform::SetTypingLimit(edit, m_place->Length);
    if (Lists.AttachKeyDown) Lists.AttachKeyDown(control);
    // Each change to the control reaches the change tracker with the control as sender.
    platform::AttachOnChangeUnlessOwn(control, [this](QWidget* sender) { m_changes.EditChange(sender); });
    m_entryCheck->Watch(control);
    applyColors(control, desc, right);
    // The value is shown only after the tag, enablement, handlers and colours are in place.
    platform::SetControlText(control, desc.CurValue);
    if (created) {
        const FieldGeometry& g = m_place->Geometry;
        // The width comes from the descriptor, not the place. A place 20 high gives an edit 19
        // high.
        control->setGeometry(g.Left, g.Top, desc.Width, g.Height - 1);
    }
}

void TLayout::BindButton(QAbstractButton* control, int page, int index) {
    TsDesc& desc = state().Pages[page].Descs[index];
    const bool created = !control;
    if (!control) control = new QPushButton(desc.txtInfo, m_place->Container);
    desc.Button = control;
    const bool right = FieldRight(page, desc);
    platform::SetTag(control, DescriptorTag(page, index));
    enable(control, desc, right);
    QPalette p = control->palette();
    // With the right, the text takes the descriptor's font colour. Without it, the face takes the
    // inactive border colour.
    if (right)
        p.setColor(QPalette::ButtonText, platform::ColorFromBgr(desc.FontColor));
    else
        p.setColor(QPalette::Button, platform::InactiveBorderColor());
    control->setPalette(p);
    if (created) {
        const FieldGeometry& g = m_place->Geometry;
        // Buttons sit 2 pixels below the place's top.
        control->setGeometry(g.Left, g.Top + 2, desc.Width, g.Height - 1);
    }
}

void TLayout::BindListBox(QListWidget* control, int page, int index) {
    TsDesc& desc = state().Pages[page].Descs[index];
    const bool created = !control;
    if (control) {
        // A found list box is emptied so that FillListBox refills it from nothing.
        control->clear();
        if (desc.BackColor == 0) desc.BackColor = colourValue(control->palette().color(QPalette::Base));
    } else {
        control = new QListWidget(m_place->Container);
        control->setSelectionMode(QAbstractItemView::MultiSelection);
    }
    desc.ListBox = control;
    desc.ValueControl = control;
    const bool right = FieldRight(page, desc);
    platform::SetTag(control, DescriptorTag(page, index));
    enable(control, desc, right);
    applyColors(control, desc, right);
    if (created) {
        const FieldGeometry& g = m_place->Geometry;
        // A place at top 100 and 20 high gives a list from 121 down to 145.
        control->setGeometry(g.Left, g.Top + 21, desc.Width, g.Height + 4);
    }
    if (Lists.FillListBox) Lists.FillListBox(control);
}

void TLayout::CreateCaptionLabel(int page, int index, int left, int top, int height, bool onPanelCompta) {
    TsDesc& desc = state().Pages[page].Descs[index];
    // A false onPanelCompta needs page 1 or more. In bindOrCreate that holds, since page 0 outside
    // the panel returns before any label.
    QWidget* parent = onPanelCompta ? m_panelCompta : F.Sheets[page - 1];
    auto* label = new QLabel(desc.txtInfo, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    desc.CaptionLabel = label;
    platform::SetTag(label, DescriptorTag(page, index));
    // A caption above keeps the left as given. Beside the control, CaptionLeft derives x from that
    // left and the kind.
    const int x = CaptionAbove(desc.tControl) ? left : CaptionLeft(left, desc.tControl);
    // The label is 2 pixels below top, as wide as its text and as high as the place.
    label->setGeometry(x, top + 2, label->sizeHint().width(), height);
    label->lower(); // beneath the controls, as the form's own labels are
    label->show();
}

void TLayout::styleCaption(const TsDesc& desc) {
    if (!desc.CaptionLabel) return;
    QFont f = desc.CaptionLabel->font();
    // A mandatory field that is empty, "0" or "0.00" is underlined, and any other value clears the
    // underline. A later call therefore follows the current value both ways.
    f.setUnderline(desc.notNull && looksEmpty(desc.CurValue));
    desc.CaptionLabel->setFont(f);
    QPalette p = desc.CaptionLabel->palette();
    // The caption is set black on every call, whatever colour its palette held.
    p.setColor(QPalette::WindowText, Qt::black);
    desc.CaptionLabel->setPalette(p);
}

} // namespace record

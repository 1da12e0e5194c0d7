/*
 * Sets up and refreshes the record form's descriptor combo boxes from the reference lists in the
 * equipment XML, and keeps the make, model and type-version cascade and the version text in step.
 * CBoxEvents is the main path. It binds a box to its descriptor through the control's Tag,
 * creating the box on a sheet when none is given, attaches the change handler and event filter,
 * then chooses a list source from the descriptor's list name and fills the box through fillBox.
 * The make and model met during one layout pass are kept in m_curMarque and m_curModele. So a pass
 * starts with BeginLayoutPass and must set up the make box before the model box and the model box
 * before the type-version box. Every control given a change handler is remembered in m_attached so
 * that the destructor can take the handler off again.
 */
#include "PickLists.h"

#include "ReferenceLists.h"
#include "VersionText.h"
#include "app/AxGarvex.h"
#include "platform/AsciiCase.h"
#include "platform/Controls.h"
#include "platform/FormBuilder.h"
#include "record/Descriptors.h"
#include "record/Rights.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <utility>

namespace lists {
namespace {

// Dynamic property that holds the width on the box itself. ListWidth reads back 0 for a box that
// never had it set, because toInt of an invalid QVariant is 0.
constexpr const char* kListWidth = "ListWidth";

record::Colour colourValue(const QColor& c) {
    // Packs red into the low byte, green into the next and blue above it; alpha is dropped. Pure
    // red (255,0,0) gives 255 and pure blue (0,0,255) gives 0xFF0000.
    return c.red() | c.green() << 8 | c.blue() << 16;
}

// New items, with `selected` chosen (-1: none and an empty text). Emptying the old text runs the
// box's change handler, and so does the selection; the items going in do not, since adding to an
// empty combo would select its first item on the way.
void fillBox(QComboBox* box, const QStringList& items, int selected) {
    box->clear();
    {
        const QSignalBlocker quiet(box);
        box->addItems(items);
        box->setCurrentIndex(-1);
    }
    // When `selected` is -1 the index is already -1, so no change signal fires here; only a real
    // item runs the handler.
    box->setCurrentIndex(selected);
}

// A combo's maximum length bounds what the user types, not the items it shows: a coded item is
// longer than the code it stores, and a line edit's own maximum length would cut it.
class TypedLength : public QValidator {
public:
    TypedLength(int length, QObject* parent) : QValidator(parent), m_length(length) {}
    // An empty text or one of at most m_length characters is Acceptable. A longer one is Invalid,
    // so the keystroke that would make it is refused.
    State validate(QString& text, int&) const override {
        return text.size() <= m_length ? Acceptable : Invalid;
    }

private:
    int m_length;
};

} // namespace

void SetListWidth(QComboBox* box, int width) {
    box->setProperty(kListWidth, width);
    // The view's minimum width is set at once as well; a width of 0 removes any minimum.
    box->view()->setMinimumWidth(width);
}

int ListWidth(const QComboBox* box) {
    return box->property(kListWidth).toInt();
}

PickLists::PickLists(app::TAxGarvex& form)
    : Rubrics(form), m_form(form), m_comboEvents(newEventLink(true)), m_keyDownEvents(newEventLink(false)),
      m_listBoxes(new ListBoxes(form, *this)) {
    // This is the default, which forwards to Rubrics; the form may replace it. AttachFormHandlers
    // runs last, once every member it may reach is set.
    ActionInfoRubrique = [this](QComboBox* box, int action) { Rubrics.ActionInfoRubrique(box, action); };
    AttachFormHandlers();
}

PickLists::~PickLists() {
    // A control that is already destroyed leaves a null QPointer and is skipped. Setting an empty
    // function removes the handler.
    for (const QPointer<QWidget>& control : m_attached)
        if (control) platform::SetOnChange(control, {});
}

void PickLists::attach(QWidget* control, std::function<void(QWidget*)> handler, bool unlessOwn) {
    // AttachOnChangeUnlessOwn reports whether it attached the handler, while SetOnChange always
    // counts as attached. A control is listed only once, however often a refresh attaches it
    // again.
    const bool attached = unlessOwn ? platform::AttachOnChangeUnlessOwn(control, std::move(handler))
                                    : (platform::SetOnChange(control, std::move(handler)), true);
    if (attached && std::find(m_attached.begin(), m_attached.end(), control) == m_attached.end())
        m_attached.emplace_back(control);
}

record::TsDesc* PickLists::descOf(const QWidget* control) {
    // Tag 0 means the control is bound to no descriptor.
    const int tag = platform::Tag(control);
    if (tag == 0) return nullptr;
    const int page = record::PageOfTag(tag), index = record::IndexOfTag(tag);
    // A page outside State.Pages, or an index past that page's descriptors, gives null rather than
    // an out-of-range access.
    if (page < 0 || page >= int(m_form.State.Pages.size())) return nullptr;
    auto& descs = m_form.State.Pages[page].Descs;
    return index < int(descs.size()) ? &descs[index] : nullptr;
}

bool PickLists::loading() const {
    return m_form.State.FlagLoading;
}

void PickLists::BeginLayoutPass() {
    m_curMarque.clear();
    m_curModele.clear();
}

void PickLists::LayoutPassDone() {
    auto& s = m_form.State;
    s.LastInfoModele.clear();
    // Only VD and VN records have a type-version box, so other kinds leave LastInfoTypeVersion as
    // it was.
    const QString typeBox = s.RecordKind == record::KindVD   ? QStringLiteral("cVDInfoTypeVersion")
                            : s.RecordKind == record::KindVN ? QStringLiteral("cVNInfoTypeVersion")
                                                             : QString();
    if (!typeBox.isEmpty())
        if (QWidget* box = named(typeBox)) s.LastInfoTypeVersion = platform::ControlText(box);
}

void PickLists::CBoxEvents(QComboBox* box, int page, int index, const record::DescriptorKeys* keys) {
    auto& s = m_form.State;
    // No bounds check is made here: `page` and `index` must address an existing descriptor.
    record::TsDesc& desc = s.Pages[page].Descs[index];
    // Filling a box changes its text: nothing of it is a choice of the user.
    const bool wasLoading = std::exchange(s.FlagLoading, true);

    if (box) {
        // Emptying a box that is being reused runs its change handler while FlagLoading is already
        // true.
        fillBox(box, {}, -1);
        // A BackColor of 0 is taken as unset, so it picks up the box's base palette colour once.
        if (desc.BackColor == 0) desc.BackColor = colourValue(box->palette().color(QPalette::Base));
    } else {
        // The accounting panel holds the fields placed at 1000 and beyond, whatever their page (page 0
        // has no sheet of its own).
        QWidget* parent = keys && record::IntegerKey(keys->idNum) >= 1000
                              ? platform::Require<QWidget>(m_form.Sheets[2], "PanelCompta")
                          : s.Pages[page].Sheet ? s.Pages[page].Sheet
                                                : m_form.Sheets[page - 1];
        box = new QComboBox(parent);
        box->setEditable(true);
        if (keys) {
            const record::FieldGeometry at = record::GeometryOf(*keys);
            box->setGeometry(at.Left, at.Top, at.Width, at.Height + 4);
            // A zero width in the keys keeps the created box hidden.
            box->setVisible(at.Width != 0);
        }
    }
    desc.Combo = box;
    desc.ValueControl = box;
    platform::SetTag(box, record::DescriptorTag(page, index));
    const bool right = record::FieldRight(s, page, desc.RightsTag);
    // desc.Width is read here before it is overwritten with the box's width below, so the width
    // from before this call decides whether the box is enabled.
    box->setEnabled(right && desc.Width != 0);

    attach(
        box, [this](QWidget* sender) { CBoxChange(sender); }, true);
    // A box that arrives non-editable is list-only. The ListOnly mark keeps that rule after the
    // box is made editable, for CBoxControl to refuse text that is not in the list. A box created
    // above is editable and is never marked.
    if (!box->isEditable()) {
        desc.ListOnly = true;
        box->setEditable(true);
    }
    // With NoInsert, pressing Enter never adds the typed text to the items.
    box->setInsertPolicy(QComboBox::NoInsert);
    if (keys) {
        if (const int length = record::IntegerKey(keys->length); length != 0) {
            // Our previous validator is a child of the box and is deleted first, so laying out
            // again with keys does not pile validators up. A length of 0 leaves any existing
            // validator in place.
            delete box->findChild<TypedLength*>();
            box->setValidator(new TypedLength(length, box));
        }
    }
    desc.Width = box->width();

    box->installEventFilter(m_comboEvents);
    m_form.WriteTrace(QStringLiteral("CBoxEvents : ") + desc.ListKey + QStringLiteral(" - ") + desc.ListName);

    platform::SetFieldColors(box, right, desc.BackColor, desc.FontColor);

    const QString value = desc.CurValue;
    const IndexChoice choice = IndexChoiceOf(desc.FieldName, desc.tControl, desc.tInfo, value);
    desc.IndexMode = choice.IndexMode;
    const QString list = choice.BooleanList ? QStringLiteral("BOOLEAN") : platform::asciiUpper(desc.ListName);
    // In a VD record every make box reads the new-vehicle makes. In a VN record only the field
    // named InfoMarque does, although both kinds read new-vehicle models.
    const bool newVehicleMakes =
        s.RecordKind == record::KindVD ||
        (s.RecordKind == record::KindVN && platform::asciiUpper(desc.FieldName) == u"INFOMARQUE");
    const bool newVehicleModels = s.RecordKind == record::KindVD || s.RecordKind == record::KindVN;
    std::optional<ListSource> source;
    // Makes are read without a key. Models are keyed by the make remembered earlier in this pass,
    // and type versions by the model. Any other list except IDCOM comes from the "Pars" entries
    // whose "type" is the list name, for example a list "COULEUR" reads Pars entries of type
    // COULEUR.
    if (list == u"INFOMARQUE") {
        m_curMarque = platform::asciiUpper(value);
        source =
            newVehicleMakes ? ListSource{"VNMarks", {}, "vnMark", {}} : ListSource{"Marks", {}, "vMark", {}};
    } else if (list == u"INFOMODELE") {
        m_curModele = platform::asciiUpper(value);
        source = newVehicleModels ? ListSource{"VNModels", "vnMark", "vnModel", m_curMarque}
                                  : ListSource{"Models", "vMark", "vModel", m_curMarque};
    } else if (list == u"INFOTYPEVERSION") {
        source = {"VNVersions", "vnModel", "vnVers", m_curModele};
    } else if (list != u"IDCOM") {
        source = {"Pars", "type", "text", list};
    }
    if (source) {
        const ComboFill fill =
            FillComboList(s.XmlEquip, *source, value, choice.IndexMode, choice.IndexValue, desc.tControl);
        desc.EmptyFirst = fill.EmptyFirst;
        fillBox(box, fill.Items, fill.Selected);
    } else {
        LoadInfoNxComboBox(QStringLiteral("InfoCom"), box);
        SetInfoComboBoxIdCom(value, box);
    }
    // The previous flag is restored rather than cleared, so a call made during a larger load keeps
    // FlagLoading true.
    s.FlagLoading = wasLoading;
}

void PickLists::LoadInfoNxComboBox(const QString& type, QComboBox* box) {
    // When LoadInfoNxList yields nothing, the box keeps its items.
    if (const auto items = LoadInfoNxList(m_form.State.XmlEquip, type, m_form.State.CurrentSite))
        fillBox(box, *items, -1);
}

void PickLists::SetInfoComboBoxIdCom(const QString& idCom, QComboBox* box) {
    const QString name = StaffName(m_form.State.XmlEquip, idCom);
    // The code is first turned into a staff name, and the box is matched on that exact text.
    // Searching from the end picks the last of duplicate names.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemText(i) == name) {
            box->setCurrentIndex(i);
            return;
        }
    // A salesperson the site's list no longer holds (the record moved to another site, say) is
    // still the record's: the field shows him rather than an empty place.
    if (name.isEmpty()) return;
    box->addItem(name);
    box->setCurrentIndex(box->count() - 1);
}

QString PickLists::GetInfoComboBoxIdCom(const QString& type, const QString& text) const {
    return lists::GetInfoComboBoxIdCom(m_form.State.XmlEquip, type, text);
}

void PickLists::UpdateCBox(QComboBox* box, const QString& key, const QString& itemTag, const QString& keyTag,
                           const QString& item) {
    // A box with no Tag is not bound to a descriptor and is left alone.
    if (!box || platform::Tag(box) == 0) return;
    const auto items = DependentList(m_form.State.XmlEquip, {item, keyTag, itemTag, {}}, key);
    // When there is no dependent list for `key`, the box keeps its items and its text.
    if (!items) return;
    box->setEditText(QString());
    fillBox(box, *items, -1);
}

void PickLists::UpdateVersion(QWidget* memo, QComboBox* model, QComboBox* type) {
    if (!memo || !model || platform::Tag(model) == 0) return;
    auto& s = m_form.State;
    // The value the box's descriptor held when the record was loaded, or empty for an unbound box.
    const auto loaded = [this](QComboBox* box) {
        const record::TsDesc* desc = descOf(box);
        return desc ? desc->OrigValue : QString();
    };
    const QString before = platform::ControlText(memo);
    // The model part of the memo text is rewritten first, then the type-version part of that
    // result. Each part is compared with the remembered last value and with the loaded value.
    QString version = UpdateVersionPart(before, s.LastInfoModele, loaded(model), model->currentText(), false);
    if (type && platform::Tag(type) != 0)
        version = UpdateVersionPart(version, s.LastInfoTypeVersion, loaded(type), type->currentText(), true);
    // The memo is written only when its text changes, so its change handler does not run for
    // nothing.
    if (version != before) platform::SetControlText(memo, version);
}

QWidget* PickLists::named(const QString& name) const {
    // findChild searches all descendants and returns the first widget with that object name, or
    // null.
    return m_form.findChild<QWidget*>(name);
}

} // namespace lists

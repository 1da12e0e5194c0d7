/*
 * Lays out the record's pages and fills their controls from XML files the server left in the
 * form's temporary folder. UpdateTabDesc runs one pass: it loads the customer or vehicle XML, and
 * the equipment and structure files on request. readRecordValues then puts the user, date limits,
 * VAT rate, kind and rights into the form state, and setupPages maps page descriptors onto tabs.
 * Pages already laid out are refreshed and the rest are built. These steps share m_valueCursor,
 * and each points it at a page's section before LoadFieldValue reads from it.
 */
#include "Layout.h"

#include "app/AxGarvex.h"
#include "platform/AsciiCase.h"
#include "platform/Controls.h"
#include "platform/DelphiDate.h"
#include "platform/DelphiNumbers.h"
#include "platform/FormBuilder.h"
#include "platform/Widgets.h"
#include "record/ChangeTracker.h"
#include "record/EntryCheck.h"
#include "record/FieldValue.h"
#include "record/Header.h"
#include "record/RecordKind.h"
#include "record/Rights.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <utility>

namespace record {

using platform::asciiUpper;
using server::TXml;

namespace {

QString flagText(bool flag) {
    return flag ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

// Each control that is later enabled or disabled is looked up once by name in its own sheet, e.g.
// the VO, VD and VN numbers and sites in sheets 0, 1 and 2.
TLayout::TLayout(app::TAxGarvex& form, THeader& header, TChangeTracker& changes)
    : F(form), m_header(header), m_changes(changes), m_entryCheck(new TEntryCheck(form)) {
    using platform::Require;
    QWidget* const* sheets = form.Sheets;
    m_panelCompta = Require<QFrame>(sheets[2], "PanelCompta");
    m_newVehicle = Require<QAbstractButton>(sheets[7], "JvXPBtnNewVehicle");
    m_marginSheet = Require<QAbstractButton>(sheets[0], "czFeuilleMarge");
    m_cNVO = Require<QWidget>(sheets[0], "cNVO");
    m_cSite = Require<QWidget>(sheets[0], "cSite");
    m_cVDNVO = Require<QWidget>(sheets[1], "cVDNVO");
    m_cVDSite = Require<QWidget>(sheets[1], "cVDSite");
    m_cVNNVO = Require<QWidget>(sheets[2], "cVNNVO");
    m_cVNSite = Require<QWidget>(sheets[2], "cVNSite");
    m_aSite = Require<QWidget>(sheets[6], "aSite");
    m_aidCom = Require<QWidget>(sheets[6], "aidCom");
}

app::FormState& TLayout::state() {
    return F.State;
}

void TLayout::trace(const QString& text) {
    F.WriteTrace(text);
}

bool TLayout::FieldRight(int page, const TsDesc& desc) {
    return record::FieldRight(F.State, page, desc.RightsTag);
}

// ReloadFiles also sets FirstTab back to 0, so setupPages picks the current tab again. A missing
// equipment or structure file throws MissingFile with its path, and by then the record's XML has
// already been replaced.
void TLayout::UpdateTabDesc(bool ReloadFiles, bool SetupPages) {
    app::FormState& s = state();
    trace(QStringLiteral("dans UpdateTabDesc : 1"));
    m_itemsScanned = 0;
    QLocale::setDefault(QLocale::c());
    F.Panel1->hide();
    // Emptied first, so a record file that fails to load leaves an empty record rather than the
    // previous one.
    s.XmlRecord = TXml{};

    const QString temp = F.TempDir() + u'/';
    // A customer id other than -1 reads the customer's file, which is also kept as XmlCustomer. An
    // empty id or -1 reads the vehicle file, and XmlCustomer stays as it was.
    if (!s.idClient.isEmpty() && s.idClient != u"-1") {
        if (const auto text = server::LoadTextFile(temp + QStringLiteral("XmlCL.xml"))) {
            s.XmlCustomer = TXml(*text);
            s.XmlRecord = s.XmlCustomer;
        }
    } else if (const auto text = server::LoadTextFile(temp + QStringLiteral("XmlVO.xml"))) {
        s.XmlRecord = TXml(*text);
    }
    if (ReloadFiles) {
        for (auto [file, cursor] : {std::pair{QStringLiteral("XmlEquip.xml"), &s.XmlEquip},
                                    std::pair{QStringLiteral("XmlStruct.xml"), &s.XmlStruct}}) {
            const auto text = server::LoadTextFile(temp + file);
            if (!text) throw MissingFile(temp + file);
            *cursor = TXml(*text);
        }
        s.FirstTab = 0;
    }

    trace(QStringLiteral("dans UpdateTabDesc : 2"));
    if (Lists.BeginLayoutPass) Lists.BeginLayoutPass();
    readRecordValues();
    if (SetupPages) {
        // Hiding the tab that holds the focus makes its field's exit handler run: it must record
        // nothing of the record being replaced.
        const bool loading = std::exchange(s.FlagLoading, true);
        setupPages();
        // Put back rather than cleared, so a pass run while already loading stays in the loading
        // state.
        s.FlagLoading = loading;
    }
    // Pages are refreshed first: refreshPage skips pages not yet laid out, so a page built by
    // firstLayout in this pass is filled only once.
    for (int page = 0; page <= 9; ++page)
        refreshPage(page);
    for (int page = 0; page <= 9; ++page)
        firstLayout(page);

    // With customer id -1, the record is new exactly when the header's number field is empty at
    // this point. Any other id leaves FlagNewEnreg unchanged.
    if (s.idClient == u"-1") s.FlagNewEnreg = F.xcInfoNVO->text().isEmpty();
    trace(QStringLiteral("UpdateTabDesc FlagNewEnreg -> ") + flagText(s.FlagNewEnreg) +
          QStringLiteral(" - ") + F.xcInfoNVO->text() + QStringLiteral(" - ") + s.idClient);

    // The identity field is shown only for a customer. A vehicle gets its header title and number
    // and the photo rule for its number and site; a customer's identity goes to ShowIdentity when
    // that is set.
    if (F.xcIdentity->isHidden()) {
        m_header.setInfoTitre();
        m_header.setInfoNVO();
        enableNumberAndSite();
    } else if (ShowIdentity) {
        ShowIdentity();
    }
    m_header.setInfoField1();
    m_header.setInfoField2();
    m_header.setInfoField3();
    F.PanelSplash->hide();
    F.Dialogs.SetCursor(platform::Cursor::Default);
    if (Lists.LayoutPassDone) Lists.LayoutPassDone();
    enableCustomerSiteAndStaff();
    if (LayoutFinished) LayoutFinished();
}

// A vehicle that has a photo keeps its number and site. Without a photo they keep what their
// rights gave them: enabling them here would open them to users without the right.
void TLayout::enableNumberAndSite() {
    const QString& kind = state().RecordKind;
    const bool noPhoto = m_photoName.isEmpty();
    // A customer, or any kind other than VO, VD and VN, has no number and site here and returns at
    // once.
    const std::pair<QWidget*, QWidget*> fields = kind == KindVO   ? std::pair{m_cNVO, m_cSite}
                                                 : kind == KindVD ? std::pair{m_cVDNVO, m_cVDSite}
                                                 : kind == KindVN ? std::pair{m_cVNNVO, m_cVNSite}
                                                                  : std::pair<QWidget*, QWidget*>{};
    if (!fields.first) return;
    if (!noPhoto) {
        fields.first->setEnabled(false);
        fields.second->setEnabled(false);
    }
    if (kind == KindVO) m_marginSheet->setEnabled(true);
}

// A customer's site and salesperson are open while empty, so that any user can give them, and to
// a super-administrator when filled, whatever their groups say. Every pass applies it, so a reload
// shows the same rights as the first load.
void TLayout::enableCustomerSiteAndStaff() {
    app::FormState& s = state();
    if (s.RecordKind != KindCL) return;
    for (QWidget* w : {m_aSite, m_aidCom}) {
        const bool open = s.RightSuperAdmin || platform::ControlText(w).isEmpty();
        w->setEnabled(open);
        if (const TsDesc* desc = BoundDescriptor(s.Pages, w))
            platform::SetFieldColors(w, open, desc->BackColor, desc->FontColor);
    }
}

void TLayout::readRecordValues() {
    app::FormState& s = state();
    TXml& record = s.XmlRecord;

    // Each group of values is read after selecting its section: User, then OptDates, then the
    // kind's table.
    server::XmlSelect(record, QStringLiteral("User"));
    s.UserConcession = server::XmlValue(record, "UserConcession");
    s.UserSite = server::XmlValue(record, "UserSite");
    s.UserName = server::XmlValue(record, "Name_");
    s.UserUS1 = server::XmlValue(record, "US1");

    server::XmlSelect(record, QStringLiteral("OptDates"));
    // The limits are read only while LimiteDateDeb is 0, so the first pass that finds a start date
    // fixes them. A missing or unreadable date gives 0, which DateLimitMessage takes as no limit.
    if (s.LimiteDateDeb == 0) {
        const auto date = [&](const char* name) {
            return platform::StrToDateDef(server::XmlValue(record, name), 0);
        };
        s.LimiteDateDeb = date("Opt_LimiteDateDeb");
        s.LimiteDateDebFrevo = date("Opt_LimiteDateDebFrevo");
        s.LimiteDateDebKundor = date("Opt_LimiteDateDebKundor");
        s.LimiteDateVerrouVNVO = date("Opt_LimiteDateVerrouVNVO");
        s.ServerNow = date("Now");
        s.LimiteDateFin = s.ServerNow;
        // A start limit later than the server's date drops all five limits. For example, a start
        // of 01/03/2009 with the server at 01/02/2009 zeroes them, and the next pass reads them
        // again.
        if (s.LimiteDateDeb > s.LimiteDateFin || s.LimiteDateDebFrevo > s.LimiteDateFin ||
            s.LimiteDateDebKundor > s.LimiteDateFin)
            s.LimiteDateDeb = s.LimiteDateFin = s.LimiteDateDebFrevo = s.LimiteDateDebKundor =
                s.LimiteDateVerrouVNVO = 0;
    }

    // A rate that cannot be read or is not above 0 becomes 19.6: "20" gives 20, while "0" gives
    // 19.6.
    double rate = 0;
    s.TauxTVA =
        platform::TryStrToFloat(server::XmlValue(record, "Opt_TauxTVA"), rate) && rate > 0 ? rate : 19.6;

    TXml section = record;
    server::XmlSelect(section, QStringLiteral("tVO"));
    // A customer keeps its earlier RecordTypeVO. The record's values are then read from the table
    // the kind names.
    const KindChoice kind = ChooseRecordKind(s.idClient, server::XmlValue(section, "TypeVO"),
                                             server::XmlValue(section, "StatutVD"), s.idTypeVO);
    s.RecordKind = kind.RecordKind;
    s.RecordTable = kind.RecordTable;
    if (s.RecordKind != KindCL) s.RecordTypeVO = kind.RecordTypeVO;
    server::XmlSelect(record, s.RecordTable);

    const bool customer = s.RecordKind == KindCL;
    F.JvXPBtnNewVO->setText(KindLabel(s.RecordKind));
    // VD headers get their own background. A customer's header text keeps the window's colour
    // (-1), and other records' text takes colour 0.
    if (s.RecordKind == KindVD)
        SetHeaderColors(7756236, 0);
    else
        SetHeaderColors(15745088, customer ? -1 : 0);
    F.xcIdentity->setVisible(customer);

    // A new record's answer in hand is the last vehicle's: its costs are not the new one's.
    s.RecordFrevo = s.FlagNewEnreg ? QString() : server::XmlValue(record, "Frevo");
    m_concession = server::XmlValue(record, "Concession");
    const QString id = RecordIdOf(record);
    if (!id.isEmpty()) F.SetIdTVO(id);

    const QString label = KindLabel(s.RecordKind);
    // Only a saved customer can take a new vehicle: an id of -1, an empty id or a non-number reads
    // as 0 and disables the button.
    m_newVehicle->setEnabled(customer && platform::StrToIntDef(s.idClient, 0) > 0);
    F.JvXPBtnPrint->setEnabled((label != u"VN" && !id.isEmpty()) || customer);

    // Pages 0 to 7 read from this section. Only pages 8 and 9 move the cursor, and page 9 sets it
    // to the same table again.
    m_valueCursor = record;
    trace(QStringLiteral("on UpdateTabDesc : ") + QString::number(s.idTypeVO) + QStringLiteral(" - ") +
          s.idTVO);
    trace(QStringLiteral("dans UpdateTabDesc : 3"));

    s.CurrentSite = asciiUpper(server::XmlValue(record, "Site"));
    s.RecordOwner = asciiUpper(server::XmlValue(record, "idOwner"));

    // The record is in scope for a user of every site ("#"), for its owner, or for a user whose
    // site text in upper case contains the record's non-empty site, e.g. "lyon;paris" holds
    // "PARIS".
    s.RecordInScope = s.UserSite == u"#" ||
                      (!s.CurrentSite.isEmpty() && asciiUpper(s.UserSite).contains(s.CurrentSite)) ||
                      s.RecordOwner == s.idUser;
    s.LockByDate = false;
    s.RecordEditable = s.RecordInScope || customer || s.FlagNewEnreg;
    m_photoName.clear();
    // A saved vehicle that is in scope and was delivered before the lock date becomes read-only,
    // e.g. delivered 10/01/2009 with the lock at 01/02/2009 sets LockByDate. Scope then follows
    // editability, so a locked vehicle gets out-of-scope rights below. Only these vehicles read a
    // photo name.
    if (!customer && s.RecordInScope && !s.FlagNewEnreg) {
        const platform::TDateTime delivered =
            platform::StrToDateDef(server::XmlValue(record, "DateLivraison"), 0);
        if (delivered != 0 && delivered < s.LimiteDateVerrouVNVO) {
            s.LockByDate = true;
            s.DeliveredOn = delivered;
            s.RecordEditable = false;
        }
        s.RecordInScope = s.RecordEditable;
        m_photoName = server::XmlValue(record, "NomImage");
    }
    if (s.FlagNewEnreg) s.RecordInScope = true;
    // The read-only group writes nothing, whether the server's accounts would refuse it or not.
    s.ReadOnlyUser = GetDataRights(record, true, QStringLiteral(";LECTURE;"));
    if (s.ReadOnlyUser) s.RecordEditable = false;

    // These rights follow the scope, unlike the read-only group, which is read as in scope for
    // every record.
    s.RightCompta = GetDataRights(record, s.RecordInScope, QStringLiteral(";COMPTA;"));
    s.RightKundor = GetDataRights(record, s.RecordInScope, QStringLiteral(";KUNDOR;"));
    s.RightSuperAdmin = GetDataRights(record, s.RecordInScope, QStringLiteral(";SUPERADMINS;"));

    // A record from a concession other than the user's, unless it is new, is emptied along with
    // the customer and the value source before any page reads them.
    if (m_concession != s.UserConcession && !s.FlagNewEnreg) {
        s.XmlRecord = TXml{};
        s.XmlCustomer = TXml{};
        m_valueCursor = TXml{};
    }
}

// Page p shows on tab p-1, and page 0 has no tab. A page without a descriptor hides its tab and is
// marked absent. One set of keys serves the whole walk.
void TLayout::setupPages() {
    app::FormState& s = state();
    const QSignalBlocker quiet(F.Tabs); // choosing the first tab here is no user's tab change
    DescriptorKeys keys;
    for (int page = 0; page <= 9; ++page) {
        trace(QStringLiteral("dans UpdateTabDesc : 4"));
        TsPage& p = s.Pages[page];
        p.ContentLoaded = false;
        const std::optional<PageDescriptor> found =
            FindPageDescriptor(s.XmlStruct, s.RecordKind, page, keys, &m_itemsScanned);
        if (!found) {
            if (page >= 1) F.Tabs->setTabVisible(page - 1, false);
            p.Present = false;
            continue;
        }
        if (page >= 1) {
            trace(QStringLiteral("Ajout desc Onglet : ") + QString::number(page));
            p.Sheet = F.Sheets[page - 1];
            F.Tabs->setTabText(page - 1, found->Caption);
            F.Tabs->setTabVisible(page - 1, true);
        }
        p.PageIndex = page - 1;
        p.FieldGroup = found->FieldGroup;
        p.TableName = found->TableName;
        p.ControlPrefix = found->ControlPrefix;
        p.Present = true;
        // FirstTab 0 means no tab has been chosen, and page 0 sets it back to 0, so the first
        // present page from 1 on becomes current. For example, with pages 0 and 3 present,
        // FirstTab is 3 and tab 2 is shown.
        if (s.FirstTab == 0) {
            s.FirstTab = page;
            F.Tabs->setCurrentIndex(s.FirstTab - 1);
        }
    }
}

// Page 8 reads the customer's vehicle at VehicleIndex, counting from 0 and stopping at the last
// one, e.g. index 5 with three vehicles reads the third. VehicleCount ends as 0 without vehicles,
// 1 with any, and -1 whenever VehicleIndex is -1. Page 9 reads the record's table, and other pages
// keep the cursor.
void TLayout::selectValueSource(int page) {
    app::FormState& s = state();
    if (page == 8) {
        m_valueCursor = s.XmlCustomer;
        server::XmlSelect(m_valueCursor, QStringLiteral("TVehS"));
        s.VehicleCount = 0;
        if (server::XmlNext(m_valueCursor, QStringLiteral("TVeh")) != 0) {
            s.VehicleCount = 1;
            for (int i = 0; i < s.VehicleIndex; ++i) {
                TXml next = m_valueCursor;
                if (server::XmlNext(next, QStringLiteral("TVeh")) == 0) break;
                m_valueCursor = next;
            }
        }
        if (s.VehicleIndex == -1) s.VehicleCount = -1;
    } else if (page == 9) {
        m_valueCursor = s.XmlRecord;
        server::XmlSelect(m_valueCursor, s.RecordTable);
    }
}

void TLayout::refreshPage(int page) {
    app::FormState& s = state();
    selectValueSource(page);
    TsPage& p = s.Pages[page];
    trace(QStringLiteral("Trait. desc Onglet : ") + QString::number(page) + u' ' + flagText(p.Present) +
          u' ' + flagText(p.LaidOut));
    if (!p.Present || !p.LaidOut) return;
    trace(QStringLiteral("p2 Traitement desc Onglet : ") + QString::number(page));
    s.FlagLoading = true;
    const bool isNew = s.FlagNewEnreg || (page == 8 && s.FlagNewVehicle);
    for (int index = 0; index < int(p.Descs.size()); ++index) {
        trace(QStringLiteral("p3 Ajout desc Onglet : ") + QString::number(page) + QStringLiteral(" - ") +
              QString::number(index));
        TsDesc& desc = p.Descs[index];
        LoadFieldValue(desc, m_valueCursor, isNew);
        if (desc.Width != 0) {
            if (desc.tControl == 110 && desc.ListBox)
                BindListBox(desc.ListBox, page, index);
            else if ((desc.tControl == 111 || desc.tControl == 112) && desc.Combo)
                comboEvents(desc.Combo, page, index);
            else if (desc.tControl == 109 && desc.ValueControl)
                BindEdit(desc.ValueControl, page, index);
        }
        // A new record's loaded value becomes its control's start value, which the journal's typed
        // treats as nothing typed. A saved record's control gets no start value.
        SetStartValue(desc.ValueControl, isNew ? std::optional(desc.CurValue) : std::nullopt);
        styleCaption(desc);
    }
    s.FlagLoading = false;
    m_changes.TestPageUpdate(page);
}

void TLayout::firstLayout(int page) {
    app::FormState& s = state();
    TsPage& p = s.Pages[page];
    trace(QStringLiteral("premier Ajout desc Onglet : ") + QString::number(page) + u' ' +
          flagText(p.Present) + u' ' + flagText(p.LaidOut));
    // The cursor moves even for a page that is then skipped. Page 8 selects TVeh directly, without
    // using VehicleIndex or VehicleCount.
    if (page == 8) {
        m_valueCursor = s.XmlCustomer;
        server::XmlSelect(m_valueCursor, QStringLiteral("TVeh"));
    } else if (page == 9) {
        m_valueCursor = s.XmlRecord;
        server::XmlSelect(m_valueCursor, s.RecordTable);
    }
    if (!p.Present || p.LaidOut) return;

    s.FlagLoading = true;
    trace(QStringLiteral("p2 Ajout desc Onglet : ") + p.FieldGroup);
    const bool isNew = s.FlagNewEnreg || (page == 8 && s.FlagNewVehicle);
    TXml items = s.XmlStruct;
    server::XmlSelect(items, QStringLiteral("axStructS"));
    // A field lacking a key takes it from the page's own earlier fields only: the page descriptors,
    // the grids' columns and the fields of other pages or kinds lie between them in the file.
    DescriptorKeys keys;
    QString group; // an item without descInfo continues the group of the item before it
    int index = 0;
    // Items are walked in file order. Each item whose group equals the page's becomes its next
    // descriptor (0, 1, 2...), and the list grows as needed.
    while (server::XmlNext(items, QStringLiteral("axStruct")) != 0) {
        server::XmlGet(items, QStringLiteral("descInfo"), group);
        ++m_itemsScanned;
        if (group != p.FieldGroup) continue;
        keys.ReadField(items);
        if (int(p.Descs.size()) < index + 1) p.Descs.resize(index + 1);
        TsDesc& desc = p.Descs[index];
        desc = FieldDescriptorOf(keys);
        if (keys.fieldInfo.contains(u';'))
            trace(QStringLiteral("info rubrique : ") + p.FieldGroup + desc.FieldName + keys.fieldInfo);
        trace(QStringLiteral("z2 Ajout desc Onglet : ") + p.FieldGroup + QStringLiteral(" - ") +
              desc.FieldName);
        const bool visible =
            VisibleFor(IntegerKey(keys.enabled), GetDataRights(s.XmlRecord, s.RecordInScope, desc.RightsTag));
        LoadFieldValue(desc, m_valueCursor, isNew);
        // m_keys points at the local keys only while bindOrCreate runs.
        m_keys = &keys;
        bindOrCreate(page, index, keys, visible);
        m_keys = nullptr;
        SetStartValue(p.Descs[index].ValueControl, isNew ? std::optional(p.Descs[index].CurValue) : std::nullopt);
        styleCaption(p.Descs[index]);
        p.Descs[index].Placed = true;
        ++index;
    }
    s.FlagLoading = false;
    m_changes.TestPageUpdate(page);
    p.LaidOut = true;
}

void TLayout::SetHeaderColors(Colour background, Colour text) {
    // -1 is no colour of its own: the header's text keeps the window's text colour.
    const QColor textColour =
        text == -1 ? F.palette().color(QPalette::WindowText) : platform::ColorFromBgr(text);
    for (QLineEdit* edit :
         {F.xcInfoTitre, F.xcIdentity, F.xcInfoNVO, F.xcInfoField1, F.xcInfoField2, F.xcInfoField3}) {
        // All six header fields are disabled, given disabled colours and emptied, for the rest of
        // the pass to fill.
        edit->setEnabled(false);
        platform::SetDisabledColors(edit, platform::ColorFromBgr(background), textColour);
        edit->clear();
    }
}

} // namespace record

/*
 * Builds the page setup dialogs and carries settings between their controls and a printer.
 * SetParams fills the controls from a printer and GetParams writes them back; between the two
 * calls the dialog works on its own copies, so a cancelled dialog changes nothing in the printer
 * as long as the caller skips GetParams. The margin edits hold plain text, and FUnits says in
 * which unit that text is to be read, so the two must change together. Conversions and the check
 * against the smallest margins go through inches. Closing with OK passes through done(), which
 * refuses while a margin is not a number.
 */
#include "engine/services/print/pagesetupdlg.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/print/syntprinter.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Key is read as Latin-1, so keys stay plain ASCII, while the built-in French text comes as a
// QString because it holds accented letters.
QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("MiseEnPage"), QString::fromLatin1(Key), BuiltIn);
}

// The colour comes from the caller because a QFont carries none.
TFont QFontToFont(const QFont &Font, TColor Color)
{
    TFont result;
    result.SetName(Font.family());
    // QFont reports a pixel size of -1 when it was set in points, so the points are converted in
    // that case. Both branches give a negative height: 12 points at 96 pixels per inch is 12 * 96
    // / 72 = 16, stored as -16.
    if (Font.pixelSize() > 0)
        result.SetHeight(-Font.pixelSize());
    else
        result.SetHeight(-qRound(Font.pointSizeF() * FontPixelsPerInch / 72));
    TFontStyles style;
    if (Font.bold())
        style |= fsBold;
    if (Font.italic())
        style |= fsItalic;
    if (Font.underline())
        style |= fsUnderline;
    if (Font.strikeOut())
        style |= fsStrikeOut;
    result.SetStyle(style);
    result.SetColor(Color);
    return result;
}

// Font is both the starting choice and the result. It is assigned only after OK, so a cancelled
// dialog does not pass it through the QFont conversion and back, which could alter it.
bool RunFontDialog(TFont &Font, QWidget *Parent)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontToQFont(Font), Parent);
    if (ok)
        Font = QFontToFont(chosen, Font.Color());
    return ok;
}

// The text of an editor as the printer stores a header or footer: each line followed by
// CR LF.
QString BandText(engine::TSyntaxMemo *Memo)
{
    QString result;
    TSyntMemoStrings *lines = Memo->Lines();
    // The last line gets its CR LF too: the lines "A" and "B" give "A\r\nB\r\n". With no lines the
    // result is an empty string.
    for (int i = 0; i < lines->Count(); ++i)
        result += lines->Get(i) + QStringLiteral("\r\n");
    return result;
}

// Makes the header or footer editor. The parent owns the memo, but the lexer stays with the
// dialog, which shares it between both editors and must keep it alive longer than they are.
engine::TSyntaxMemo *MakeFieldEditor(QWidget *Parent, TSyntAnalyzer *Lexer)
{
    auto *memo = new engine::TSyntaxMemo(Parent);
    memo->Gutter()->SetVisible(false);
    memo->NonPrinted()->SetVisible(true);
    memo->TabList()->SetAsString(QStringLiteral("10"));
    TFont font = memo->Font();
    // A starting font only: SetParams and the font buttons replace it with the printer's header or
    // footer font.
    font.SetName(QStringLiteral("Courier New"));
    memo->SetFont(font);
    memo->SetSyntaxAnalyzer(Lexer);
    return memo;
}

} // namespace

// The order of creation matters here. The lexer is filled before the editors take it, the edits
// exist before the labels that name them as buddies, and the popup exists before SetFieldItems
// fills it. The derived constructor runs afterwards and relies on GroupBox1, its layout and
// GroupBox4 being there.
TPageSetupBaseDlg::TPageSetupBaseDlg(QWidget *Parent)
    : QDialog(Parent), SyntAnalyzer1(std::make_unique<TSyntAnalyzer>())
{
    setWindowTitle(Text("Caption", QStringLiteral("Mise en page")));
    resize(536, 465);

    // The field lexer: "#...#" in blue, any other text plain.
    TSyntaxFormat *marked = SyntAnalyzer1->Formats()->Add();
    marked->SetDisplayName(QStringLiteral("Marked block"));
    marked->SetFontColor(clHighlightText);
    marked->SetBgColor(clHighlight);
    TSyntaxFormat *field = SyntAnalyzer1->Formats()->Add();
    field->SetDisplayName(QStringLiteral("Field"));
    field->SetFontColor(clBlue);
    // The two rules split a line at its fields: "Page #PAGE#" gives "Page " as plain text and
    // "#PAGE#" as a field. The text rule stops before a "#", so it cannot swallow the start of a
    // field.
    TTokenRule *fieldRule = SyntAnalyzer1->TokenRules()->Add();
    fieldRule->SetDisplayName(QStringLiteral("Field"));
    fieldRule->SetExpression(QStringLiteral("\\#[^\\#]*\\#"));
    fieldRule->SetStyle(field);
    TTokenRule *anyRule = SyntAnalyzer1->TokenRules()->Add();
    anyRule->SetDisplayName(QStringLiteral("Any text"));
    anyRule->SetExpression(QStringLiteral("[^\\#]*"));

    auto *top = new QGridLayout;
    // Units and margins.
    auto *margins = new QGroupBox(Text("GroupMarges", QStringLiteral("Marges")), this);
    auto *mg = new QGridLayout(margins);
    // The index of an item is used as the TPrintUnits value in SetParams and UnitsChanged, so the
    // items must stay in the order of that enum.
    CBUnits = new QComboBox(margins);
    CBUnits->addItems({Text("UnitMM", QStringLiteral("mm")), Text("UnitCM", QStringLiteral("cm")),
        Text("UnitInch", QStringLiteral("pouce")),
        Text("UnitThousandths", QStringLiteral("0.001 pouce"))});
    // The buddy gets the focus when the user presses the letter marked with "&" in the label,
    // which is why each control is created before its label.
    auto label = [&](const char *Key, const QString &BuiltIn, QWidget *Buddy, QWidget *ParentW) {
        auto *l = new QLabel(Text(Key, BuiltIn), ParentW);
        l->setBuddy(Buddy);
        return l;
    };
    mg->addWidget(label("LabelUnits", QStringLiteral("&Unités :"), CBUnits, margins), 0, 0);
    mg->addWidget(CBUnits, 0, 1);
    EditLeft = new QLineEdit(margins);
    EditRight = new QLineEdit(margins);
    EditTop = new QLineEdit(margins);
    EditBottom = new QLineEdit(margins);
    mg->addWidget(label("LabelLeft", QStringLiteral("&Gauche :"), EditLeft, margins), 1, 0);
    mg->addWidget(EditLeft, 1, 1);
    mg->addWidget(label("LabelRight", QStringLiteral("&Droite :"), EditRight, margins), 1, 2);
    mg->addWidget(EditRight, 1, 3);
    mg->addWidget(label("LabelTop", QStringLiteral("&Haut :"), EditTop, margins), 2, 0);
    mg->addWidget(EditTop, 2, 1);
    mg->addWidget(label("LabelBottom", QStringLiteral("&Bas :"), EditBottom, margins), 2, 2);
    mg->addWidget(EditBottom, 2, 3);
    // SetParams and GetParams cast the index to and from the orientation enum, so the order of the
    // items is part of the contract.
    ComboBox1 = new QComboBox(margins);
    ComboBox1->addItems({Text("Portrait", QStringLiteral("Portrait")),
        Text("Landscape", QStringLiteral("Paysage"))});
    mg->addWidget(
        label("LabelOrientation", QStringLiteral("Or&ientation:"), ComboBox1, margins), 3, 0);
    mg->addWidget(ComboBox1, 3, 1);
    // As with the orientation, the index is cast to TPrintColorMode; a new item must go where the
    // enum has its value.
    ComboBox2 = new QComboBox(margins);
    ComboBox2->addItems({Text("ColorRGB", QStringLiteral("Couleurs")),
        Text("ColorGray", QStringLiteral("Palette de gris")),
        Text("ColorBW", QStringLiteral("Noir et blanc"))});
    mg->addWidget(label("LabelColors", QStringLiteral("C&ouleurs :"), ComboBox2, margins), 3, 2);
    mg->addWidget(ComboBox2, 3, 3);
    top->addWidget(margins, 0, 0);

    // Left empty by the base dialog; a derived dialog fills it through OptionsLayout(). It spans
    // two rows, beside both the margins and the fonts.
    GroupBox1 = new QGroupBox(Text("GroupOptions", QStringLiteral("Options")), this);
    FOptionsLayout = new QVBoxLayout(GroupBox1);
    top->addWidget(GroupBox1, 0, 1, 2, 1);

    GroupBox4 = new QGroupBox(Text("GroupFonts", QStringLiteral("Polices")), this);
    auto *fonts = new QVBoxLayout(GroupBox4);
    Button4 = new QPushButton(Text("FontHeader", QStringLiteral("&Entête")), GroupBox4);
    Button5 = new QPushButton(Text("FontFooter", QStringLiteral("&Pieds de page")), GroupBox4);
    fonts->addWidget(Button4);
    fonts->addWidget(Button5);
    top->addWidget(GroupBox4, 1, 0);

    GroupBox2 = new QGroupBox(Text("GroupHeader", QStringLiteral("Entête")), this);
    SyntaxMemo1 = MakeFieldEditor(GroupBox2, SyntAnalyzer1.get());
    (new QVBoxLayout(GroupBox2))->addWidget(SyntaxMemo1);
    GroupBox3 = new QGroupBox(Text("GroupFooter", QStringLiteral("Pieds de page")), this);
    SyntaxMemo2 = MakeFieldEditor(GroupBox3, SyntAnalyzer1.get());
    (new QVBoxLayout(GroupBox3))->addWidget(SyntaxMemo2);
    top->addWidget(GroupBox2, 2, 0, 1, 2);
    top->addWidget(GroupBox3, 3, 0, 1, 2);

    Button1 = new QPushButton(Text("OK", QStringLiteral("&OK")), this);
    // Enter in a margin edit presses this button, so it too goes through done() and the margin
    // check.
    Button1->setDefault(true);
    Button2 = new QPushButton(Text("Cancel", QStringLiteral("&Annuler")), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);

    // "#" completion of fields in both editors: the editor that has the focus owns the popup.
    AutoCompletePopup1 = new TAutoCompletePopup(nullptr);
    AutoCompletePopup1->setParent(this);
    AutoCompletePopup1->SetStartString(QStringLiteral("#"));
    // "#" counts as part of a word, so a typed "#PA" is one word that can be matched against
    // "#PAGE#".
    AutoCompletePopup1->OnCheckChar
        = [](QObject *, ushort C, bool &IsWord) { IsWord = IsWordChar(QChar(C)) || C == u'#'; };
    // Items and captions are parallel lists: the text at an index in one belongs to the caption at
    // the same index in the other. The editor dialog also counts on there being five entries here.
    FBaseItems = {QStringLiteral("#PAGE#"), QStringLiteral("#TITLE#"), QStringLiteral("#DATE#"),
        QStringLiteral("#TIME#"), QStringLiteral("#DATETIME#")};
    FBaseCaptions = {QStringLiteral("PAGE"), QStringLiteral("TITLE"), QStringLiteral("DATE"),
        QStringLiteral("TIME"), QStringLiteral("DATETIME")};
    SetFieldItems(FBaseItems, FBaseCaptions);
    // The filter catches the focus changes that tell the popup which of the two editors it serves.
    SyntaxMemo1->installEventFilter(this);
    SyntaxMemo2->installEventFilter(this);

    // A replaceable function, so the font buttons can be driven without the modal dialog.
    ChooseFont = &RunFontDialog;
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, [this] { FontButtonClicked(Button4); });
    connect(Button5, &QPushButton::clicked, this, [this] { FontButtonClicked(Button5); });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so SetParams and
    // the step back in UnitsChanged do not start another conversion.
    connect(CBUnits, &QComboBox::activated, this, &TPageSetupBaseDlg::UnitsChanged);
    // editingFinished comes when the edit loses the focus or Enter is pressed, so a margin is not
    // raised while the user is still typing it. Setting the text from code does not emit it.
    for (int i = 0; i < 4; ++i)
        connect(MarginEdit(i), &QLineEdit::editingFinished, this, [this, i] { ClampMargin(i); });
}

TPageSetupBaseDlg::~TPageSetupBaseDlg()
{
    // The popup lets go of its editor first, and the editors go before the lexer they share.
    AutoCompletePopup1->SetSyntMemo(nullptr);
    // Left to QWidget, the children would be deleted in the base destructor, after the member
    // SyntAnalyzer1 is already gone. Deleting a child also takes it off its parent's list, so it
    // is not deleted twice.
    delete AutoCompletePopup1;
    delete SyntaxMemo1;
    delete SyntaxMemo2;
}

bool TPageSetupBaseDlg::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only the popup's editor is switched here; the event goes on to the base filter, so the
    // editor still receives its focus event.
    if (Event->type() == QEvent::FocusIn && (Watched == SyntaxMemo1 || Watched == SyntaxMemo2))
        AutoCompletePopup1->SetSyntMemo(static_cast<engine::TSyntaxMemo *>(Watched));
    return QDialog::eventFilter(Watched, Event);
}

// Also serves as a refresh: SetParams passes the base lists back to themselves after changing the
// user lists, and assigning a list to itself leaves it as it was. The user's fields follow the
// base ones in both lists, which keeps the indexes parallel.
void TPageSetupBaseDlg::SetFieldItems(const QStringList &Items, const QStringList &Captions)
{
    FBaseItems = Items;
    FBaseCaptions = Captions;
    AutoCompletePopup1->SetItems(FBaseItems + FUserItems);
    AutoCompletePopup1->SetDisplayItems(FBaseCaptions + FUserCaptions);
}

// Read back from the popup, so the list includes the printer's own fields once SetParams has added
// them.
QStringList TPageSetupBaseDlg::FieldItems() const
{
    return AutoCompletePopup1->Items();
}

QStringList TPageSetupBaseDlg::FieldCaptions() const
{
    return AutoCompletePopup1->DisplayItems();
}

void TPageSetupBaseDlg::SetButtonFont(QPushButton *Button, const TFont &Font)
{
    // The map keeps the font at its real size and is what ButtonFont and GetParams read. The
    // button's own font may be reduced: a font of 24 pixels is shown at 16 but stays 24 here.
    FFonts[Button] = Font;
    QFont shown = FontToQFont(Font);
    shown.setPixelSize(qMin(shown.pixelSize(), 16)); // the button keeps its height
    Button->setFont(shown);
}

// Works on a copy of the stored font, so a cancelled choice, or an empty ChooseFont, leaves button
// and editor as they were.
void TPageSetupBaseDlg::FontButtonClicked(QPushButton *Button)
{
    TFont font = FFonts.value(Button);
    if (!ChooseFont || !ChooseFont(font, this))
        return;
    SetButtonFont(Button, font);
    // The header and footer editors show their text in the chosen font at full size. A button of a
    // derived dialog matches neither case and changes only its own font.
    if (Button == Button4)
        SyntaxMemo1->SetFont(font);
    else if (Button == Button5)
        SyntaxMemo2->SetFont(font);
}

// Index must be 0 to 3; there is no check. FMinMargins and the switch in GetParams use the same
// order.
QLineEdit *TPageSetupBaseDlg::MarginEdit(int Index) const
{
    // Left, top, right, bottom: the order the printer numbers its margins.
    QLineEdit *const edits[4] = {EditLeft, EditTop, EditRight, EditBottom};
    return edits[Index];
}

bool TPageSetupBaseDlg::ReadNumber(const QString &Text, double &Value)
{
    QLocale locale;
    // Without this option an English locale would read "1,5" or "1,234" by treating the comma as a
    // grouping mark. In a French locale "12,5" reads as 12.5.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // Empty text fails like any other text that is not a number, and Value is then 0.
    Value = locale.toDouble(Text.trimmed(), &ok);
    return ok;
}

QString TPageSetupBaseDlg::FormatNumber(double Value)
{
    QString s = QLocale().toString(Value, 'f', 3);
    const QString point = QLocale().decimalPoint();
    // Zeros are cut only from a decimal part, so "100.000" loses its three decimals and the point
    // and stops at "100". Likewise 12.7 goes from "12.700" to "12.7", and 0.0004 from "0.000" to
    // "0".
    if (s.contains(point)) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(point))
            s.chop(point.size());
    }
    return s;
}

// Silent on text that is not a number, because this also runs whenever an edit loses the focus;
// ValidateMargins does the reporting.
void TPageSetupBaseDlg::ClampMargin(int Index)
{
    double value = 0;
    if (!ReadNumber(MarginEdit(Index)->text(), value))
        return;
    // Both tests below must hold before the edit changes. With a minimum of 1/6 inch shown in mm
    // as "4.233", typing 4 gives "4.233", but 4.233 itself stays although it is slightly under 1/6
    // inch. The test in inches spares a value that is above the true minimum yet below one that
    // was rounded up. Until SetParams has run the minimums are 0, so only negative margins are
    // raised.
    const double inches = TecCustomPrinter::ToInches(value, FUnits);
    // Compared as written ("0.###"), so a minimum shown rounded is not raised again.
    const QString minimum = FormatNumber(TecCustomPrinter::FromInches(FMinMargins[Index], FUnits));
    double shownMin = 0;
    ReadNumber(minimum, shownMin);
    if (inches < FMinMargins[Index] && value < shownMin)
        MarginEdit(Index)->setText(minimum);
}

bool TPageSetupBaseDlg::ValidateMargins()
{
    // The order the user reads them: left, right, top, bottom.
    for (int i : {0, 2, 1, 3}) {
        double value = 0;
        if (!ReadNumber(MarginEdit(i)->text(), value)) {
            QMessageBox box(QMessageBox::Critical, Text("ErrorCaption", QStringLiteral("Error")),
                Text("InvalidValue", QStringLiteral("Invalid value")), QMessageBox::Ok, this);
            // The box is modal, so the focus is set after it closes and the user lands in the edit
            // to correct.
            box.exec();
            MarginEdit(i)->setFocus();
            return false;
        }
    }
    // A second pass, reached only when all four edits are numbers, so a failed check leaves the
    // other edits untouched. Running it again changes nothing, since a raised margin equals the
    // shown minimum.
    for (int i = 0; i < 4; ++i)
        ClampMargin(i);
    return true;
}

// accept() and reject() both end here. Returning without the base call keeps the dialog open; a
// cancel skips the check, so the user can leave with an unreadable margin.
void TPageSetupBaseDlg::done(int Result)
{
    if (Result == QDialog::Accepted && !ValidateMargins())
        return;
    QDialog::done(Result);
}

// The combo box already shows the new unit when this runs, while FUnits still names the old one in
// which the edits are written.
void TPageSetupBaseDlg::UnitsChanged(int Index)
{
    if (Index == int(FUnits))
        return;
    // Text that is not a number cannot be converted, so the combo box goes back to the unit the
    // edits are really in.
    if (!ValidateMargins()) {
        CBUnits->setCurrentIndex(int(FUnits));
        return;
    }
    const auto units = TPrintUnits(Index);
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        // The result needs no test, since ValidateMargins has just read the same texts. A margin
        // of 25.4 mm becomes 1 inch and is written as "1".
        ReadNumber(MarginEdit(i)->text(), value);
        MarginEdit(i)->setText(FormatNumber(
            TecCustomPrinter::FromInches(TecCustomPrinter::ToInches(value, FUnits), units)));
    }
    // Changed last: each pass of the loop needs the old unit to read its edit.
    FUnits = units;
}

void TPageSetupBaseDlg::SetParams(TecCustomPrinter &Printer)
{
    // Set before the margins, which are formatted in this unit.
    FUnits = Printer.Units();
    CBUnits->setCurrentIndex(int(FUnits));
    for (int i = 0; i < 4; ++i) {
        // Kept in inches, so a change of unit does not touch the minimums.
        FMinMargins[i] = Printer.MinMarginInches(i);
        MarginEdit(i)->setText(
            FormatNumber(TecCustomPrinter::FromInches(Printer.MarginInches(i), FUnits)));
    }
    ComboBox1->setCurrentIndex(int(Printer.Orientation()));
    ComboBox2->setCurrentIndex(int(Printer.ColorMode()));
    SetButtonFont(Button4, Printer.FontHeader());
    SetButtonFont(Button5, Printer.FontFooter());
    SyntaxMemo1->Lines()->SetTextStr(Printer.Header());
    SyntaxMemo1->SetFont(Printer.FontHeader());
    SyntaxMemo2->Lines()->SetTextStr(Printer.Footer());
    SyntaxMemo2->SetFont(Printer.FontFooter());
    // Cleared first, so a second call replaces the fields of the earlier printer instead of adding
    // to them.
    FUserItems.clear();
    FUserCaptions.clear();
    for (const QString &field : Printer.Fields()) {
        // The part before "=" is the field's name: "VERSION=2" gives the item "#VERSION#" with the
        // caption "VERSION". An entry without "=" is taken whole.
        const QString name = field.section(u'=', 0, 0);
        FUserItems << u'#' + name + u'#';
        FUserCaptions << name;
    }
    SetFieldItems(FBaseItems, FBaseCaptions);
}

void TPageSetupBaseDlg::GetParams(TecCustomPrinter &Printer)
{
    // The unit goes first because the margins that follow are passed as plain numbers in that
    // unit.
    Printer.SetUnits(FUnits);
    for (int i = 0; i < 4; ++i) {
        double value = 0;
        // An unreadable margin leaves the printer's own value in place. After an accepted dialog
        // this does not happen, but GetParams can be called without one.
        if (!ReadNumber(MarginEdit(i)->text(), value))
            continue;
        switch (i) {
        case 0:
            Printer.SetMarginLeft(value);
            break;
        case 1:
            Printer.SetMarginTop(value);
            break;
        case 2:
            Printer.SetMarginRight(value);
            break;
        default:
            Printer.SetMarginBottom(value);
            break;
        }
    }
    Printer.SetOrientation(TecPrinterInfo::TPrinterOrientation(ComboBox1->currentIndex()));
    Printer.SetColorMode(TPrintColorMode(ComboBox2->currentIndex()));
    Printer.SetFontHeader(ButtonFont(Button4));
    Printer.SetFontFooter(ButtonFont(Button5));
    Printer.SetHeader(BandText(SyntaxMemo1));
    Printer.SetFooter(BandText(SyntaxMemo2));
}

// Adds its controls to the groups the base constructor has made. The checkboxes appear in the
// order of the calls to check().
TPageSetupEditorDlg::TPageSetupEditorDlg(QWidget *Parent) : TPageSetupBaseDlg(Parent)
{
    auto check = [this](const char *Key, const QString &BuiltIn) {
        auto *box = new QCheckBox(Text(Key, BuiltIn), GroupBox1);
        OptionsLayout()->addWidget(box);
        return box;
    };
    CheckWordWrap = check("WordWrap", QStringLiteral("&Retour à la ligne"));
    CheckHideCollapsed = check("HideCollapsed", QStringLiteral("&Masquer champs pliés"));
    CheckTransparent = check("Transparent", QStringLiteral("Trans&parant"));
    CheckLineHL = check("LineHL", QStringLiteral("Ligne active"));
    CheckRangeHL = check("RangeHL", QStringLiteral("Surligneur"));
    CheckBox1 = check("PrintSelection", QStringLiteral("Imprimer la sélection"));
    CheckPrintStaples = check("PrintStaples", QStringLiteral("Print staples"));
    // Hidden, yet still part of the exchange: SetParams stores the printer's flag in it and
    // GetParams writes it back, so the setting survives the dialog.
    CheckPrintStaples->setVisible(false);
    auto *lineLabel = new QLabel(Text("LabelLine", QStringLiteral("&Ligne :")), GroupBox1);
    // The index is cast to and from TLineNumbersPos, so the items follow the order of that enum.
    ComboBox3 = new QComboBox(GroupBox1);
    ComboBox3->addItems({Text("LnpNone", QStringLiteral("Pas de numéro de ligne")),
        Text("LnpLeft", QStringLiteral("A gauche")), Text("LnpRight", QStringLiteral("A droite")),
        Text("LnpOddLeft", QStringLiteral("A gauche sur les pages paires")),
        Text("LnpOddRight", QStringLiteral("A droite sur les pages paires"))});
    lineLabel->setBuddy(ComboBox3);
    OptionsLayout()->addWidget(lineLabel);
    OptionsLayout()->addWidget(ComboBox3);
    OptionsLayout()->addStretch();
    Button3
        = new QPushButton(Text("FontLineNumbers", QStringLiteral("Numéros de ligne")), GroupBox4);
    GroupBox4->layout()->addWidget(Button3);
    connect(Button3, &QPushButton::clicked, this, [this] { FontButtonClicked(Button3); });
    // Takes the five base fields and adds a sixth, which then belongs to the base list and is kept
    // when SetParams rebuilds the user's fields. If the base constructor gains a field, the 5 must
    // grow with it in both lists.
    SetFieldItems(FieldItems().mid(0, 5) << QStringLiteral("#PAGECOUNT#"),
        FieldCaptions().mid(0, 5) << QStringLiteral("PAGECOUNT"));
}

void TPageSetupEditorDlg::SetParams(TecCustomPrinter &Printer)
{
    TPageSetupBaseDlg::SetParams(Printer);
    // For a printer of another class only the base settings are loaded, and the controls of this
    // dialog keep their state.
    auto *printer = qobject_cast<TecSyntPrinter *>(&Printer);
    if (!printer)
        return;
    const auto options = printer->Options();
    CheckWordWrap->setChecked(options.testFlag(TCustomSyntaxMemo::mpWordWrap));
    CheckLineHL->setChecked(options.testFlag(TCustomSyntaxMemo::mpLineHighlight));
    CheckRangeHL->setChecked(options.testFlag(TCustomSyntaxMemo::mpBlockHighlight));
    CheckHideCollapsed->setChecked(options.testFlag(TCustomSyntaxMemo::mpHideCollapsed));
    CheckPrintStaples->setChecked(options.testFlag(TCustomSyntaxMemo::mpBlockStaples));
    // The box is the reverse of the flag: checked means that the background colour is not printed.
    // GetParams reverses it again.
    CheckTransparent->setChecked(!options.testFlag(TCustomSyntaxMemo::mpBackColor));
    ComboBox3->setCurrentIndex(int(printer->LineNumbersPos()));
    SetButtonFont(Button3, printer->FontLineNumders());
    CheckBox1->setChecked(printer->PrintSelection());
}

void TPageSetupEditorDlg::GetParams(TecCustomPrinter &Printer)
{
    TPageSetupBaseDlg::GetParams(Printer);
    auto *printer = qobject_cast<TecSyntPrinter *>(&Printer);
    if (!printer)
        return;
    // Starts empty and replaces the printer's whole set, so an option that has no line below ends
    // up off.
    TCustomSyntaxMemo::TSyntMemoPrintOptions options;
    options.setFlag(TCustomSyntaxMemo::mpWordWrap, CheckWordWrap->isChecked());
    options.setFlag(TCustomSyntaxMemo::mpLineHighlight, CheckLineHL->isChecked());
    options.setFlag(TCustomSyntaxMemo::mpBlockHighlight, CheckRangeHL->isChecked());
    options.setFlag(TCustomSyntaxMemo::mpHideCollapsed, CheckHideCollapsed->isChecked());
    options.setFlag(TCustomSyntaxMemo::mpBlockStaples, CheckPrintStaples->isChecked());
    options.setFlag(TCustomSyntaxMemo::mpBackColor, !CheckTransparent->isChecked());
    printer->SetOptions(options);
    printer->SetLineNumbersPos(TLineNumbersPos(ComboBox3->currentIndex()));
    // Reads the font kept for the button, not the button's own, which may be reduced to fit.
    printer->SetFontLineNumders(ButtonFont(Button3));
    printer->SetPrintSelection(CheckBox1->isChecked());
}

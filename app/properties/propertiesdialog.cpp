/*
 * Shows a document's counts, file facts, line ends and coding in a fixed list of ten rows. The
 * constructor lays out the captions and empty value cells; the first show calls FormShow, which
 * reads the document through Editeur, writes the values and has FitColumns widen the list. Editeur
 * must therefore be set before the dialog is first shown. A row's number ties everything together:
 * the caption table, the values array and the Caption and Value readers use the same order.
 */
#include "app/properties/propertiesdialog.h"

#include "app/language/qtlanguage.h"
#include "app/properties/documentcounts.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/uitext.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Key finds the caption in the language texts; Caption is the built-in French text handed to
// UiText with it.
struct TRowSpec
{
    const char16_t *Key;
    const char16_t *Caption;
};

// The order is a contract with FormShow, which fills its values by row number: a row moved here
// must move there too.
constexpr TRowSpec kRowSpecs[TfPropriete::kRows] = {
    {u"proprieteNbLignes", u"Nb de lignes"},
    {u"proprieteNbCaracteres", u"Nb de caractères"},
    {u"proprieteNbMots", u"Nb de mots"},
    {u"proprieteLigneLongue", u"Longueur de la ligne la plus longue"},
    {u"proprieteTaille", u"Taille du fichier"},
    {u"proprieteCreation", u"Date de création"},
    {u"proprieteModification", u"Date de dernière modification"},
    {u"proprieteAcces", u"Date du dernier accès"},
    {u"proprieteFinLigne", u"Fin de ligne"},
    {u"proprieteEncodage", u"Encodage"},
};

QString Libelle(const char16_t *Key, const char16_t *BuiltIn)
{
    return UiText(QStringLiteral("Libelles"), QString::fromUtf16(Key), QString::fromUtf16(BuiltIn));
}

// A format other than the three named ones gives an empty text, so its row stays blank.
QString LineEndName(TTextFormat Format)
{
    switch (Format) {
    case tfCR_NL:
        return QStringLiteral("Windows");
    case tfCR:
        return QStringLiteral("Mac OS");
    case tfNL:
        return QStringLiteral("Unix");
    default:
        return QString(); // mixed
    }
}

// A coding without a case of its own is reported as ANSI.
QString CodingName(TTextCoding Coding)
{
    switch (Coding) {
    case tcUnicode:
        return QStringLiteral("UNICODE");
    case tcSwapUnicode:
        return QStringLiteral("UUNICODE Big Endian");
    case tcUTF8:
        return QStringLiteral("UTF-8");
    default:
        return QStringLiteral("ANSI");
    }
}

} // namespace

TfPropriete::TfPropriete(QWidget *Parent)
    : QDialog(Parent),
      FListView1(new QTableWidget(kRows, 2, this)),
      FStaticText1(new QLabel(this)),
      FStaticText2(new QLabel(this)),
      FButton1(new QPushButton(this))
{
    setObjectName(QStringLiteral("fPropriete"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    FListView1->setObjectName(QStringLiteral("ListView1"));
    FListView1->horizontalHeader()->hide();
    FListView1->verticalHeader()->hide();
    FListView1->setShowGrid(true);
    FListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView1->setColumnWidth(0, 200);
    FListView1->setColumnWidth(1, 140);
    for (int row = 0; row < kRows; ++row) {
        FListView1->setItem(
            row, 0, new QTableWidgetItem(Libelle(kRowSpecs[row].Key, kRowSpecs[row].Caption)));
        // The value cell exists from the start, because FormShow and Value use the item without
        // testing for null.
        FListView1->setItem(row, 1, new QTableWidgetItem());
    }
    FListView1->resizeRowsToContents();
    // The list has no scroll bars, so its fixed height must hold all the rows. They are summed
    // after resizeRowsToContents, which sets their final heights.
    int height = 2 * FListView1->frameWidth();
    for (int row = 0; row < kRows; ++row)
        height += FListView1->rowHeight(row);
    FListView1->setFixedSize(200 + 140 + 2 * FListView1->frameWidth() + 2, height + 2);
    FListView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    FStaticText1->setObjectName(QStringLiteral("StaticText1"));
    FStaticText2->setObjectName(QStringLiteral("StaticText2"));
    for (QLabel *box : {FStaticText1, FStaticText2}) {
        box->setFrameShape(QFrame::StyledPanel);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->setWordWrap(true);
    }
    FButton1->setObjectName(QStringLiteral("Button1"));
    FButton1->setText(
        UiText(QStringLiteral("Libelles"), QStringLiteral("boutonOk"), QStringLiteral("OK")));
    FButton1->setDefault(true);
    connect(FButton1, &QPushButton::clicked, this, [this] { Button1Click(); });

    auto *files = new QGridLayout;
    files->addWidget(new QLabel(Libelle(u"proprieteNomFichier", u"Nom du fichier :"), this), 0, 0);
    files->addWidget(FStaticText1, 0, 1);
    files->addWidget(new QLabel(Libelle(u"proprieteRepertoire", u"Répertoire :"), this), 1, 0);
    files->addWidget(FStaticText2, 1, 1);
    files->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FListView1);
    layout->addLayout(files);
    layout->addWidget(FButton1, 0, Qt::AlignHCenter);
    // The dialog keeps to its layout's size hint, so it grows by itself when FitColumns widens the
    // list.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfPropriete::showEvent(QShowEvent *Event)
{
    // Showing the dialog again, or after a direct call to FormShow, keeps the values already
    // there.
    if (!FFilled)
        FormShow();
    QDialog::showEvent(Event);
}

void TfPropriete::FormShow()
{
    // Set before the test on Editeur: a first show without a document counts as filled, and later
    // shows do not try again.
    FFilled = true;
    if (!Editeur)
        return;
    TWaitCursor wait;
    const TSyntMemoStrings &text = *Editeur->Editeur()->Lines();
    const TDocumentCounts counts = CountDocument(text);
    const QString name = Editeur->nomfic();
    const QFileInfo info(name);
    // The first four rows are set here; the others start empty and stay so when there is nothing
    // to tell.
    QString values[kRows] = {QString::number(counts.Lines), QString::number(counts.Characters),
        QString::number(counts.Words), QString::number(counts.LongestLine)};
    // A document whose name is not the full path of an existing file has no size or dates, and
    // rows 4 to 7 stay blank.
    if (info.isAbsolute() && info.exists()) {
        // Written in the interface's language, whatever the system's.
        const QLocale locale = InterfaceLocale();
        // In a French locale 1536 bytes read "1,5 Ko (1536 Octets)": the exact count follows the
        // rounded one.
        values[4] = QStringLiteral("%1 (%2 Octets)")
                        .arg(FormatByteText(info.size(), locale))
                        .arg(info.size());
        // Kinds 1, 2 and 3 are creation, last write and last access, and land in rows 5, 6 and 7.
        // A time the file system does not know leaves its row blank.
        for (int kind = 1; kind <= 3; ++kind)
            if (const std::optional<QDateTime> when = DateFichier(name, kind))
                values[4 + kind] = FormatFileDate(*when, locale);
    }
    values[8] = LineEndName(text.TextFormat);
    values[9] = CodingName(text.TextCoding);
    for (int row = 0; row < kRows; ++row) {
        FListView1->item(row, 1)->setText(values[row]);
        // A long date is cut by the column: the tip shows it whole.
        FListView1->item(row, 1)->setToolTip(values[row]);
    }
    FStaticText1->setText(Editeur->titre());
    // A relative name would resolve against the current directory, which is not the document's
    // folder, so the box stays empty.
    FStaticText2->setText(info.isAbsolute() ? info.absolutePath() : QString());
    // Must come after the texts are set, since the widths are measured from them.
    FitColumns();
}

void TfPropriete::FitColumns()
{
    // Each column as wide as its design or its widest text, whichever is more: nothing is cut.
    static constexpr int kDesignWidths[] = {200, 140};
    int width = 0;
    for (int column = 0; column < 2; ++column) {
        // The table class declares sizeHintForColumn protected while its base class has it public;
        // the cast makes the call possible, and being virtual it still runs the table's own
        // version.
        const int needed = std::max(kDesignWidths[column],
            static_cast<QAbstractItemView *>(FListView1)->sizeHintForColumn(column));
        FListView1->setColumnWidth(column, needed);
        width += needed;
    }
    // The fixed width from the constructor is replaced: columns of 200 and 180 give 380, plus both
    // frame edges and 2 spare pixels.
    FListView1->setFixedWidth(width + 2 * FListView1->frameWidth() + 2);
}

QString TfPropriete::Caption(int Row) const
{
    return FListView1->item(Row, 0)->text();
}

QString TfPropriete::Value(int Row) const
{
    return FListView1->item(Row, 1)->text();
}

QString TfPropriete::StaticText1() const
{
    return FStaticText1->text();
}

QString TfPropriete::StaticText2() const
{
    return FStaticText2->text();
}

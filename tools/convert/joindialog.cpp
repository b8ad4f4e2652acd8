/*
 * Lets the user gather files from one or more folders into a list and passes that list to a
 * callback. Folder tree and file list are kept in step through SetFolder, which records the
 * current folder and refills the list with the files that match the mask. AddSelected copies full
 * paths into the chosen list, and Concatenate hands them over in that order without closing the
 * dialog. The constructor builds the widgets first, then connects them, and sets the first folder
 * last.
 */
#include "tools/convert/joindialog.h"

#include "platform/core/uitext.h"

#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so creating, naming and storing it fit in one expression.
template <typename T> T *Named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QString Bouton(const char *Key, const char16_t *BuiltIn)
{
    return UiText(QStringLiteral("Boutons"), QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

} // namespace

TfConcatenationMultiple::TfConcatenationMultiple(
    const QString &StartFolder, std::function<void(const QStringList &Files)> Join, QWidget *Parent)
    : QDialog(Parent), FJoin(std::move(Join))
{
    setObjectName(QStringLiteral("fConcatenationMultiple"));
    setWindowTitle(UiText(QStringLiteral("TitresFenetres"), QStringLiteral("concatenationMultiple"),
        QStringLiteral("Concatenation de plusieurs fichiers")));
    AdvGroupBox1 = Named(
        new QGroupBox(UiText(QStringLiteral("Libelles"), QStringLiteral("selectionFichiers"),
                          QStringLiteral("Sélection des fichiers ")),
            this),
        "AdvGroupBox1");
    // Folders only, from the root; the home folder stands where a drive list would.
    FFolders = new QFileSystemModel(this);
    FFolders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    FFolders->setRootPath(QStringLiteral("/"));
    JvDirectoryListBox1 = Named(new QTreeView(AdvGroupBox1), "JvDirectoryListBox1");
    JvDirectoryListBox1->setModel(FFolders);
    // Column 0 holds the folder's name; the model's other columns are hidden.
    for (int column = 1; column < FFolders->columnCount(); ++column)
        JvDirectoryListBox1->hideColumn(column);
    JvDirectoryListBox1->header()->hide();
    // The mask is set before textChanged is connected, so this first value does not start a
    // listing.
    Edit1 = Named(new QLineEdit(QStringLiteral("*"), AdvGroupBox1), "Edit1");
    JvFileListBox1 = Named(new QListWidget(AdvGroupBox1), "JvFileListBox1");
    JvFileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Button1
        = Named(new QPushButton(Bouton("toutSelectionner", u"Tout sélectionner"), this), "Button1");
    Button2 = Named(
        new QPushButton(Bouton("toutDeSelectionner", u"Tout désélectionner"), this), "Button2");
    Button5 = Named(new QPushButton(QStringLiteral("+"), this), "Button5");
    Button6 = Named(new QPushButton(QStringLiteral("-"), this), "Button6");
    ListBox1 = Named(new QListWidget(this), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Button3 = Named(new QPushButton(Bouton("concatener", u"Concaténer"), this), "Button3");
    Button4 = Named(new QPushButton(Bouton("annuler", u"Annuler"), this), "Button4");

    auto *group = new QHBoxLayout(AdvGroupBox1);
    group->addWidget(JvDirectoryListBox1, 1);
    auto *files = new QVBoxLayout;
    files->addWidget(Edit1);
    files->addWidget(JvFileListBox1, 1);
    auto *selection = new QHBoxLayout;
    selection->addWidget(Button1);
    selection->addWidget(Button2);
    files->addLayout(selection);
    group->addLayout(files, 1);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(Button5);
    moves->addWidget(Button6);
    moves->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(AdvGroupBox1, 3);
    middle->addLayout(moves);
    middle->addWidget(ListBox1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto *all = new QVBoxLayout(this);
    all->addLayout(middle, 1);
    all->addLayout(buttons);
    resize(760, 420);

    // The tree gets its selection model from setModel, so this connection has to come after it; a
    // later setModel would bring a new selection model and leave this one unused.
    connect(JvDirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &Current) {
            if (Current.isValid())
                SetFolder(FFolders->filePath(Current));
        });
    connect(Edit1, &QLineEdit::textChanged, this, &TfConcatenationMultiple::FillFiles);
    connect(Button1, &QPushButton::clicked, JvFileListBox1, &QListWidget::selectAll);
    connect(Button2, &QPushButton::clicked, JvFileListBox1, &QListWidget::clearSelection);
    connect(Button5, &QPushButton::clicked, this, &TfConcatenationMultiple::AddSelected);
    connect(Button6, &QPushButton::clicked, ListBox1, &QListWidget::clearSelection);
    // This button does not close the dialog, so several joins can be made in a row.
    connect(Button3, &QPushButton::clicked, this, &TfConcatenationMultiple::Concatenate);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because it uses the tree, the mask and the file list. FFolder is still empty
    // here, so a real folder passes SetFolder's comparison.
    SetFolder(StartFolder.isEmpty() ? QDir::homePath() : StartFolder);
}

// Reached from the tree and from the constructor. Selecting the folder in the tree signals back
// into this method; FFolder is assigned beforehand so that the nested call finds the same folder
// and returns.
void TfConcatenationMultiple::SetFolder(const QString &Folder)
{
    if (Folder == FFolder)
        return;
    FFolder = Folder;
    const QModelIndex index = FFolders->index(Folder);
    // A folder the model can't find leaves the tree as it is, but its files are still listed.
    if (index.isValid() && JvDirectoryListBox1->currentIndex() != index) {
        JvDirectoryListBox1->setCurrentIndex(index);
        JvDirectoryListBox1->scrollTo(index);
    }
    FillFiles();
}

// Lists the files again from scratch, which also drops their selection. Runs at each change of
// folder or mask.
void TfConcatenationMultiple::FillFiles()
{
    JvFileListBox1->clear();
    // A blank mask means all files. Several patterns are separated by semicolons: "*.txt;*.csv"
    // lists the files that match either one.
    const QString mask = Edit1->text().trimmed().isEmpty() ? QStringLiteral("*") : Edit1->text();
    const QDir folder(FFolder);
    JvFileListBox1->addItems(folder.entryList(mask.split(u';', Qt::SkipEmptyParts),
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase));
}

// Goes through the rows from top to bottom, so files are added in the order shown, not the order
// clicked. Full paths are stored, which lets the list mix folders. Nothing checks for duplicates:
// a file added twice is joined twice.
void TfConcatenationMultiple::AddSelected()
{
    const QDir folder(FFolder);
    for (int row = 0; row < JvFileListBox1->count(); ++row)
        if (JvFileListBox1->item(row)->isSelected())
            ListBox1->addItem(folder.filePath(JvFileListBox1->item(row)->text()));
}

// The order of the rows is the order in which the files are joined.
QStringList TfConcatenationMultiple::ChosenFiles() const
{
    QStringList files;
    for (int row = 0; row < ListBox1->count(); ++row)
        files << ListBox1->item(row)->text();
    return files;
}

void TfConcatenationMultiple::Concatenate()
{
    // An empty list is passed on as well; the callback deals with it. Calling an empty
    // std::function would throw, hence the test.
    if (FJoin)
        FJoin(ChosenFiles());
}

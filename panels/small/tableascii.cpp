/*
 * Builds the rows of a character table and shows them in a four-column list. AsciiRow works out
 * one row from its code alone, with the help of three constant tables. Rebuild calls it for each
 * code in turn, and showEvent calls Rebuild, so the list is empty until the panel first shows.
 * InstallTableASCII creates the panel and gives it to its dock, or makes it a tool window when the
 * main window has no such dock.
 */
#include "panels/small/tableascii.h"

#include "app/commands/commandregistry.h"
#include "platform/core/uitext.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the code itself. Entry 0 is null, which AsciiRow turns into an empty text.
const char *const kControls[32] = {nullptr, "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
    "HT", "LF", "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN",
    "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};

// Windows-1252 from 128 to 159; 0 where the code page defines nothing.
constexpr char16_t kCp1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

struct TEntity
{
    int Code;
    const char *Name;
};
// Looked up by code, so two codes may share a name: 94 and 136 both give "&circ;". A code absent
// from the table, such as 65, leaves the HTML column empty.
constexpr TEntity kEntities[] = {{34, "&quot;"}, {38, "&amp;"}, {60, "&lt;"}, {62, "&gt;"},
    {94, "&circ;"}, {126, "&tilde;"}, {128, "&euro;"}, {130, "&sbquo;"}, {131, "&fnof;"},
    {132, "&bdquo;"}, {133, "&hellip;"}, {134, "&dagger;"}, {135, "&Dagger;"}, {136, "&circ;"},
    {137, "&permil;"}, {138, "&Scaron;"}, {139, "&lsaquo;"}, {140, "&OElig;"}, {145, "&lsquo;"},
    {146, "&rsquo;"}, {147, "&ldquo;"}, {148, "&rdquo;"}, {149, "&bull;"}, {150, "&ndash;"},
    {151, "&mdash;"}, {152, "&tilde;"}, {153, "&trade;"}, {154, "&scaron;"}, {155, "&rsaquo;"},
    {156, "&oelig;"}, {159, "&Yuml;"}, {160, "&nbsp;"}, {164, "&curren;"}, {166, "&brvbar;"},
    {167, "&sect;"}, {168, "&uml;"}, {169, "&copy;"}, {171, "&laquo;"}, {172, "&not;"},
    {173, "&shy;"}, {174, "&reg;"}, {176, "&deg;"}, {177, "&plusmn;"}, {178, "&sup2;"},
    {180, "&acute;"}, {181, "&micro;"}, {182, "&para;"}, {183, "&middot;"}, {184, "&cedil;"},
    {187, "&raquo;"}, {193, "&Aacute;"}, {194, "&Acirc;"}, {196, "&Auml;"}, {199, "&Ccedil;"},
    {201, "&Eacute;"}, {203, "&Euml;"}, {205, "&Iacute;"}, {206, "&Icirc;"}, {211, "&Oacute;"},
    {212, "&Ocirc;"}, {214, "&Ouml;"}, {215, "&times;"}, {218, "&Uacute;"}, {220, "&Uuml;"},
    {221, "&Yacute;"}, {223, "&szlig;"}, {224, "&agrave;"}, {225, "&aacute;"}, {226, "&acirc;"},
    {228, "&auml;"}, {231, "&ccedil;"}, {233, "&eacute;"}, {235, "&euml;"}, {237, "&iacute;"},
    {238, "&icirc;"}, {243, "&oacute;"}, {244, "&ocirc;"}, {246, "&ouml;"}, {247, "&divide;"},
    {250, "&uacute;"}, {252, "&uuml;"}, {253, "&yacute;"}};

} // namespace

TAsciiRow AsciiRow(int Code)
{
    TAsciiRow row;
    // Code must not be negative, as it indexes kControls directly. For example 128 reads
    // kCp1252[0], the euro sign, while 129 reads a 0 and gives an empty text. From 160 on, the
    // Windows-1252 byte and the Unicode value are the same, so 233 converts directly to "é".
    if (Code < 32)
        row.Car = QString::fromLatin1(kControls[Code] ? kControls[Code] : "");
    else if (Code == 127)
        row.Car = QStringLiteral("DEL");
    else if (Code >= 128 && Code < 160)
        row.Car = kCp1252[Code - 128] ? QString(QChar(kCp1252[Code - 128])) : QString();
    else
        row.Car = QString(QChar(char16_t(Code)));
    row.Dec = QString::number(Code);
    // Padded to two digits: 10 gives "0A" and 233 gives "E9".
    row.Hex = QStringLiteral("%1").arg(Code, 2, 16, QLatin1Char('0')).toUpper();
    for (const TEntity &entity : kEntities)
        if (entity.Code == Code)
            row.Html = QString::fromLatin1(entity.Name);
    return row;
}

TfTableASCII::TfTableASCII(QWidget *Parent) : QWidget(Parent), FGrille(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("fTableASCII"));
    FGrille->setObjectName(QStringLiteral("grille"));
    FGrille->setRootIsDecorated(false);
    FGrille->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrille->setAlternatingRowColors(true);
    QStringList headers;
    for (const char *column : {"Car", "Dec", "Hex", "HTML"})
        headers << UiText(
            QStringLiteral("TableASCII"), QString::fromLatin1(column), QString::fromLatin1(column));
    FGrille->setHeaderLabels(headers);
    // Header clicks do nothing, so the rows stay in code order.
    FGrille->header()->setSectionsClickable(false);
    const int widths[] = {40, 40, 40, 90};
    for (int column = 0; column < 4; ++column)
        FGrille->setColumnWidth(column, widths[column]);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FGrille);
}

void TfTableASCII::Rebuild()
{
    FGrille->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(255);
    // Starts at 1, so the null entry of kControls is not reached from here. The items are made
    // without a parent; the tree owns them once they are added below.
    for (int code = 1; code <= 255; ++code) {
        const TAsciiRow row = AsciiRow(code);
        items << new QTreeWidgetItem(QStringList {row.Car, row.Dec, row.Hex, row.Html});
    }
    FGrille->addTopLevelItems(items);
}

void TfTableASCII::showEvent(QShowEvent *Event)
{
    Rebuild();
    QWidget::showEvent(Event);
}

TfTableASCII *InstallTableASCII(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfTableASCII"));
    auto *panel = new TfTableASCII(dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // Read before setWidget(), after which widget() would return the panel. The dock does not
        // delete the widget it gives up, so that is done here; deleting null does nothing.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    return panel;
}

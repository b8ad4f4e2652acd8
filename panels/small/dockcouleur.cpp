/*
 * Shows a chosen colour in several notations and inserts any of them into the active editor.
 * PickColour passes the dialog's answer to ChooseColour, which remembers it and fills the first
 * three fields; the fourth holds the user's own template, worked out only when it is inserted.
 * InsertRow serves the buttons of all four rows, numbered from 1, while the FEdits array counts
 * from 0.
 */
#include "panels/small/dockcouleur.h"

#include "app/commands/commandregistry.h"
#include "engine/memo/control/syntaxmemo.h"
#include "platform/core/uitext.h"

#include <QColorDialog>
#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("Couleur"), QString::fromLatin1(Key), BuiltIn);
}

// Red sits in the lowest byte, then green, then blue, the reverse of the HTML order. The value
// 0xFF8000 gives red 0, green 128 and blue 255.
int Red(TColor C)
{
    return int(ColorValue(C) & 0xFF);
}
int Green(TColor C)
{
    return int(ColorValue(C) >> 8 & 0xFF);
}
int Blue(TColor C)
{
    return int(ColorValue(C) >> 16 & 0xFF);
}

} // namespace

TColourTexts ColourTexts(TColor Colour)
{
    const int r = Red(Colour), g = Green(Colour), b = Blue(Colour);
    TColourTexts texts;
    // Two hexadecimal digits each, padded with a zero and in lower case: red 255, green 128, blue
    // 0 gives #ff8000.
    texts.Html = QStringLiteral("#%1%2%3")
                     .arg(r, 2, 16, QLatin1Char('0'))
                     .arg(g, 2, 16, QLatin1Char('0'))
                     .arg(b, 2, 16, QLatin1Char('0'));
    texts.Name = ColorToString(Colour);
    texts.Rgb = QStringLiteral("%1,%2,%3").arg(r).arg(g).arg(b);
    return texts;
}

QString ApplyColourTemplate(const QString &Template, TColor Colour)
{
    QString text = Template;
    // Either case of the letter matches. The numbers put in contain no backslash, so a later
    // replacement cannot hit an earlier result: with 255, 128, 0 the template (\R;\g) becomes
    // (255;128).
    text.replace(QLatin1String("\\R"), QString::number(Red(Colour)), Qt::CaseInsensitive);
    text.replace(QLatin1String("\\G"), QString::number(Green(Colour)), Qt::CaseInsensitive);
    text.replace(QLatin1String("\\B"), QString::number(Blue(Colour)), Qt::CaseInsensitive);
    return text;
}

TfDockCouleur::TfDockCouleur(TCommandRegistry &Registry, QWidget *Parent)
    : QWidget(Parent), FRegistry(Registry)
{
    setObjectName(QStringLiteral("fDockCouleur"));
    auto *grid = new QGridLayout(this);
    auto *pick = new QPushButton(Text("Couleurs", QStringLiteral("Couleurs...")), this);
    pick->setObjectName(QStringLiteral("AdvOfficeColorSelector1"));
    connect(pick, &QPushButton::clicked, this, [this] { PickColour(); });
    grid->addWidget(pick, 0, 0, 1, 2);
    const QString labels[4] = {Text("CouleurHTML", QStringLiteral("Couleur HTML :")),
        Text("CouleurNom", QStringLiteral("Couleur nommée :")),
        Text("CouleurRGB", QStringLiteral("Couleur RGB :")),
        Text("FormatUtilisateur", QStringLiteral("Format utilisateur :"))};
    for (int row = 1; row <= 4; ++row) {
        grid->addWidget(new QLabel(labels[row - 1], this), 2 * row - 1, 0, 1, 2);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(row));
        FEdits[row - 1] = edit;
        auto *insert = new QPushButton(QStringLiteral("->"), this);
        insert->setObjectName(QStringLiteral("Button%1").arg(row));
        insert->setFixedWidth(insert->fontMetrics().horizontalAdvance(QStringLiteral("->")) + 16);
        connect(insert, &QPushButton::clicked, this, [this, row] { InsertRow(row); });
        grid->addWidget(edit, 2 * row, 0);
        grid->addWidget(insert, 2 * row, 1);
    }
    grid->setRowStretch(9, 1);
}

void TfDockCouleur::ChooseColour(TColor Colour)
{
    FColour = Colour;
    FChosen = true;
    const TColourTexts texts = ColourTexts(Colour);
    // The template field is left alone, so the user's format survives a change of colour.
    FEdits[0]->setText(texts.Html);
    FEdits[1]->setText(texts.Name);
    FEdits[2]->setText(texts.Rgb);
}

void TfDockCouleur::PickColour()
{
    const QColor start = FChosen ? QColor(Red(FColour), Green(FColour), Blue(FColour)) : Qt::white;
    const QColor chosen = QColorDialog::getColor(start, this);
    // A cancelled dialog returns an invalid colour, and the previous choice then stays.
    if (chosen.isValid())
        ChooseColour(RGBColor(chosen.red(), chosen.green(), chosen.blue()));
}

void TfDockCouleur::InsertRow(int Row)
{
    if (Row < 1 || Row > 4)
        return;
    TCustomSyntaxMemo *editor = FRegistry.Context().Editor();
    if (!editor || editor->ReadOnly())
        return;
    // The first three rows insert what the field holds now, including anything typed over it by
    // hand.
    const QString text
        = Row == 4 ? ApplyColourTemplate(FEdits[3]->text(), FColour) : FEdits[Row - 1]->text();
    // Moves the focus from the button to the text, so typing can go on there.
    editor->setFocus();
    editor->InsertText(text);
}

TfDockCouleur *InstallDockCouleur(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfDockCouleur"));
    auto *panel
        = new TfDockCouleur(Registry, dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // Taken before setWidget replaces it, and deleted afterwards because the dock leaves that
        // to the caller.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    return panel;
}

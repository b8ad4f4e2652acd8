/*
 * Builds one fixed-size window for two uses, chosen at construction: a frameless start-up screen
 * with a status line, or a titled About box with buttons. The constructor creates the widgets of
 * both uses and hides those that do not apply, so the label and button pointers are set either
 * way. Start-up then reports its progress through SetStatus, which draws it at once. The version
 * label comes from VersionText, which reads four dotted fields, so a shorter version is padded
 * first.
 */
#include "app/mainwindow/welcome.h"

#include "platform/core/uitext.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Taccueil::Taccueil(TUse use, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("accueil"));
    setFixedSize(425, 216);
    // The About title reuses a menu caption, so its accelerator mark is taken out: "&A propos"
    // gives "A propos".
    if (use == Welcome)
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    else
        setWindowTitle(UiText(
            QStringLiteral("Actions"), QStringLiteral("HelpAbout1"), QStringLiteral("&A propos"))
                           .remove(u'&'));

    auto *layout = new QVBoxLayout(this);
    auto *product = new QLabel(QStringLiteral("Korvex"), this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() * 2 + 4);
    big.setBold(true);
    product->setFont(big);
    layout->addWidget(product);

    QString version = QApplication::applicationVersion();
    while (version.count(u'.') < 3)
        version += QStringLiteral(".0");
    Label2 = new QLabel(VersionText(version), this);
    layout->addWidget(Label2);

    AdvGroupBox1 = new QGroupBox(this);
    auto *about = new QVBoxLayout(AdvGroupBox1);
    about->addWidget(new QLabel(UiText(QStringLiteral("Libelles"), QStringLiteral("auteur"),
                                    QStringLiteral("Korvex, éditeur de texte pour programmeurs")),
        AdvGroupBox1));
    about->addWidget(new QLabel(UiText(QStringLiteral("Libelles"), QStringLiteral("droits"),
                                    QStringLiteral("Tous droits réservés")),
        AdvGroupBox1));
    AdvGroupBox1->setVisible(use == About);
    layout->addWidget(AdvGroupBox1);
    layout->addStretch();

    Label1 = new QLabel(this);
    Label1->setVisible(use == Welcome);
    layout->addWidget(Label1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button2 = new QPushButton(
        UiText(QStringLiteral("Libelles"), QStringLiteral("boutonDon"), QStringLiteral("Don")),
        this);
    Button2->setVisible(use == About);
    Button1 = new QPushButton(
        UiText(QStringLiteral("Libelles"), QStringLiteral("boutonOk"), QStringLiteral("OK")), this);
    Button1->setVisible(use == About);
    Button1->setDefault(true);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // The About box waits on the user: no hourglass.
    if (use == Welcome)
        FWaitCursor.emplace();
}

Taccueil::~Taccueil() = default;

void Taccueil::SetStatus(const QString &text)
{
    Label1->setText(text);
    // Start-up may not return to the event loop for a while, so the text is drawn now instead of
    // at the next paint event.
    repaint();
}

QString Taccueil::Status() const
{
    return Label1->text();
}

QString Taccueil::VersionText(const QString &fileVersion)
{
    const QStringList fields = fileVersion.split(u'.');
    // A missing field reads as empty text instead of indexing past the list.
    auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
    return QStringLiteral("v %1.%2.%3 (64bits)").arg(field(0), field(1), field(3));
}

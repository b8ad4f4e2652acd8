/*
 * Shows a small tool window with either a picture and its dimensions or a colour selector.
 * ShowImage and ShowColor each hide the other's panel, size and place the window, show it and
 * record it as the current popup. User choices leave through OnImageChosen and OnColorChosen.
 * ClosePreview only hides the window, so it can be shown again.
 */
#include "documents/preview/previewpopup.h"

#include "documents/preview/colorgrid.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A QPointer turns null when its widget is destroyed, so CurrentApercu gives null rather than a
// dangling pointer. Hiding does not clear it: the current popup may be invisible, which ShowsImage
// and ShowsColor tell.
QPointer<Tfachint> &Current()
{
    static QPointer<Tfachint> current;
    return current;
}

constexpr TColor ValueColor = MakeColor(12615680);
constexpr int SizeBarHeight = 16;
constexpr int ButtonHeight = 25;

// A large picture is shown scaled down, proportionally, to fit half the screen.
QSize ShownSize(const QSize &Picture, const QWidget *Near)
{
    const QScreen *screen = Near->screen() ? Near->screen() : QGuiApplication::primaryScreen();
    const QSize limit = screen ? screen->availableGeometry().size() / 2 : QSize(640, 480);
    // On a 1920 by 1080 available area the limit is 960 by 540: a 1920 by 540 picture becomes 960
    // by 270, while one that fits is not enlarged.
    if (Picture.width() <= limit.width() && Picture.height() <= limit.height())
        return Picture;
    return Picture.scaled(limit, Qt::KeepAspectRatio);
}

} // namespace

Tfachint *CurrentApercu()
{
    return Current().data();
}

void SetCurrentApercu(Tfachint *Popup)
{
    Current() = Popup;
}

QString Tfachint::PictureFilter()
{
    // The part in parentheses is what Qt's file dialog filters by, so it stays outside the
    // translated text.
    return UiText(QStringLiteral("Apercu"), QStringLiteral("filtreImages"),
               QStringLiteral("Formats d'image reconnus (BMP, JPEG, PNG)"))
        + QStringLiteral(" (*.bmp *.jpeg *.png)");
}

Tfachint::Tfachint(QWidget *Owner) : QWidget(Owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(
        UiText(QStringLiteral("Apercu"), QStringLiteral("titre"), QStringLiteral("Aperçu")));
    // Showing the popup must not take the keyboard from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(clInfoBk, QColor(255, 255, 225)));
    setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FPanel1 = new QWidget(this);
    auto *imagePart = new QVBoxLayout(FPanel1);
    imagePart->setContentsMargins(0, 0, 0, 0);
    imagePart->setSpacing(0);
    FImage1 = new QLabel(FPanel1);
    // The label scales the drawing only; its pixmap keeps the full size, which ShowImage reads
    // back to compute the shown size.
    FImage1->setScaledContents(true);
    imagePart->addWidget(FImage1, 1);
    auto *panel2 = FPanel2 = new QWidget(FPanel1);
    panel2->setFixedHeight(SizeBarHeight);
    auto *sizes = new QHBoxLayout(panel2);
    sizes->setContentsMargins(2, 0, 2, 0);
    const auto label = [panel2](const QString &Key, const QString &Text) {
        return new QLabel(UiText(QStringLiteral("Apercu"), Key, Text), panel2);
    };
    const auto value = [panel2] {
        auto *l = new QLabel(QStringLiteral("00000"), panel2);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, ColorToQColor(ValueColor));
        l->setPalette(p);
        return l;
    };
    sizes->addWidget(label(QStringLiteral("largeur"), QStringLiteral("Largeur :")));
    FLabel3 = value();
    sizes->addWidget(FLabel3);
    sizes->addStretch(1);
    sizes->addWidget(label(QStringLiteral("hauteur"), QStringLiteral("Hauteur :")));
    FLabel4 = value();
    sizes->addWidget(FLabel4);
    imagePart->addWidget(panel2);
    FButton1 = new QPushButton(
        UiText(QStringLiteral("Apercu"), QStringLiteral("modifier"), QStringLiteral("Modifier...")),
        FPanel1);
    FButton1->setFixedHeight(ButtonHeight);
    FButton1->setFocusPolicy(Qt::NoFocus);
    imagePart->addWidget(FButton1);
    layout->addWidget(FPanel1, 1);

    FPanel3 = new QWidget(this);
    auto *colourPart = new QVBoxLayout(FPanel3);
    colourPart->setContentsMargins(0, 0, 0, 0);
    FSelector = new TColorGrid(FPanel3);
    colourPart->addWidget(FSelector);
    FPanel3->hide();
    layout->addWidget(FPanel3);

    connect(FButton1, &QPushButton::clicked, this, &Tfachint::ModifierClick);
    // OnColorChosen is looked up at each choice, so it may be set or replaced after construction.
    FSelector->OnSelect = [this](TColor Color) {
        if (OnColorChosen)
            OnColorChosen(Color);
    };
    FOpenPicture = [](QWidget *Parent, const QString &Filter) {
        return QFileDialog::getOpenFileName(Parent, QString(), QString(), Filter);
    };
    resize(187, 100);
}

Tfachint::~Tfachint() = default;

bool Tfachint::LoadPicture(const QString &Path)
{
    QImageReader reader(Path);
    const QImage image = reader.read();
    // Leaving before any label changes keeps the previous picture and its figures together.
    if (image.isNull())
        return false;
    FImage1->setPixmap(QPixmap::fromImage(image));
    FLabel3->setText(QString::number(image.width()));
    FLabel4->setText(QString::number(image.height()));
    return true;
}

bool Tfachint::ShowImage(const QString &Path, TColor Background, const QPoint &ScreenPos)
{
    // An unreadable file leaves the popup as it was, visible or not, and does not make it current.
    if (!LoadPicture(Path))
        return false;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(Background, QColor(255, 255, 225)));
    setPalette(pal);
    FPanel3->hide();
    FPanel1->show();
    // The height adds the size bar and the button: a picture shown 200 high gives 200 + 16 + 25 =
    // 241.
    const QSize shown = ShownSize(FImage1->pixmap().size(), this);
    FImage1->setFixedSize(shown);
    // A narrow picture still leaves room for its figures.
    setFixedSize(std::max(shown.width(), FPanel2->sizeHint().width()),
        shown.height() + SizeBarHeight + ButtonHeight);
    move(ScreenPos);
    show();
    SetCurrentApercu(this);
    return true;
}

void Tfachint::ShowColor(TColor Color, const QPoint &ScreenPos)
{
    // Does not fire OnSelect, so opening the selector is not reported as a choice.
    FSelector->SetSelectedColor(Color);
    FPanel1->hide();
    FPanel3->show();
    // The selector's width is fixed at 8 * 18 + 2 * 3 = 150, but its size hint may be narrower;
    // the wider one wins, and the 0 leaves the height to the hint.
    setFixedSize(FSelector->sizeHint().expandedTo(QSize(FSelector->width(), 0)));
    move(ScreenPos);
    show();
    SetCurrentApercu(this);
}

void Tfachint::ClosePreview()
{
    hide();
}

bool Tfachint::ShowsImage() const
{
    // isVisibleTo ignores whether the popup itself is shown, so both tests are needed.
    return isVisible() && FPanel1->isVisibleTo(this);
}

bool Tfachint::ShowsColor() const
{
    return isVisible() && FPanel3->isVisibleTo(this);
}

void Tfachint::ModifierClick()
{
    if (!FOpenPicture)
        return;
    const QString file = FOpenPicture(this, PictureFilter());
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // Called before the picture is loaded here, whether or not it can be read. The handler must
    // not delete the popup, as LoadPicture still uses its labels afterwards.
    if (OnImageChosen)
        OnImageChosen(file);
    // The popup keeps its size; the labels show the new picture's.
    LoadPicture(file);
}

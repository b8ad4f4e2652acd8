#pragma once
// The "Aperçu" popup beside the mouse: a picture with its width and height and "Modifier...",
// or the colour selector. It never takes the input; its owner (a document window) keeps the
// focus, closes it on the next mouse release and hears the user's choices through OnColorChosen
// and OnImageChosen. One popup per document window, reused; CurrentApercu() is the one shown
// last, whichever window owns it, and is cleared when that popup is freed.

#include "platform/core/colors.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TColorGrid;

class Tfachint : public QWidget
{
    Q_OBJECT

public:
    // The open dialog for another picture, replaceable by tests: the file chosen, or empty.
    using TOpenPictureFn = std::function<QString(QWidget *Parent, const QString &Filter)>;

    explicit Tfachint(QWidget *Owner);
    ~Tfachint() override;

    // Loads the picture and shows the popup at ScreenPos with the picture at its own size;
    // false, nothing shown, when the file cannot be read as a picture.
    bool ShowImage(const QString &Path, TColor Background, const QPoint &ScreenPos);
    // Shows the colour selector with Color chosen.
    void ShowColor(TColor Color, const QPoint &ScreenPos);
    // Hides the popup (it is kept for the next preview).
    void ClosePreview();
    bool ShowsImage() const;
    bool ShowsColor() const;

    QWidget *Panel1() const { return FPanel1; }
    QWidget *Panel3() const { return FPanel3; }
    QLabel *Image1() const { return FImage1; }
    QLabel *Label3() const { return FLabel3; }
    QLabel *Label4() const { return FLabel4; }
    QPushButton *Button1() const { return FButton1; }
    TColorGrid *ColorSelector() const { return FSelector; }
    void SetOpenPicture(TOpenPictureFn Fn) { FOpenPicture = std::move(Fn); }
    // The filter of the picture dialog, in Qt's form.
    static QString PictureFilter();

    std::function<void(TColor)> OnColorChosen;
    std::function<void(const QString &File)> OnImageChosen;

private:
    bool LoadPicture(const QString &Path);
    void ModifierClick();

    QWidget *FPanel1 = nullptr;
    QLabel *FImage1 = nullptr;
    QWidget *FPanel2 = nullptr;
    QLabel *FLabel3 = nullptr;
    QLabel *FLabel4 = nullptr;
    QPushButton *FButton1 = nullptr;
    QWidget *FPanel3 = nullptr;
    TColorGrid *FSelector = nullptr;
    TOpenPictureFn FOpenPicture;
};

// The popup shown last (null before the first preview and once it is freed).
Tfachint *CurrentApercu();
void SetCurrentApercu(Tfachint *Popup);

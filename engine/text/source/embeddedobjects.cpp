/*
 * Keeps objects anchored to text offsets in a list ordered by position, and supplies the built-in
 * kinds: pictures, image-list icons and live widgets. The insert methods and the paste path build
 * an object, set its position and hand it to Add, which finds the slot through PriorAt and takes
 * ownership. Binary search depends on that order, so an object already listed is moved with
 * ChangePosition and not by setting its position directly. Pasting asks a shared class registry
 * which kind accepts a clipboard format. Drawing and sizing are left to each object, which may
 * reach back to its owner, as icons do for the image list.
 */
#include "engine/text/source/embeddedobjects.h"

#include "engine/text/support/imagelist.h"
#include "platform/gui/canvas.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

// --- objects -------------------------------------------------------------------------------

namespace {

// The screen's resolution, read once.
QSize ScreenPixelsPerInch()
{
    static const QSize ppi = [] {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return QSize(FontPixelsPerInch, FontPixelsPerInch);
        // Both values end up as divisors in ScaleToCanvas, so they are held at 1 or more. The
        // result stays for the life of the process: a later change of screen or resolution is not
        // picked up.
        return QSize(std::max(1, qRound(screen->logicalDotsPerInchX())),
            std::max(1, qRound(screen->logicalDotsPerInchY())));
    }();
    return ppi;
}

std::vector<TecEmbeddedObjectClass> &ClassRegistry()
{
    // Built on first use, so a registration made during static initialization still finds the
    // built-in entries ahead of it. Paste tries entries in this order, so the picture class wins
    // over a later class for a format both accept. The icon and control entries refuse every
    // format and are never picked by a paste.
    static std::vector<TecEmbeddedObjectClass> registry {
        {[](const QString &Format) { return TecEmbeddedImage::CanPasteFormat(Format); },
            [] { return std::make_unique<TecEmbeddedImage>(); }},
        {[](const QString &) { return false; },
            [] { return std::make_unique<TecEmbeddedImageIdx>(); }},
        {[](const QString &) { return false; },
            [] { return std::make_unique<TecEmbeddedControl>(); }},
    };
    return registry;
}

} // namespace

void RegisterEmbeddedObjectClass(TecEmbeddedObjectClass Class)
{
    // Growing the vector can move its entries, so a pointer obtained from the registry must not be
    // used after a registration.
    ClassRegistry().push_back(std::move(Class));
}

const std::vector<TecEmbeddedObjectClass> &EmbeddedObjectClasses()
{
    return ClassRegistry();
}

QSize ScaleToCanvas(QSize Size, const TCanvas *Canvas)
{
    if (!Canvas)
        return {0, 0};
    const QSize ppi = ScreenPixelsPerInch();
    // On a screen with twice FontPixelsPerInch, a 100 x 60 picture becomes 50 x 30. Integer
    // division drops fractions, so a very small picture can shrink to 0.
    return {Size.width() * FontPixelsPerInch / ppi.width(),
        Size.height() * FontPixelsPerInch / ppi.height()};
}

int TecCustomEmbeddedObject::Index() const
{
    return FOwner ? FOwner->IndexOf(this) : -1;
}

bool TecCustomEmbeddedObject::PasteFormat(const QMimeData *, const QString &)
{
    return false;
}

TecEmbeddedImage::TecEmbeddedImage()
{
    FFlags = efOpaque | efSizable;
}

bool TecEmbeddedImage::CanPasteFormat(const QString &Format)
{
    if (Format == u"application/x-qt-image")
        return true;
    const QByteArray format = Format.toLatin1();
    const QList<QByteArray> types = QImageReader::supportedMimeTypes();
    return std::find(types.begin(), types.end(), format) != types.end();
}

bool TecEmbeddedImage::PasteFormat(const QMimeData *Data, const QString &Format)
{
    if (!Data || !CanPasteFormat(Format))
        return false;
    QImage image;
    if (Format == u"application/x-qt-image")
        image = qvariant_cast<QImage>(Data->imageData());
    else
        image = QImage::fromData(Data->data(Format));
    if (image.isNull())
        return false;
    // Assigned only once decoding has succeeded, so a failed paste keeps the earlier picture.
    FPicture = image;
    return true;
}

void TecEmbeddedImage::Draw(QWidget *, TCanvas *Canvas, const QRect &R)
{
    if (Canvas && Canvas->Painter() && !FPicture.isNull())
        Canvas->Painter()->drawImage(R, FPicture);
}

QSize TecEmbeddedImage::GetSize(QWidget *, TCanvas *Canvas) const
{
    return ScaleToCanvas(FPicture.size(), Canvas);
}

TecEmbeddedImageIdx::TecEmbeddedImageIdx()
{
    FFlags = efSizable;
}

void TecEmbeddedImageIdx::Draw(QWidget *, TCanvas *Canvas, const QRect &R)
{
    if (!Canvas || !FOwner || !FOwner->ImageList())
        return;
    TImageList *list = FOwner->ImageList();
    if (FImageIndex >= 0 && FImageIndex < list->Count())
        list->Draw(Canvas->Painter(), R.left(), R.top(), FImageIndex, true);
}

QSize TecEmbeddedImageIdx::GetSize(QWidget *, TCanvas *Canvas) const
{
    if (!FOwner || !FOwner->ImageList())
        return {0, 0};
    // The size comes from the list and not from the index, so an icon with an invalid index draws
    // nothing yet still takes up room.
    return ScaleToCanvas(
        QSize(FOwner->ImageList()->Width(), FOwner->ImageList()->Height()), Canvas);
}

TecEmbeddedControl::TecEmbeddedControl()
{
    FFlags = efOpaque | efControl;
}

TecEmbeddedControl::TecEmbeddedControl(QWidget *AControl) : TecEmbeddedControl()
{
    FControl = AControl;
}

TecEmbeddedControl::~TecEmbeddedControl()
{
    // The QPointer is null if the widget was already destroyed, for instance by its parent, and
    // deleting null does nothing.
    delete FControl.data();
}

void TecEmbeddedControl::Draw(QWidget *, TCanvas *, const QRect &R)
{
    if (!FControl)
        return;
    // The widget paints itself; drawing only brings it to its place, and moves it only when the
    // place differs.
    if (FControl->pos() != R.topLeft())
        FControl->move(R.topLeft());
    FControl->update();
}

QSize TecEmbeddedControl::GetSize(QWidget *Target, TCanvas *) const
{
    // A widget has a single parent, so the object has a size only in that one target and measures
    // zero in any other.
    if (FControl && Target && FControl->parentWidget() == Target)
        return FControl->size();
    return {0, 0};
}

// --- the list ------------------------------------------------------------------------------

TecEmbeddedObjects::TecEmbeddedObjects(TComponent *AOwner) : TSyntTextSource(AOwner) {}

TecEmbeddedObjects::~TecEmbeddedObjects()
{
    // The objects are destroyed here, while the source's other members still exist and with the
    // destroying state already visible to whatever their destructors set off.
    SetComponentStateFlag(csDestroying, true);
    FList.clear();
}

int TecEmbeddedObjects::IndexOf(const TecCustomEmbeddedObject *Obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)].get() == Obj)
            return i;
    return -1;
}

int TecEmbeddedObjects::PriorAt(int Pos, bool First) const
{
    // Objects are sorted by position: the first one after Pos (upper bound) or at Pos.
    auto byPos = [](const std::unique_ptr<TecCustomEmbeddedObject> &O) { return O->Position(); };
    const auto lower = std::partition_point(
        FList.begin(), FList.end(), [&](const auto &O) { return byPos(O) < Pos; });
    const auto upper = std::partition_point(
        FList.begin(), FList.end(), [&](const auto &O) { return byPos(O) <= Pos; });
    // With positions 2, 5, 5, 9 and Pos 5, lower is index 1 and upper is index 3: First gives 1,
    // otherwise 2. For Pos 7 both bounds are 3 and the answer is 2 either way; for Pos 1 it is -1.
    if (lower != upper && First)
        return int(lower - FList.begin());
    return int(upper - FList.begin()) - 1;
}

int TecEmbeddedObjects::Add(std::unique_ptr<TecCustomEmbeddedObject> Obj)
{
    if (!Obj)
        return -1;
    if (Obj->Flags() & efControl)
        FHasControls = true;
    // One past the last object at or before the position, so objects sharing an offset keep the
    // order they were added in.
    const int index = std::min(PriorAt(Obj->Position(), false) + 1, Count());
    TecCustomEmbeddedObject *obj = Obj.get();
    FList.insert(FList.begin() + index, std::move(Obj));
    obj->SetOwner(this);
    InvalidatePos(obj->Position());
    return index;
}

void TecEmbeddedObjects::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Read before the erase, which destroys the object.
    const bool control = bool(FList[size_t(Index)]->Flags() & efControl);
    FList.erase(FList.begin() + Index);
    if (control)
        UpdateHasControls();
}

int TecEmbeddedObjects::Remove(TecCustomEmbeddedObject *Obj)
{
    const int index = IndexOf(Obj);
    Delete(index);
    return index;
}

void TecEmbeddedObjects::UpdateHasControls()
{
    FHasControls = std::any_of(
        FList.begin(), FList.end(), [](const auto &O) { return bool(O->Flags() & efControl); });
}

void TecEmbeddedObjects::ChangePosition(TecCustomEmbeddedObject *Obj, int NewPos)
{
    const int index = IndexOf(Obj);
    if (index < 0)
        return;
    // Taking the object out leaves a null slot, which must be erased before Add runs, because
    // PriorAt dereferences the entries. Delete would not do, since it destroys the object.
    // Afterwards the object stands behind any others at its new position.
    std::unique_ptr<TecCustomEmbeddedObject> held = std::move(FList[size_t(index)]);
    FList.erase(FList.begin() + index);
    held->SetPosition(NewPos);
    Add(std::move(held));
}

std::unique_ptr<std::vector<TecCustomEmbeddedObject *>> TecEmbeddedObjects::GetObjectsInRange(
    int FromPos, int ToPos) const
{
    std::unique_ptr<std::vector<TecCustomEmbeddedObject *>> result;
    for (const auto &obj : FList) {
        const int p = obj->Position();
        if (p < FromPos || p > ToPos)
            continue;
        if (!result)
            result = std::make_unique<std::vector<TecCustomEmbeddedObject *>>();
        result->push_back(obj.get());
    }
    return result;
}

std::unique_ptr<std::vector<TecCustomEmbeddedObject *>> TecEmbeddedObjects::ObjectsAtLine(
    int Line) const
{
    if (Line < 0 || Line >= Lines()->Count())
        return nullptr;
    // The base conversion is named explicitly to get a plain text offset, without the override
    // that counts objects as columns. As the end is included, an object at the start of the next
    // line is reported for both lines.
    const int start = TSyntTextSource::CaretPosToStrPos(QPoint(0, Line));
    return GetObjectsInRange(start, start + Lines()->LineSpace(Line));
}

TecEmbeddedControl *TecEmbeddedObjects::InsertControl(QWidget *Control, int Position)
{
    auto obj = std::make_unique<TecEmbeddedControl>(Control);
    TecEmbeddedControl *result = obj.get();
    obj->SetPosition(Position);
    Add(std::move(obj));
    PositionControls();
    return result;
}

TecEmbeddedImageIdx *TecEmbeddedObjects::InsertIcon(int ImageIndex, int Position)
{
    auto obj = std::make_unique<TecEmbeddedImageIdx>();
    TecEmbeddedImageIdx *result = obj.get();
    obj->SetImageIndex(ImageIndex);
    obj->SetPosition(Position);
    Add(std::move(obj));
    return result;
}

TecEmbeddedImage *TecEmbeddedObjects::InsertPicture(const QImage &Graphic, int Position)
{
    auto obj = std::make_unique<TecEmbeddedImage>();
    TecEmbeddedImage *result = obj.get();
    obj->SetPicture(Graphic);
    obj->SetPosition(Position);
    Add(std::move(obj));
    return result;
}

// --- clipboard -----------------------------------------------------------------------------

namespace {

// The first registered class accepting a format of Data, formats in the data's order.
const TecEmbeddedObjectClass *FindPasteClass(const QMimeData *Data, QString &Format)
{
    if (!Data)
        return nullptr;
    try {
        for (const QString &format : Data->formats())
            for (const TecEmbeddedObjectClass &cls : EmbeddedObjectClasses())
                if (cls.CanPasteFormat && cls.CanPasteFormat(format)) {
                    // Written only on a match. Formats form the outer loop, so an earlier format
                    // of the data beats an earlier class in the registry.
                    Format = format;
                    return &cls;
                }
    } catch (...) {
        // A failing clipboard counts as no class.
    }
    return nullptr;
}

const QMimeData *ClipboardData()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

bool TecEmbeddedObjects::CanPaste() const
{
    QString format;
    return FindPasteClass(ClipboardData(), format) != nullptr;
}

bool TecEmbeddedObjects::Paste(QObject *Sender)
{
    return PasteFrom(ClipboardData(), Sender);
}

bool TecEmbeddedObjects::PasteFrom(const QMimeData *Data, QObject *Sender)
{
    QString format;
    const TecEmbeddedObjectClass *cls = FindPasteClass(Data, format);
    if (!cls || !cls->Create)
        return false;
    std::unique_ptr<TecCustomEmbeddedObject> obj = cls->Create();
    // Only the first matching class is tried. If it cannot load the data, the new object is
    // discarded and the list stays as it was.
    if (!obj || !obj->PasteFormat(Data, format))
        return false;
    // The position has to be set before Add, which sorts by it. A null sender, or one that is no
    // editor, leaves the position the object was created with.
    if (auto *editor = dynamic_cast<IecEmbeddedObjectsEditor *>(Sender))
        obj->SetPosition(editor->CaretStrPos());
    Add(std::move(obj));
    return true;
}

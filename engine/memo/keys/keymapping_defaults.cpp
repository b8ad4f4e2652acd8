// The default table as a mapping, and the process-wide default mapping.

#include "engine/memo/keys/commandtable.h"
#include "engine/memo/keys/keymapping.h"

#include <QCoreApplication>

void TSyntKeyMapping::AddDefaultCommands()
{
    TCollectionUpdate update(FItems.get());
    for (const TDefaultCommand &c : DefaultCommandTable())
        Add(c.Command, QString::fromUtf16(c.Category), QString::fromUtf16(c.Caption),
            QString::fromUtf16(c.Hint), uint32_t(c.FirstKey), uint32_t(c.SecondKey));
}

namespace {

std::unique_ptr<TSyntKeyMapping> &DefaultMappingSlot()
{
    static std::unique_ptr<TSyntKeyMapping> mapping;
    return mapping;
}

void FreeDefaultKeyMapping()
{
    DefaultMappingSlot().reset();
}

} // namespace

TSyntKeyMapping *DefaultKeyMapping()
{
    auto &slot = DefaultMappingSlot();
    if (!slot) {
        slot = std::make_unique<TSyntKeyMapping>();
        slot->AddDefaultCommands();
        // Freed with the application object; the static slot covers a run without one.
        if (QCoreApplication::instance())
            qAddPostRoutine(FreeDefaultKeyMapping);
    }
    return slot.get();
}

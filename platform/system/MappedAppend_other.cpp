#include "platform/system/MappedAppend.h"

// No shared mapping used here: every append is a write of its own.

MappedAppend::~MappedAppend() = default;

MappedAppend::Outcome MappedAppend::Put(QFile &, qint64, QByteArrayView)
{
    return Outcome::NoRoom;
}

bool MappedAppend::Cut(QFile &, qint64)
{
    return true;
}

void MappedAppend::Unmap() {}

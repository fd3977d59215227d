#include "platform/system/MappedAppend.h"

// No shared mapping used here: every append is a write of its own.

MappedAppend::~MappedAppend() = default;

bool MappedAppend::Put(QFile &, qint64, QByteArrayView)
{
    return false;
}

bool MappedAppend::Cut(QFile &, qint64)
{
    return true;
}

void MappedAppend::Unmap() {}

#pragma once

#include <QString>

// A small tmpfs mounted on a folder for the life of the object, to make a
// disk fill up for real. Needs root (CI runs as root); Mounted() says
// whether it worked and Reason() why not.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool Mounted() const { return m_mounted; }
    QString Reason() const { return m_reason; }

    qint64 FreeBytes() const;
    // Fills the disk with a file of its own until `bytes` (a multiple of the
    // 4 KiB page) are left free; 0 fills it up.
    void LeaveFree(qint64 bytes);
    // Removes that file again.
    void Unfill();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};

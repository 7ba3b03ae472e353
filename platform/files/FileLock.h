#pragma once
// An exclusive lock between processes for a file that several programs change: a
// read-modify-write of the file runs while the lock is held, so that no change is lost.
// The lock is flock() on "<file>.lock" beside the file (made owner-only, never removed);
// the kernel drops it when its holder ends, even by a crash, so no stale lock remains.

#include <QString>

class FileLock
{
public:
    // Waits up to timeoutMs for the lock; isLocked() tells whether it was had.
    explicit FileLock(const QString &file, int timeoutMs = 10000);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // The lock file and the reason when the lock was not had.
    QString errorString() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

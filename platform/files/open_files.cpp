/*
 * Links entries that their callers own into one process-wide list, newest first, and searches it
 * for a conflicting use of the same file.
 */
#include "open_files.h"

namespace {

TOpenFile* gOpenFiles = nullptr;

}  // namespace

void Enlist(TOpenFile& file)
{
    if (file.listed)
        return;
    file.previous = nullptr;
    file.next = gOpenFiles;
    if (gOpenFiles)
        gOpenFiles->previous = &file;
    gOpenFiles = &file;
    file.listed = true;
}

void Delist(TOpenFile& file)
{
    if (!file.listed)
        return;
    (file.previous ? file.previous->next : gOpenFiles) = file.next;
    if (file.next)
        file.next->previous = file.previous;
    // The entry's own links keep their old values; Enlist overwrites both.
    file.listed = false;
}

bool SharesWithAnOpenFile(const TOpenFile& file)
{
    // Unidentified entries default to volume 0 and index 0, so comparing them would match
    // unrelated files.
    if (!file.identified)
        return false;
    for (const TOpenFile* other = gOpenFiles; other; other = other->next) {
        // The file may be listed already, so it skips itself; two readers never conflict.
        if (other != &file && other->identified && other->volume == file.volume && other->index == file.index &&
            (other->access == TFileAccess::Write || file.access == TFileAccess::Write))
            return true;
    }
    return false;
}

#pragma once

#include <sys/types.h>

#include <string>

namespace zentara::security {

// What overwriting a file did.
enum class ZeroFill {
    Done,    // every byte of it is zero, and that is on the disk (an empty file had none)
    Shared,  // left as it was: another name points to the same data, or another user owns it
    Failed,  // nothing overwritten, or not all of it: no regular file, not writable, a write failed
};

// Overwrites a regular file with zeros over its whole length and forces that to disk. A
// symbolic link is never followed (its target stays as it is); folders and other kinds are
// left alone. Data that another name still points to (a hard link: a backup snapshot, say) or
// that another user owns is never overwritten, since it is not this name's alone to destroy. The
// name is looked at, opened only to be read, and the open file must be the one looked at; the
// zeros go through that descriptor, so a file another process renames onto the name meanwhile is
// never reached. Left: a file of this user whose only name another process moved to `path`
// cannot be told from the one that stood there, and is overwritten.
ZeroFill zeroFillRegularFile(const std::string& path);
// The same, with `owner` taken for the user the data must belong to.
ZeroFill zeroFillRegularFile(const std::string& path, uid_t owner);

}  // namespace zentara::security

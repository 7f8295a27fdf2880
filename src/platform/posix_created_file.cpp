#include "platform/posix_created_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tolvane {

bool remove_while_held(const char* path, int held) {
    // The handle stays open meanwhile, so its inode cannot be reused for
    // a file that another program makes under the same name.
    struct stat file {};
    struct stat name {};
    if (::fstat(held, &file) != 0 || ::lstat(path, &name) != 0) return false;
    if (file.st_dev != name.st_dev || file.st_ino != name.st_ino) return false;
    return ::unlink(path) == 0;
}

}  // namespace tolvane

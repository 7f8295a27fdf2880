// What names and new files are on a POSIX system: any byte but NUL and
// the slash may stand in a name, and a new file's mode comes from the
// tool and the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "run_tool.h"

namespace tolvane_test {
namespace {

// The shell hands the argument over already cut, so a double quote in it
// is an ordinary character of the name.
TEST(PosixNames, DoubleQuoteTakenVerbatim) {
    ScratchDirectory scratch;
    RunResult result = run_tool(scratch.path(), RunOptions{.arguments = {"a\"b.x"}});
    EXPECT_EQ(escaped("Result will be stored in a\"b.fr\r\nOk.\r\n\r\n"), escaped(result.output));
    EXPECT_EQ("", result.errors);
    EXPECT_EQ(0, result.status);
    std::map<std::string, std::string> expected{{"a\"b.lst", ""}, {"a\"b.fr", ""}};
    EXPECT_EQ(expected, scratch.contents());
}

TEST(PosixNames, CreatedFilesGetMode644LessTheUmask) {
    for (int umask : {0, 022, 077}) {
        ScratchDirectory scratch;
        RunResult result =
            run_tool(scratch.path(), RunOptions{.arguments = {"ab.x"}, .umask = umask});
        EXPECT_EQ(0, result.status);
        for (const char* name : {"ab.lst", "ab.fr"}) {
            struct stat info {};
            ASSERT_EQ(0, stat((scratch / name).c_str(), &info)) << name;
            EXPECT_EQ(0644 & ~umask, static_cast<int>(info.st_mode & 0777))
                << name << ", umask " << umask;
        }
    }
}

// Without a full stop `con` is no device word, and on POSIX `con.lst` is
// an ordinary file.
TEST(PosixNames, ConWithoutFullStopIsAFile) {
    ScratchDirectory scratch;
    scratch.write("con.lst", "     1  x\r\n");
    RunResult result = run_tool(scratch.path(), {.arguments = {"con"}, .input = "     1  no\r\n"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("x\r\n", scratch.read("con.fr"));
}

}  // namespace
}  // namespace tolvane_test

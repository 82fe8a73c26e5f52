#ifndef KORVA_TEMPORARYCOPY_H
#define KORVA_TEMPORARYCOPY_H

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace korvatest {

// Runs this test program again as a copy of itself in a temporary folder,
// with `marker` before the arguments, and returns the copy's exit status;
// the folder goes, with whatever the copy left beside itself.
inline int runCopyInTemporaryFolder(int argc, char** argv, const char* marker)
{
    QTemporaryDir folder;
    const QString copy
        = folder.filePath(QStringLiteral("bin/") + QFile::decodeName(argv[0]).section(QLatin1Char('/'), -1));
    if (!folder.isValid() || !QDir().mkpath(folder.filePath(QStringLiteral("bin")))
        || !QFile::copy(QStringLiteral("/proc/self/exe"), copy)
        || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fputs("FAIL: the test program cannot be copied into a temporary folder\n", stderr);
        return 1;
    }
    const QByteArray program = QFile::encodeName(copy);
    std::vector<char*> arguments{argv[0], const_cast<char*>(marker)};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv(program.constData(), arguments.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        std::fputs("FAIL: the copy of the test program cannot be run\n", stderr);
        return 1;
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "FAIL: the copy of the test program ended by signal %d\n", WTERMSIG(status));
        return 1;
    }
    return WEXITSTATUS(status);
}

} // namespace korvatest

// KORVA_TEST_MAIN for a test program whose code keeps files beside the
// program (the preset folders): the tests run in a copy of it in a
// temporary folder, so that nothing is left beside the build's own.
#define KORVA_TEST_MAIN_IN_TEMPORARY_FOLDER(TestObject)                                                                \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        static const char copyMarker[] = "--korva-temporary-copy";                                                     \
        if (argc < 2 || qstrcmp(argv[1], copyMarker) != 0)                                                             \
            return korvatest::runCopyInTemporaryFolder(argc, argv, copyMarker);                                        \
        argv[1] = argv[0];                                                                                             \
        --argc;                                                                                                        \
        ++argv;                                                                                                        \
        KORVA_TEST_RUN(TestObject)                                                                                     \
    }

#endif

// A process that makes a generator without setting itself up first (an
// embedding program, a benchmark) gets the set-up all the same. This
// program never calls prepareProcessForGenerators() itself.

#include "engine/fntgenerator.h"
#include "testsupport.h"

#include <QtTest>

#include <cstdlib>

#include <malloc.h>

namespace {

void* volatile gKept = nullptr; // keeps the compiler from eliding the blocks

// Whether a block of a megabyte, asked for right after a larger mapped
// block was given back, is mapped apart too. Left to itself, glibc's malloc
// raises the size it maps from to that of each mapped block freed, and
// then serves the megabyte from a heap, which it trims and grows again
// block after block.
bool largeBlocksStayMapped()
{
    gKept = std::malloc(std::size_t(8) << 20);
    std::free(gKept);
    const std::size_t mappedBefore = mallinfo2().hblks;
    gKept = std::malloc(std::size_t(1) << 20);
    const bool mapped = mallinfo2().hblks > mappedBefore;
    std::free(gKept);
    gKept = nullptr;
    return mapped;
}

} // namespace

class ProcessSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void firstGeneratorSetsTheProcessUp()
    {
        if (korvatest::kSanitized)
            QSKIP("the sanitizer's allocator ignores malloc's settings");
        QVERIFY2(!largeBlocksStayMapped(), "the process was set up before any generator");
        delete new FntGenerator;
        QVERIFY(largeBlocksStayMapped());
    }
};

QTEST_MAIN(ProcessSetupTest)
#include "tst_processsetup.moc"

#ifndef KORVADESK_IMAGEPROC_WORKSPACE_H
#define KORVADESK_IMAGEPROC_WORKSPACE_H

#include <memory>

namespace korvadesk {
namespace common {
namespace imageproc {

// Memory a routine keeps from call to call (working rows, large planes) for
// the one thread that lends it to the routine, glyph after glyph, instead of
// faulting fresh pages in each time. The holder sees no inside: only the
// routine's own file defines Contents, reaches it through Contents::of and
// instantiates the members (workspacecontents.h), exported from there.
template <typename Contents>
class Workspace
{
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Gives back the large memory, for holders that go idle after a batch.
    void releaseLarge();

private:
    friend Contents;
    std::unique_ptr<Contents> d;
};

} // namespace imageproc
} // namespace common
} // namespace korvadesk

#endif
